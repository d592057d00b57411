/*
 * Shows a speech bubble at a spot on the screen and checks how it opens, closes and lays itself
 * out. The static Show opener goes through the page controller, and a single page object serves
 * one showing after another, so most loops hide it without a tween before the next case. Two
 * states are watched: isActive drops when closing begins, while the controller counts the bubble
 * as shown until the shrink has ended. Touches are fed in through the static gesture hub or by
 * calling the panel's tap handler. The last tests check the arrow's turn and the panel's place for
 * each side, including the slide back onto the screen.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Quaternion.h"
#include "engine/gui/UIWidget.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/ui/binding/DataContext.h"
#include "game/ui/pages/GeneralMsgDialog.h"
#include "game/ui/widgets/GestureEventHub.h"
#include "tests/game/ui/pages/Pages.h"

namespace {

using Dir = PopMsgDialogDirection;
using Layout = GeneralMsgDialog::GeneralMsgDialogLayout;
using engine::Vector3;

// A bubble of three looks, each an arrow and a 400 x 100 panel standing on its bottom edge, on a
// screen of 1920 x 1080 units (no UI root: the page root's local position is its world position).
class Bubble : public testpages::PagesWorld {
protected:
    void SetUp() override {
        PagesWorld::SetUp();
        Json layouts = Json::array();
        Json root = Json::array({Json{{"type", "GeneralMsgDialog"}}, Json{{"type", "UIPanel"}},
                                 Json{{"type", "TweenScale"}, {"duration", 0.25}},
                                 Json{{"type", "WidgetRootContext"}}});
        for (const char* name : {"Layout1", "Layout2", "Layout3"}) {
            const std::string n = name;
            // Skips the six letters of "Layout", so "Layout1" fills the field "layoutData1" with
            // references to its own Arrow and Panel.
            root[0]["layoutData" + n.substr(6)] = {{"arrowheadTrans", {{"ref", n + "/Arrow"}}},
                                                   {"backgoundTrans", {{"ref", n + "/Panel"}}}};
            layouts.push_back(
                {{"name", n},
                 {"children",
                  Json::array({Json{{"name", "Arrow"}},
                               Json{{"name", "Panel"},
                                    {"components", Json::array({Json{{"type", "UIRectangle"},
                                                                     {"width", 400},
                                                                     {"height", 100},
                                                                     {"pivot", "Bottom"}}})}}})}});
        }
        WritePage(GeneralMsgDialog::PageName, root, layouts);
    }
    GeneralMsgDialog* Show(Vector3 at, Dir d = Dir::Top, Layout l = Layout::Layout1) {
        return GeneralMsgDialog::ShowDialogWithLayout(at, "Sergeant", "Drag a soldier", d, l);
    }
    // Needs a showing beforehand: until the first one there is no page, and the result is
    // dereferenced here.
    GeneralMsgDialog& Dialog() { return *dynamic_cast<GeneralMsgDialog*>(Page(GeneralMsgDialog::PageName)); }
    bool Shown() { return pc().IsPopPageActive(GeneralMsgDialog::PageName); }
    float Scale() { return Dialog().transform()->localScale().x; }
    // Local to the look, so the value does not depend on where the bubble was shown.
    Vector3 PanelAt() { return Dialog().ActiveLayout().backgoundTrans->localPosition(); }
    // Raises the hub's event directly, as a tap that names no object.
    static void Tap() { GestureEventHub::OnTapEvt().Invoke(nullptr); }
    static void Drag() { GestureEventHub::OnDragEvt().Invoke(nullptr); }
    void Settle() { Run(0.5); }
};

// The second of two showings: at (nearly) the same spot it shrinks the bubble away; anywhere else
// the old one vanishes at once and the new one scales in from 0.2 where it was asked for.
TEST_F(Bubble, ASecondShowingTogglesAtTheSameSpotAndMovesElsewhere) {
    struct Case {
        const char* what;
        Vector3 second;
        bool toggles;
    };
    const Vector3 first{100, 50, 0};
    const std::vector<Case> cases = {
        {"the same spot", first, true},
        {"within 0.01 of it", first + Vector3(0.007f, 0, 0), true},
        {"just beyond 0.01", first + Vector3(0.011f, 0, 0), false},
        {"elsewhere", {-300, 200, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Closes what the case before left open; otherwise the first showing could itself toggle
        // it away. In the first case there is no bubble yet, and the call does nothing.
        GeneralMsgDialog::Hide(0);
        ASSERT_NE(Show(first), nullptr);
        Settle();
        ASSERT_FLOAT_EQ(Scale(), 1);
        GeneralMsgDialog* second = Show(c.second);
        EXPECT_EQ(second, &Dialog());
        // The flag tells the outcome within the call, before any tween has moved.
        EXPECT_EQ(Dialog().isActive, !c.toggles);
        // 0.1 s into a 0.25 s tween, so shrinking or growing the scale lies strictly between 0.2
        // and 1.
        Run(0.1);
        EXPECT_TRUE(Shown());
        if (c.toggles) {
            EXPECT_LT(Scale(), 1) << "shrinking";
            EXPECT_GT(Scale(), 0.2f);
            // A bubble that is toggled away keeps the place of the first showing while it shrinks,
            // even if the second spot was slightly off.
            EXPECT_EQ(Dialog().transform()->position(), first);
        } else {
            EXPECT_GT(Scale(), 0.2f) << "growing again from 0.2";
            EXPECT_LT(Scale(), 1);
            EXPECT_EQ(Dialog().transform()->position(), c.second);
        }
        Settle();
        EXPECT_EQ(Shown(), !c.toggles);
        if (!c.toggles) {
            EXPECT_FLOAT_EQ(Scale(), 1);
        }
    }
}

TEST_F(Bubble, AnotherShowingMakesTheOldBubbleVanishWithoutTween) {
    Show({100, 50, 0});
    Settle();
    int hidden = 0;
    // Set on the first showing and counted before any time passes, so the 1 below means that the
    // old bubble finished its dismissal inside the second Show.
    Dialog().onFinishDismissCallback = [&] { ++hidden; };
    Show({-300, 200, 0});
    EXPECT_EQ(hidden, 1) << "gone within the call";
    EXPECT_LT(Scale(), 0.3f) << "the new one starts from 0.2";
}

// Which touches close a bubble shown for `after` seconds (taps and drags come through the gesture
// hub; the panel's own tap through OnTapBackgroud).
TEST_F(Bubble, TouchesCloseItOnlyOutsideItsGuards) {
    struct Case {
        const char* what;
        bool hideWhenTapSelf, blockBackground;
        double after;
        std::function<void(GeneralMsgDialog&)> touch;
        bool closes;
    };
    const auto tap = [](GeneralMsgDialog&) { Tap(); };
    const auto drag = [](GeneralMsgDialog&) { Drag(); };
    // A tap on the panel can reach both the panel and the hub, in either order. Both orders must
    // leave the bubble open, unless it hides on its own tap.
    const auto panelThenHub = [](GeneralMsgDialog& d) {
        d.OnTapBackgroud();
        Tap();
    };
    // Works because the hub's tap closes after a short delay, which leaves the panel time to call
    // the closing off.
    const auto hubThenPanel = [](GeneralMsgDialog& d) {
        Tap();
        d.OnTapBackgroud();
    };
    // The guard against the opening touch still holds at 0.05 s and is over at 0.2 s. Blocking the
    // background stops taps but not drags.
    const std::vector<Case> cases = {
        {"the tap that opened it", false, false, 0.05, tap, false},
        {"a tap beside it later", false, false, 0.2, tap, true},
        {"a drag later", false, false, 0.2, drag, true},
        {"a drag at once", false, false, 0.05, drag, false},
        {"a tap with the background blocked", false, true, 0.2, tap, false},
        {"a drag with the background blocked", false, true, 0.2, drag, true},
        {"the panel, then the hub's tap", false, false, 0.2, panelThenHub, false},
        {"the hub's tap, then the panel", false, false, 0.2, hubThenPanel, false},
        {"the panel of one that hides on its own tap", true, false, 0.2, hubThenPanel, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeneralMsgDialog::Hide(0);
        GeneralMsgDialog* d = Show({0, 0, 0});
        // The flags are set after Show, because the static opener resets both of them.
        d->SetHideWhenTapSelf(c.hideWhenTapSelf);
        d->SetBlockBackground(c.blockBackground);
        Run(c.after);
        c.touch(*d);
        // Longer than the 0.02 s close delay and shorter than the 0.25 s shrink: a closing bubble
        // has dropped its flag by now but is still on screen.
        Run(0.05);
        EXPECT_EQ(d->isActive, !c.closes);
        Settle();
        EXPECT_EQ(Shown(), !c.closes);
    }
}

TEST_F(Bubble, ATapBesideClosesAfterADelayWithTheShrink) {
    Show({0, 0, 0});
    Settle();
    Tap();
    // One frame is about 0.0167 s, short of the 0.02 s delay; the second brings it to about 0.0333
    // s, and the closing begins.
    Run(1.0 / 60);
    EXPECT_TRUE(Dialog().isActive) << "not before 0.02 s";
    Run(1.0 / 60);
    EXPECT_FALSE(Dialog().isActive);
    Run(0.1);
    EXPECT_TRUE(Shown());
    EXPECT_LT(Scale(), 1);
    Settle();
    EXPECT_FALSE(Shown());
    // The shrink ends at the tween's start value of 0.2, not at zero; the bubble disappears
    // because its page is hidden.
    EXPECT_FLOAT_EQ(Scale(), 0.2f);
}

// The game paused (time scale 0.00001): the touch guard, the close delay and the shrink all run on
// real time.
TEST_F(Bubble, ATapClosesItWhileTheGameIsPaused) {
    engine::Time::timeScale(0.00001f);
    Show({0, 0, 0});
    // 0.2 s of real time is 0.000002 s of game time at this scale, so a guard, delay or tween
    // counting game time would not get anywhere.
    Run(0.2);
    Tap();
    Run(0.05);
    EXPECT_FALSE(Dialog().isActive);
    Settle();
    EXPECT_FALSE(Shown());
    // Static state again: later tests expect normal speed.
    engine::Time::timeScale(1);
}

TEST_F(Bubble, HideClosesWithOrWithoutTweenAndIgnoresAClosedBubble) {
    // These calls must come before any Show in this test, as they check that hiding a bubble that
    // was never made neither creates the page nor logs an error.
    GeneralMsgDialog::Hide(0);
    GeneralMsgDialog::Hide(1);
    EXPECT_EQ(Page(GeneralMsgDialog::PageName), nullptr) << "no bubble was ever made";
    EXPECT_EQ(log.CountContaining(engine::LogKind::Error, ""), 0);

    struct Case {
        int flag;
        bool shownDuringTween;
    };
    // 0 hides within the call, anything else with the shrink; 7 is there to show that the flag is
    // not compared with 1 alone.
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{7, true}}) {
        SCOPED_TRACE(c.flag);
        Show({0, 0, 0});
        Settle();
        GeneralMsgDialog::Hide(c.flag);
        // Drops at once for every flag, also when the shrink has yet to play.
        EXPECT_FALSE(Dialog().isActive);
        Run(0.1);
        EXPECT_EQ(Shown(), c.shownDuringTween);
        Settle();
        EXPECT_FALSE(Shown());
        GeneralMsgDialog::Hide(0);  // closed already: nothing
        EXPECT_FALSE(Shown());
    }
}

// What a showing through the controller takes from its bag.
TEST_F(Bubble, TheBringInTakesTextsLookAndFlagsFromTheBag) {
    struct Case {
        const char* what;
        PageDataPtr bag;
        std::vector<std::string> texts;  // title, message; "null" when null
        int layout;
        bool hideWhenTapSelf, blockBackground;
    };
    const std::vector<Case> cases = {
        {"everything given",
         PageData::Hash("title", "Tip", "msg", "Go", "layout", 2, "hideWhenTapSelf", true, "blockBackground",
                        true),
         {"Tip", "Go"},
         2,
         true,
         true},
        {"nothing given", std::make_shared<PageData>(), {"null", "null"}, 0, false, false},
        {"an empty title", PageData::Hash("title", "", "layout", 1), {"", "null"}, 1, false, false},
    };
    // Spells out null, so that a title given as empty can be told from one not given.
    const auto text = [](Weft::Property<std::string>& p) { return p.IsNull() ? "null" : p.GetValue(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeneralMsgDialog::Hide(0);
        pc().ShowPopPage(GeneralMsgDialog::PageName, c.bag);
        GeneralMsgDialog& d = Dialog();
        EXPECT_TRUE(d.isActive);
        EXPECT_EQ(std::vector<std::string>({text(d.model.TitleProperty()), text(d.model.MsgProperty())}),
                  c.texts);
        // The looks count from zero: layout 2 in the bag is the third look, which the static
        // opener calls Layout3.
        EXPECT_EQ(static_cast<int>(d.layout), c.layout);
        EXPECT_EQ(d.model.LayoutIdx(), c.layout);
        EXPECT_EQ(d.hideWhenTapSelf, c.hideWhenTapSelf);
        EXPECT_EQ(d.blockBackground, c.blockBackground);
        EXPECT_EQ(d.View()->context(), &d.model) << "the page is not its own view model";
    }
    // The static opener's showing resets both flags.
    GeneralMsgDialog::Hide(0);
    Show({0, 0, 0}, Dir::Left, Layout::Layout3);
    EXPECT_FALSE(Dialog().hideWhenTapSelf);
    EXPECT_FALSE(Dialog().blockBackground);
    EXPECT_EQ(Dialog().model.Title(), "Sergeant");
    EXPECT_EQ(Dialog().model.LayoutIdx(), 2);
}

// Each side turns the active look's arrow and moves its panel; the other looks stay as they were.
TEST_F(Bubble, EachSideTurnsTheArrowAndPlacesThePanelOfTheActiveLook) {
    struct Case {
        Dir side;
        Vector3 euler;
        Vector3 panel;  // the record's defaults
    };
    const std::vector<Case> cases = {
        {Dir::Left, {0, 180, 0}, {-206.35f, -88, 0}},
        {Dir::Right, {0, 0, 0}, {206.35f, -88, 0}},
        {Dir::Top, {0, 0, 90}, {0, 32, 0}},
        {Dir::Bottom, {0, 0, 270}, {0, -181, 0}},
    };
    GeneralMsgDialog* d = Show({0, 0, 0});
    for (Layout look : {Layout::Layout1, Layout::Layout3}) {
        // The look that is not shown in this round serves as the control.
        DirectionPopMsgDialogData& other = look == Layout::Layout1 ? d->layoutData3 : d->layoutData1;
        // Taken anew for each look: in the second round the control is Layout1, whose arrow still
        // has the turn that the last side of the first round gave it.
        const engine::Quaternion untouched = other.arrowheadTrans->localRotation();
        for (const Case& c : cases) {
            // Indexes the name table by the side's value, which relies on the table being in
            // enumerator order.
            SCOPED_TRACE(std::string(engine::EnumNames<Dir>::values[static_cast<int>(c.side)].second) +
                         " of " + std::to_string(static_cast<int>(look)));
            // Needed here because the showings share one spot: without the hide, the next Show
            // would toggle the bubble away instead of opening it with the new side.
            GeneralMsgDialog::Hide(0);
            ASSERT_EQ(Show({0, 0, 0}, c.side, look), d);
            DirectionPopMsgDialogData& data = d->ActiveLayout();
            EXPECT_EQ(data.backgoundTrans.get(),
                      d->transform()->Find(look == Layout::Layout1 ? "Layout1/Panel" : "Layout3/Panel"));
            EXPECT_EQ(data.direction, c.side);
            EXPECT_EQ(data.arrowheadTrans->localRotation(), engine::Quaternion::Euler(c.euler));
            EXPECT_EQ(data.backgoundTrans->localPosition(), c.panel);
            EXPECT_EQ(other.arrowheadTrans->localRotation(), untouched);
        }
    }
    // An unknown side is recorded and moves nothing.
    DirectionPopMsgDialogData& data = Dialog().ActiveLayout();
    // Layout3 was last shown with Bottom, so an arrow turned by 270 and a panel at -181 are what
    // must remain.
    data.SetDirection(static_cast<Dir>(9));
    EXPECT_EQ(data.direction, static_cast<Dir>(9));
    EXPECT_EQ(data.arrowheadTrans->localRotation(), engine::Quaternion::Euler(0, 0, 270));
    EXPECT_EQ(data.backgoundTrans->localPosition(), Vector3(0, -181, 0));
}

// The panel (400 x 100, standing on its bottom edge) slides back inside the 1920 x 1080 screen by
// at most 0.8 of its half size: along x when it sits above or below the spot, along y beside it.
TEST_F(Bubble, ThePanelSlidesBackOnScreenByAtMostFourFifthsOfItsHalfSize) {
    struct Case {
        const char* what;
        Dir side;
        Vector3 spot;
        Vector3 panel;
    };
    // For Top and Bottom the panel spans 200 to either side of the spot, and the screen ends at
    // 960. At 810 the panel reaches 1010, so it moves back by 50. At 1060 it reaches 1260, 300 too
    // far, but the slide stops at 0.8 * 200 = 160. The left edge mirrors this.
    const std::vector<Case> cases = {
        {"inside", Dir::Top, {0, 0, 0}, {0, 32, 0}},
        {"50 past the right edge", Dir::Top, {810, 0, 0}, {-50, 32, 0}},
        {"300 past the right edge", Dir::Bottom, {1060, 0, 0}, {-160, -181, 0}},
        {"50 past the left edge", Dir::Bottom, {-810, 0, 0}, {50, -181, 0}},
        {"300 past the left edge", Dir::Top, {-1060, 0, 0}, {160, 32, 0}},
        {"above and below the screen do not count for Top", Dir::Top, {0, 600, 0}, {0, 32, 0}},
        // Beside the spot the panel spans y - 88 .. y + 12.
        {"30 over the top edge", Dir::Right, {0, 558, 0}, {206.35f, -118, 0}},
        {"100 over the top edge", Dir::Left, {0, 628, 0}, {-206.35f, -128, 0}},
        {"30 under the bottom edge", Dir::Left, {0, -482, 0}, {-206.35f, -58, 0}},
        {"past the right edge does not count for Right", Dir::Right, {1000, 0, 0}, {206.35f, -88, 0}},
    };
    // For Left and Right the slide runs along y, with the screen ending at 540. At 558 the top of
    // the panel is at 570, so y goes from -88 to -118. At 628 it is 100 too high, but 0.8 * 50 =
    // 40 is the most it moves, giving -128. At -482 the bottom is at -570, so the panel rises by
    // 30 to -58.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each spot from a closed bubble, so no case depends on where the last one stood.
        GeneralMsgDialog::Hide(0);
        Show(c.spot, c.side);
        const Vector3 at = PanelAt();
        EXPECT_NEAR(at.x, c.panel.x, 1e-3f);
        EXPECT_NEAR(at.y, c.panel.y, 1e-3f);
        EXPECT_EQ(Dialog().ActiveLayout().arrowheadTrans->localPosition(), Vector3(0, 0, 0))
            << "the arrow stays";
    }
}

}  // namespace
