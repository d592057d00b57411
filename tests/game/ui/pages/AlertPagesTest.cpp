/*
 * Shows the alert dialog and the unlock notice from small page templates written by the fixture,
 * and checks what the data bag makes of them. A bag passed to the page controller decides which
 * buttons show, which texts they carry and which actions they run. The page object is kept between
 * showings, so values can carry over from one bag to the next, and several tests exist to pin down
 * what stays and what is dropped. Buttons are pressed by calling the page's tap methods directly,
 * and short runs let a hide finish.
 */
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "game/data/texts/LanguageManager.h"
#include "game/ui/pages/AlertPages.h"
#include "tests/game/ui/pages/Pages.h"

namespace {

class Alerts : public testpages::PagesWorld {
protected:
    // The page templates are written here because the tests use just the wiring of the pages; the
    // refs must match the child names built below.
    void SetUp() override {
        PagesWorld::SetUp();
        // A pattern for the three buttons; the loop copies it and replaces its name.
        const Json button = {{"name", "B"}, {"components", Json::array({Json{{"type", "UIPanel"}}})}};
        Json buttons = Json::array();
        for (const char* n : {"Btn1", "Btn2", "IconBtn"}) {
            Json b = button;
            b["name"] = n;
            buttons.push_back(b);
        }
        WritePage(
            "AlertDlg_Page",
            Json::array({Json{{"type", "AlertDialogPage"},
                              {"transBtn1", {{"ref", "Buttons/Btn1"}}},
                              {"transBtn2", {{"ref", "Buttons/Btn2"}}},
                              {"transIconBtn", {{"ref", "Buttons/IconBtn"}}},
                              {"btnContainer", {{"ref", "Buttons"}, {"component", "UIGrid"}}}},
                         Json{{"type", "UIPanel"}}}),
            Json::array({Json{{"name", "Buttons"},
                              {"components", Json::array({Json{{"type", "UIGrid"}, {"hideInactive", true}}})},
                              {"children", buttons}}}));
        WritePage("AlertUnlockPage",
                  Json::array({Json{{"type", "AlertUnlockPage"}}, Json{{"type", "UIPanel"}}}));
        engine::World::CreationScope scope;
        auto* texts = world->CreateObject("Language")->AddComponent<LanguageManager>();
        // The translations differ from their keys, as "Tip" gives "Note", so a looked-up text can
        // be told from a key shown as it is.
        texts->LoadLanguage(
            R"({"CANCEL": "Not now", "GET_MOREGOLD": "More gold", "Tip": "Note", "Ok": "Fine", "ModeLockTitle": "Locked"})");
    }
    // The page exists only after a first show, so call this after ShowPopPage.
    AlertDialogPage& Alert() { return *dynamic_cast<AlertDialogPage*>(Page("AlertDlg_Page")); }
    // Which of button 1, button 2 and the icon button show.
    std::vector<bool> Shown() {
        AlertDialogPage& a = Alert();
        return {a.transBtn1->activeSelf(), a.transBtn2->activeSelf(), a.transIconBtn->activeSelf()};
    }
};

// The cases run in order on the same page without a hide between them, and the expected texts
// depend on that. A text that a bag leaves out keeps its last value: button 1 still reads "Fine"
// in the third case, where its key is missing and it is hidden.
TEST_F(Alerts, TheBagDecidesButtonsAndTexts) {
    struct Case {
        const char* what;
        PageDataPtr bag;
        std::vector<bool> shown;
        std::vector<std::string> texts;  // title, content, button 1, button 2
        // Turns false in the one case whose bag sets block to true.
        bool closeVisible;
    };
    const auto none = [] {};
    // Content is shown raw while message is looked up, so the same "Tip" reads "Tip" in the second
    // case and "Note" in the last. There centerBtnTxt "CANCEL" also wins over leftBtnTxt "Ok",
    // which makes button 1 read "Not now".
    const std::vector<Case> cases = {
        {"two buttons",
         PageData::Hash("title", "Tip", "content", "Need gold", "button1", "CANCEL", "button2",
                        "GET_MOREGOLD"),
         {true, true, false},
         {"Note", "Need gold", "Not now", "More gold"},
         true},
        {"only button 1; a content key shows as the key",
         PageData::Hash("content", "Tip", "button1", "Ok", "block", true),
         {true, false, false},
         {"Note", "Tip", "Fine", "More gold"},
         false},
        {"an icon button without button 2",
         PageData::Hash("iconbutton", "GET_MOREGOLD", "ontapbutton2", none),
         {false, false, true},
         {"Note", "Tip", "Fine", "More gold"},
         true},
        {"button 2 beats the icon button; message beats content; centre beats left",
         PageData::Hash("button2", "Ok", "iconbutton", "CANCEL", "content", "x", "message", "Tip",
                        "leftBtnTxt", "Ok", "centerBtnTxt", "CANCEL"),
         {false, true, false},
         {"Note", "Note", "Not now", "Fine"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The page takes in the bag during the call, so no frame is needed before the checks.
        pc().ShowPopPage("AlertDlg_Page", c.bag);
        AlertDialogPage& a = Alert();
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ((std::vector<std::string>{a.titleText(), a.contentText(), a.btn1Text(), a.btn2Text()}),
                  c.texts);
        EXPECT_EQ(a.CloseVisible(), c.closeVisible);
        EXPECT_EQ(AlertDialogPage::Instance, &a);
    }
}

TEST_F(Alerts, ButtonsRunTheirOwnActionsAndLeaveThePageUp) {
    struct Case {
        const char* what;
        PageDataPtr bag;
        // Both buttons are tapped in each case, so a shorter list means that a tap did nothing.
        std::vector<std::string> afterTaps;  // after tapping button 1, then button 2
    };
    std::vector<std::string> ran;
    // Wraps the recorder in PageData::Callback and copies n into it, as the action runs after this
    // lambda has returned; ran is taken by reference and must outlive the showings.
    const auto note = [&](const char* n) { return PageData::Callback([&ran, n] { ran.push_back(n); }); };
    const std::vector<Case> cases = {
        {"two buttons",
         PageData::Hash("button1", "CANCEL", "ontapbutton1", note("1"), "button2", "Ok", "ontapbutton2",
                        note("2")),
         {"1", "2"}},
        {"the icon button runs ontapbutton2",
         PageData::Hash("button1", "CANCEL", "iconbutton", "Ok", "ontapbutton2", note("icon")),
         {"icon"}},
        {"ontapbutton2 without a second button is ignored", PageData::Hash("ontapbutton2", note("lost")), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ran.clear();
        pc().ShowPopPage("AlertDlg_Page", c.bag);
        // The tap methods are called even when the button is hidden. This is how the last case
        // shows that an action without a second button is dropped.
        Alert().OnTapButton1();
        Alert().OnTapButton2();
        EXPECT_EQ(ran, c.afterTaps);
        EXPECT_TRUE(pc().IsPopPageActive("AlertDlg_Page"));
        // Tapping leaves the page up, so it is hidden by hand, and the run lets that finish before
        // the next case.
        Alert().HidePage();
        Run(0.1);
    }
}

// A showing that shows a button with no action key must not run an earlier showing's action.
TEST_F(Alerts, AButtonShownWithoutAnActionLosesTheEarlierOne) {
    int stale = 0;
    pc().ShowPopPage("AlertDlg_Page",
                     PageData::Hash("button1", "CANCEL", "ontapbutton1", PageData::Callback([&] { ++stale; }),
                                    "button2", "Ok", "ontapbutton2", PageData::Callback([&] { ++stale; })));
    pc().HidePage("AlertDlg_Page");
    Run(0.1);
    // The icon button takes the place of button 2 and shares its action slot, so this bag would
    // reach both old actions if they had been kept.
    pc().ShowPopPage("AlertDlg_Page", PageData::Hash("button1", "CANCEL", "iconbutton", "Ok"));
    Alert().OnTapButton1();
    Alert().OnTapButton2();
    EXPECT_EQ(stale, 0);
}

TEST_F(Alerts, TheCloseClearsBothActions) {
    int runs = 0;
    pc().ShowPopPage("AlertDlg_Page", PageData::Hash("button1", "CANCEL", "ontapbutton1",
                                                     PageData::Callback([&] { ++runs; })));
    // Closing must clear the action without running it, hence both the empty handle and the count
    // of 0 below.
    Alert().ClickClose();
    Run(0.1);
    EXPECT_FALSE(pc().IsPopPageActive("AlertDlg_Page"));
    EXPECT_FALSE(Alert().leftBtnEvtHandle);
    EXPECT_EQ(runs, 0);
}

TEST_F(Alerts, TheUnlockNoticeShowsItsTextsAndEveryButtonClosesIt) {
    using Tap = void (AlertUnlockPage::*)();
    // Each of the three methods closes a newly shown page, so the notice must also come up again
    // after being closed.
    for (Tap tap :
         {&AlertUnlockPage::OnTapClose, &AlertUnlockPage::ClickClose, &AlertUnlockPage::OnTapButton}) {
        // The number is given as an int and must be shown as the text "3".
        pc().ShowPopPage("AlertUnlockPage", PageData::Hash("content1", "Needs level 5", "content2", 3));
        auto& page = *dynamic_cast<AlertUnlockPage*>(Page("AlertUnlockPage"));
        // The bag has no title, so the title is the language's text for ModeLockTitle.
        EXPECT_EQ(page.titleText(), "Locked");
        EXPECT_EQ(page.content1Text(), "Needs level 5");
        EXPECT_EQ(page.content2Text(), "3");
        (page.*tap)();
        Run(0.1);
        EXPECT_FALSE(pc().IsPopPageActive("AlertUnlockPage"));
    }
    // A title in the bag replaces the language text. The missing content1 keeps the value of the
    // earlier showing.
    pc().ShowPopPage("AlertUnlockPage", PageData::Hash("title", "Mode"));
    EXPECT_EQ(dynamic_cast<AlertUnlockPage*>(Page("AlertUnlockPage"))->titleText(), "Mode");
    EXPECT_EQ(dynamic_cast<AlertUnlockPage*>(Page("AlertUnlockPage"))->content1Text(), "Needs level 5");
}

}  // namespace
