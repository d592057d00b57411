/*
 * Opens the confirm dialog through its static openers and through plain option bags, and checks
 * what the player sees and which action runs when it goes away. The layout has one centre button
 * or a left and right pair, and each button has an action slot. A tap or another way out picks the
 * slot, and the action runs after the dismiss tween has ended and the dialog has left the shown
 * set. The same dialog object serves one showing after another, so several tests check what a
 * showing keeps and what it must reset.
 */
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "game/data/texts/LanguageManager.h"
#include "game/ui/pages/DialogPage.h"
#include "tests/game/ui/pages/Pages.h"

namespace {

using Key = DialogPage::Key;

class Dialog : public testpages::PagesWorld {
protected:
    void SetUp() override {
        PagesWorld::SetUp();
        // A bare panel serves as the button template that the dialog's three template fields refer
        // to as UIs/Btn.
        const Json button = Json::array({Json{{"type", "UIPanel"}}});
        WritePage("Btn", button);
        Json root =
            Json::array({Json{{"type", "ConfirmDialogPage"},
                              {"centerBtnTemplate", {{"template", "UIs/Btn"}}},
                              {"leftBtnTemplate", {{"template", "UIs/Btn"}}},
                              {"rightBtnTemplate", {{"template", "UIs/Btn"}}}},
                         Json{{"type", "UIPanel"}}, Json{{"type", "TweenAlpha"}, {"duration", 0.25}}});
        WritePage("ConfirmPage", root);
        // The same dialog under a second name, for the test that picks the page through the bag.
        WritePage("OtherDialog", root);
        engine::World::CreationScope scope;
        auto* texts = world->CreateObject("Language")->AddComponent<LanguageManager>();
        // The translations differ from their keys, so a test can tell a looked-up text from a key
        // shown as it is.
        texts->LoadLanguage(
            R"({"Ok": "Fine", "Cancel": "Back out", "Retry": "Try again", "Tip": "Note", "LoginFailed": "No sign-in"})");
    }
    // Call it after the dialog was opened: the lookup yields null for a page not made yet, and the
    // result is dereferenced here.
    DialogPage& Page(const char* name = "ConfirmPage") {
        return *dynamic_cast<DialogPage*>(PagesWorld::Page(name));
    }
    // Real time passes until every tween has ended.
    void Settle() { Run(0.5); }
};

TEST_F(Dialog, OpenersAndBagsDecideLayoutTextsAndCross) {
    struct Case {
        const char* what;
        std::function<void()> open;
        int btnNum;
        std::vector<std::string> texts;  // title, message, and the shown layout's button texts
        bool closeVisible;
    };
    const auto noop = [] {};
    // The cases run in order on one dialog that is not hidden in between, so the order matters:
    // the third and fourth expect the message that the second one left. Blocking hides the cross
    // in the first case, and the next showing, without it, brings the cross back.
    const std::vector<Case> cases = {
        {"one button, blocked",
         [&] { DialogPage::Show("Tip", "LoginFailed", "Retry", noop, PageData::Hash("block", true)); },
         1,
         {"Note", "No sign-in", "Try again"},
         false},
        {"two buttons with null texts",
         [&] {
             // A missing title shows as empty, and missing button texts fall back to the "Cancel"
             // and "Ok" entries. The message is no key of the language table, so it is shown
             // unchanged.
             DialogPage::Show(std::nullopt, "a server's own words", std::nullopt, noop, std::nullopt, noop);
         },
         2,
         {"", "a server's own words", "Back out", "Fine"},
         true},
        {"a centre text beats btnNum 2",
         [&] { pc().ShowPopPage("ConfirmPage", PageData::Hash("btnNum", 2, "centerBtnTxt", "Retry")); },
         1,
         {"", "a server's own words", "Try again"},
         true},
        {"btnNum alone, no message: the message stays, the title empties",
         [&] { pc().ShowPopPage("ConfirmPage", PageData::Hash("btnNum", 2, "title", nullptr)); },
         2,
         {"", "a server's own words", "Back out", "Fine"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        DialogPage& d = Page();
        EXPECT_EQ(d.BtnNum(), c.btnNum);
        std::vector<std::string> shown = {d.Title(), d.Message()};
        // Compares just the buttons of the layout on show; the texts of the other layout are not
        // looked at.
        if (c.btnNum == 1)
            shown.push_back(d.CenterBtnTxt());
        else
            shown.insert(shown.end(), {d.LeftBtnTxt(), d.RightBtnTxt()});
        EXPECT_EQ(shown, c.texts);
        EXPECT_EQ(d.CloseVisible(), c.closeVisible);
    }
}

TEST_F(Dialog, ButtonsAreMadeOnceWhereTheLayoutPutsThem) {
    DialogPage::Show("Tip", "m", "Ok", nullptr);
    // One showing of each layout, so that all three buttons have been made before their places are
    // checked.
    DialogPage::Show("Tip", "m", "Cancel", nullptr, "Ok", nullptr);
    DialogPage& d = Page();
    engine::SceneObject* left = d.leftBtn.get();
    DialogPage::Show("Tip", "m", "Cancel", nullptr, "Ok", nullptr);
    // A second showing of the same layout reuses the button object instead of making another.
    EXPECT_EQ(d.leftBtn.get(), left);
    const std::vector<std::pair<engine::SceneObject*, engine::Vector3>> at = {
        {d.centerBtn.get(), {0, -220, 0}},
        {d.leftBtn.get(), {-193, -213, 0}},
        {d.rightBtn.get(), {193, -213, 0}}};
    for (const auto& [button, position] : at) {
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->transform()->parent(), d.transform());
        EXPECT_EQ(button->transform()->localPosition(), position);
        EXPECT_EQ(button->transform()->localScale(), engine::Vector3::One());
    }
}

// Which action runs, and when, for each way a dialog goes away.
TEST_F(Dialog, AnActionRunsOnceAfterTheDialogHasLeftTheShownSet) {
    struct Case {
        const char* what;
        bool twoButtons;
        PageDataPtr bag;
        std::function<void(DialogPage&, Pages::PageController&)> dismiss;
        std::string ran;  // "" none
    };
    // A mask tap or a general dismissal counts as an answer: the centre button's when there is
    // one, the right button's when there are two. The cross of the two-button layout runs no
    // action.
    const std::vector<Case> cases = {
        {"the centre button", false, PageData::Hash("block", true),
         [](DialogPage& d, Pages::PageController&) { d.OnTapCenterBtn(); }, "centre"},
        {"the left button", true, nullptr, [](DialogPage& d, Pages::PageController&) { d.OnTapLeftBtn(); },
         "left"},
        {"the right button", true, nullptr, [](DialogPage& d, Pages::PageController&) { d.OnTapRightBtn(); },
         "right"},
        {"the cross of two buttons", true, nullptr,
         [](DialogPage& d, Pages::PageController&) { d.ClickClose(); }, ""},
        {"a mask tap on one button", false, nullptr,
         [](DialogPage&, Pages::PageController& pc) { pc.ClickMaskPage(); }, "centre"},
        {"a mask tap on two buttons", true, nullptr,
         [](DialogPage&, Pages::PageController& pc) { pc.ClickMaskPage(); }, "right"},
        {"hiding every pop page", true, nullptr,
         [](DialogPage&, Pages::PageController& pc) { pc.DismissAllPopPage(); }, "right"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> ran;
        // Starts as true, so the check below passes only if an action ran and saw the dialog
        // already gone.
        bool shownWhenRun = true;
        auto action = [&](const char* name) {
            // The name is captured by value because the action runs long after the outer call has
            // returned; the other captures are locals of the loop body, which outlive the second
            // Settle.
            return [&, name] {
                ran.push_back(name);
                shownWhenRun = pc().IsPopPageActive("ConfirmPage");
            };
        };
        if (c.twoButtons)
            DialogPage::Show("Tip", "m", "Cancel", action("left"), "Ok", action("right"), c.bag);
        else
            DialogPage::Show("Tip", "m", "Ok", action("centre"), c.bag);
        // Lets the bring-in end first, so the dismissal starts from a dialog that is fully up.
        Settle();
        c.dismiss(Page(), pc());
        EXPECT_TRUE(ran.empty()) << "ran while the dismiss tween plays";
        Settle();
        EXPECT_EQ(ran, c.ran.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.ran});
        if (!ran.empty()) {
            EXPECT_FALSE(shownWhenRun);
        }
        EXPECT_FALSE(pc().IsPopPageActive("ConfirmPage"));
    }
}

TEST_F(Dialog, ButtonsThatDoNotExitLeaveTheDialogUpUntilAnotherPathHidesIt) {
    std::vector<std::string> ran;
    DialogPage::Show(
        "Tip", "m", "Cancel", [&] { ran.push_back("left"); }, "Ok", [&] { ran.push_back("right"); },
        PageData::Hash("exitPageWhenTapAnyBtn", false));
    Settle();
    // The tap records the left button's action but does not hide the dialog. Hiding it later runs
    // that recorded action, where a dialog nobody had tapped would have run the right button's.
    Page().OnTapLeftBtn();
    Settle();
    EXPECT_TRUE(pc().IsPopPageActive("ConfirmPage"));
    EXPECT_TRUE(ran.empty());
    pc().HidePage("ConfirmPage");
    Settle();
    EXPECT_EQ(ran, std::vector<std::string>{"left"});
}

// A showing of the other layout must not leave an earlier showing's actions to a later dismissal.
TEST_F(Dialog, SlotsOfTheLayoutNotShownAreEmptied) {
    struct Case {
        const char* what;
        bool firstTwo;
    };
    // Both orders of the two layouts, with the action in the first showing and none in the second.
    for (const Case& c :
         {Case{"two, then one without an action", true}, Case{"one, then two without actions", false}}) {
        SCOPED_TRACE(c.what);
        int stale = 0;
        if (c.firstTwo) {
            DialogPage::Show(
                "Tip", "m", "Cancel", [&] { ++stale; }, "Ok", [&] { ++stale; });
            DialogPage::Show("Tip", "m", "Ok", nullptr);
        } else {
            DialogPage::Show("Tip", "m", "Ok", [&] { ++stale; });
            DialogPage::Show("Tip", "m", "Cancel", nullptr, "Ok", nullptr);
        }
        Settle();
        // A mask tap runs the slot of the layout now on show: the centre one in the first case,
        // the right one in the second. A leftover action in any slot would raise the counter.
        pc().ClickMaskPage();
        Settle();
        EXPECT_EQ(stale, 0);
    }
}

TEST_F(Dialog, AnActionThatReopensTheDialogKeepsItsNewAction) {
    std::vector<std::string> ran;
    // The first action opens the dialog again while it is itself being run. The dialog therefore
    // has to empty its slots before it calls the action; emptying them afterwards would wipe
    // "second", and the second tap would run nothing.
    DialogPage::Show("Tip", "m", "Retry", [&] {
        ran.push_back("first");
        DialogPage::Show("Tip", "again", "Ok", [&] { ran.push_back("second"); });
    });
    Settle();
    Page().OnTapCenterBtn();
    Settle();
    EXPECT_TRUE(pc().IsPopPageActive("ConfirmPage"));
    EXPECT_EQ(Page().Message(), "again");
    Page().OnTapCenterBtn();
    Settle();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
}

TEST_F(Dialog, PageNameInTheBagOpensThatPageAndTheBagIsKept) {
    auto bag = PageData::Hash("pageName", "OtherDialog");
    DialogPage::Show("Tip", "m", "Ok", nullptr, bag);
    EXPECT_TRUE(pc().IsPopPageActive("OtherDialog"));
    EXPECT_FALSE(pc().IsPopPageActive("ConfirmPage"));
    // Compares pointers: the page holds the caller's own bag, and the opener wrote the button text
    // into that bag. The one-button opener adds no key for a left button.
    EXPECT_EQ(Page("OtherDialog").data, bag);
    EXPECT_TRUE(bag->ContainsKey("centerBtnTxt"));
    EXPECT_FALSE(bag->ContainsKey("leftBtnTxt"));
}

}  // namespace
