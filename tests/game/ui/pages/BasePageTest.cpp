/*
 * Shows and hides pages made from JSON templates and checks the way a page travels from bring-in
 * to dismissal: the order of its hooks, the values its tweens reach, and the moment the controller
 * stops counting it as active. A test writes a template, drives the page through pc(), lets time
 * pass with Run, then reads the hook journal and the tweened values. The template must be written
 * before the page is shown, and a page object can be looked up once its first showing has made it.
 * Options travel in a PageData bag handed to the show or hide call.
 */
#include <gtest/gtest.h>

#include "engine/gui/UIPanel.h"
#include "engine/gui/UITweener.h"
#include "engine/gui/UIWidget.h"
#include "engine/time/Time.h"
#include "tests/game/ui/pages/Pages.h"

namespace {

using testpages::Journal;
using testpages::PageRoot;

// The class name hides the base's Page lookup here and in the tests derived from it, so the lookup
// has to be written PagesWorld::Page(name); a bare Page(name) would name this class.
class Page : public testpages::PagesWorld {
protected:
    engine::TweenAlpha* Alpha(const std::string& name) { return PagesWorld::Page(name)->tweenAlpha.get(); }
    engine::Vector3 Scale(const std::string& name) {
        return PagesWorld::Page(name)->transform()->localScale();
    }
};

TEST_F(Page, BringInAndDismissRunOnRealTimeOverEveryTweener) {
    WritePage("P", PageRoot());
    WritePage("Own", PageRoot());
    engine::Time::timeScale(0);  // paused game: the page tweens go on
    pc().ShowPopPage("P");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"P:OnCreate", "P:OnBringIn"}));
    // 0.1 s of a 0.25 s tween is 0.4 of the way, for the alpha and for the scale alike. The
    // tolerance of 0.05 stands for 0.0125 s of tween time.
    Run(0.1);
    EXPECT_NEAR(Alpha("P")->value(), 0.4f, 0.05f);  // the defaults: 0 → 1 in 0.25 s
    EXPECT_NEAR(Scale("P").x, 0.4f, 0.05f);
    EXPECT_EQ(Hooks("P:OnFinishBringIn"), 0);
    // 0.3 s in total, past the 0.25 s end, so both tweens rest exactly on 1 and the hook has
    // fired.
    Run(0.2);
    EXPECT_EQ(Hooks("P:OnFinishBringIn"), 1);
    EXPECT_FLOAT_EQ(Alpha("P")->value(), 1);
    EXPECT_FLOAT_EQ(Scale("P").x, 1);
    // More time after the end must not fire the finish hook again.
    Run(0.5);
    EXPECT_EQ(Hooks("P:OnFinishBringIn"), 1);

    pc().HidePage("P");
    // The page's own flag drops within the call, while the controller counts the page as active
    // until the dismiss tween has run out.
    EXPECT_FALSE(PagesWorld::Page("P")->shown);
    EXPECT_TRUE(pc().IsPopPageActive("P"));
    Run(0.3);
    EXPECT_FALSE(pc().IsPopPageActive("P"));
    EXPECT_FALSE(PagesWorld::Page("P")->gameObject()->activeSelf());
    EXPECT_EQ(Journal().back(), "P:OnFinishDismiss");

    // The template's own values when asked for on the first show: 0.5 → 0.7 over 1 s.
    pc().ShowPopPage("Own", PageData::Hash("defaultPrefabTweenArg", true));
    // Halfway through 1 s the alpha is 0.5 + 0.5 * 0.2 = 0.6. With the default tween of 0.25 s the
    // hook would have fired by now.
    Run(0.5);
    EXPECT_NEAR(Alpha("Own")->value(), 0.6f, 0.02f);
    EXPECT_EQ(Hooks("Own:OnFinishBringIn"), 0);
    Run(0.6);
    EXPECT_EQ(Hooks("Own:OnFinishBringIn"), 1);
    // The time scale is static state, so it is put back for the tests that follow.
    engine::Time::timeScale(1);
}

// A tweener both on the root and in the children group, or on an object that is inactive when it
// plays, must still report: otherwise the bring-in never finishes.
TEST_F(Page, EveryTweenerCountsOnceEvenWhenItCannotRun) {
    struct Case {
        const char* what;
        bool rootInGroup;
        bool sleeperOff;  // "Sleeper" is switched off after the first showing
    };
    // Children tween in group 3, from 0.2 to 0.9 in 0.1 s, so they end before the root's 0.25 s.
    const auto child = [](const char* name) {
        return Json{{"name", name},
                    {"components", Json::array({Json{{"type", "UISprite"}}, Json{{"type", "TweenAlpha"},
                                                                                 {"tweenGroup", 3},
                                                                                 {"from", 0.2},
                                                                                 {"to", 0.9},
                                                                                 {"duration", 0.1}}})}};
    };
    const std::vector<Case> cases = {
        {"a root tweener in the children group", true, false},
        {"a child tweener on an object inactive when played", false, true},
        {"both", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilds the world by hand for each case, so the hook counts below start again from
        // zero.
        TearDown();
        SetUp();
        Json root = PageRoot();
        // Picks the component by its position in PageRoot()'s array; if that order changes, the
        // group lands on another component.
        if (c.rootInGroup) root[2]["tweenGroup"] = 3;
        WritePage("P", root, Json::array({child("Child"), child("Sleeper")}));
        const auto bag = [] { return PageData::Hash("tweenIncludeChildren", true, "childrenTweenGroup", 3); };
        pc().ShowPopPage("P", bag());
        Run(0.3);
        EXPECT_EQ(Hooks("P:OnFinishBringIn"), 1);
        pc().HidePage("P");
        Run(0.3);
        EXPECT_EQ(Hooks("P:OnFinishDismiss"), 1);
        engine::Transform* sleeper = PagesWorld::Page("P")->transform()->Find("Sleeper");
        // Switched off while the page is hidden, so the second bring-in meets a tweener that
        // cannot play.
        if (c.sleeperOff) sleeper->gameObject()->SetActive(false);
        pc().ShowPopPage("P", bag());
        Run(0.3);
        EXPECT_EQ(Hooks("P:OnFinishBringIn"), 2);
        // The end value is reached whether or not the object could play: a sleeping tweener is put
        // at 0.9, not left at 0.2.
        EXPECT_FLOAT_EQ(sleeper->gameObject()->GetComponent<engine::TweenAlpha>()->value(), 0.9f);
        pc().HidePage("P");
        // Read before any time passes: a tweener that cannot play has to be back at its start
        // value within the hide call itself.
        if (c.sleeperOff) {
            EXPECT_FLOAT_EQ(sleeper->gameObject()->GetComponent<engine::TweenAlpha>()->value(), 0.2f);
        }
        Run(0.3);
        EXPECT_EQ(Hooks("P:OnFinishDismiss"), 2);
        EXPECT_FALSE(pc().IsPopPageActive("P"));
    }
}

// The option asks for children but names no group, so the call logs one error and goes on without
// them. The template has no root tweeners either, so nothing is left to wait for.
TEST_F(Page, ChildrenTweeningWithoutAGroupIsTurnedOff) {
    WritePage("P", PageRoot(false, false));
    pc().ShowPopPage("P", PageData::Hash("tweenIncludeChildren", true));
    EXPECT_EQ(
        log.Count(engine::LogKind::Error, "want tween children but did not config children tween group!!!"),
        1);
    EXPECT_EQ(Hooks("P:OnFinishBringIn"), 1);  // no tweeners: at once
}

TEST_F(Page, WithoutTweenersOrWithDontTweenEverythingHappensInTheCall) {
    WritePage("Still", PageRoot(false, false));
    WritePage("P", PageRoot());
    pc().ShowPopPage("Still");
    pc().HidePage("Still");
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"Still:OnCreate", "Still:OnBringIn", "Still:OnFinishBringIn",
                                        "Still:OnDismiss", "Still:OnFinishDismiss"}));
    pc().HidePage("Still");  // twice: nothing
    EXPECT_EQ(Journal().size(), 5u);

    pc().ShowPopPage("P");
    Run(0.3);
    // Without the option this dismissal would take 0.25 s; with it the finish hook is the last
    // journal entry before any time passes.
    pc().HidePage("P", PageData::Hash("dontTweenOnDismiss", true));
    EXPECT_EQ(Journal().back(), "P:OnFinishDismiss");
    EXPECT_FLOAT_EQ(Alpha("P")->value(), 0);  // jumped to the start
    pc().ShowPopPage("P");
    Run(0.3);
    pc().HidePage("P");  // the flag stays until a call names it
    EXPECT_EQ(Journal().back(), "P:OnFinishDismiss");
}

TEST_F(Page, OneShotCallbacksRunAfterTheHooksOnce) {
    WritePage("P", PageRoot());
    pc().ShowPopPage("P");
    BasePage* p = PagesWorld::Page("P");
    int in = 0, out = 0;
    // The page exists once the first showing has made it, and its bring-in still has 0.25 s to
    // run, so a callback set here is in time for that same bring-in.
    p->onFinishBringInCallback = [&] {
        EXPECT_EQ(Journal().back(), "P:OnFinishBringIn");
        ++in;
    };
    p->onFinishDismissCallback = [&] {
        EXPECT_EQ(Journal().back(), "P:OnFinishDismiss");
        ++out;
    };
    Run(0.3);
    pc().HidePage("P");
    Run(0.3);
    pc().ShowPopPage("P");
    Run(0.3);
    pc().HidePage("P");
    Run(0.3);
    // Two full rounds of showing and hiding, yet one call of each callback: a slot is emptied when
    // it has been used.
    EXPECT_EQ(in, 1);
    EXPECT_EQ(out, 1);
    EXPECT_FALSE(p->onFinishBringInCallback);
}

TEST_F(Page, OptionsReachTheMaskAndTheTweens) {
    Json root = PageRoot();
    const Json mask = {
        {"name", "Mask"},
        {"components", Json::array({Json{{"type", "UISprite"}}, Json{{"type", "BoxCollider2D"}},
                                    Json{{"type", "WidgetOnClickBinding"}}, Json{{"type", "UIMask"}}})}};
    const Json inner = {{"name", "Inner"},
                        {"components", Json::array({Json{{"type", "UIPanel"}},
                                                    Json{{"type", "PanelDepthController"}, {"depth", 3}}})}};
    WritePage("P", root, Json::array({mask, inner}));
    pc().ShowPopPage("P", PageData::Hash("block", true, "alpha", 0.5, "scaleTo", engine::Vector3{2, 2, 2}));
    BasePage* p = PagesWorld::Page("P");
    ASSERT_TRUE(p->mask && p->mask->clickBinding);
    EXPECT_TRUE(p->mask->clickBinding->block);  // a blocked mask's taps never reach its command
    EXPECT_FLOAT_EQ(p->mask->widget->alpha(), 0.5f);
    Run(0.3);
    EXPECT_FLOAT_EQ(Scale("P").x, 2);
    // The nested panel's depth follows the page's once its parent is set: 10 + 3 = 13, then 40 + 3
    // = 43. The second value shows that the offset is added to the page's new depth and does not
    // pile up on the old one.
    p->transform()->Find("Inner")->gameObject()->GetComponent<PanelDepthController>()->parent = p->panel;
    pc().SetPageDepth("P", 10);
    EXPECT_EQ(p->transform()->Find("Inner")->gameObject()->GetComponent<engine::UIPanel>()->depth(), 13);
    pc().SetPageDepth("P", 40);
    EXPECT_EQ(p->transform()->Find("Inner")->gameObject()->GetComponent<engine::UIPanel>()->depth(), 43);

    pc().HidePage("P");
    Run(0.3);
    pc().ShowPopPage("P");  // no "block": the mask is tappable again; the alpha stays
    EXPECT_FALSE(p->mask->clickBinding->block);
    EXPECT_FLOAT_EQ(p->mask->widget->alpha(), 0.5f);
    // A scale option is read as a Vector3, so a plain number under that key throws instead of
    // being spread over the axes.
    EXPECT_THROW(pc().SetPageOptions("P", PageData::Hash("scaleFrom", 1.0)), KV::InvalidCastError);

    p->Hide();
    Run(0.3);
    // The page has left the shown set by now, so setting its depth is refused with a logged error.
    p->SetDepth(5);
    EXPECT_EQ(log.Count(engine::LogKind::Error, "not inited or shown"), 1);
}

}  // namespace

namespace {

// The page mask as the page templates carry it: a tap goes to the page's "OnClickMask", which has
// the controller hide the topmost pop page, unless the page was shown with "block".
TEST_F(Page, AMaskTapHidesTheTopPageUnlessBlocked) {
    Json root = PageRoot();
    root.push_back(Json{{"type", "WidgetRootContext"}});
    const Json mask = {
        {"name", "Mask"},
        {"components", Json::array({Json{{"type", "UISprite"}}, Json{{"type", "UICollider"}},
                                    Json{{"type", "WidgetOnClickBinding"}, {"Path", "OnClickMask"}},
                                    Json{{"type", "UIMask"}}})}};
    WritePage("P", root, Json::array({mask}));
    // The blocked round goes first and leaves the page up, which is why it has to be hidden by
    // hand before the tappable round shows it again.
    for (bool block : {true, false}) {
        SCOPED_TRACE(block ? "blocked" : "tappable");
        pc().ShowPopPage("P", PageData::Hash("block", block));
        Run(1.5);
        BasePage* p = PagesWorld::Page("P");
        p->transform()->Find("Mask")->gameObject()->SendMessage("OnClick");  // as the toolkit does
        Run(1.5);
        // The page is still active exactly when it was blocked: the tap does nothing to a blocked
        // page and hides a tappable one.
        EXPECT_EQ(pc().IsPopPageActive("P"), block);
        if (block) pc().HidePage("P");
        Run(1.5);
    }
}

}  // namespace
