// The device-link page over its real template: the panels it publishes, the countdown of the code,
// the refusal of a new device, the typed code and the typed confirmation word.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/gui/UIControls.h"
#include "game/core/events/Messenger.h"
#include "game/data/tables/ExpDataMgr.h"
#include "game/online/accountpages/DeviceLinkPage.h"
#include "game/ui/pages/PageController.h"
#include "tests/game/online/support/DeviceLinkSupport.h"

namespace {

// Opens the real page through the page controller, calls its commands directly and reads back what
// it publishes. Requests to the server gather in sent and dialogs in DialogFront::shown, so a test
// plays both the player and the server.
class DeviceLinkPage : public online_test::DeviceLinkTest {
protected:
    void SetUp() override {
        DeviceLinkTest::SetUp();
        // The opener and the hider below tie the global ::PageController to the
        // Pages::PageController that holds the live pages, which Open() and Close() rely on.
        Pages::PageController::InstallOpener();
        ::PageController::hider.Install(
            [](const std::string& n) { Pages::PageController::inst()->HidePage(n); });
        // The refusal test shows that ADShow 0 blocks the new-device choice even at level 6, so
        // the fixture starts from 1.
        UserProfile::inst().ADShow(1);
    }
    template <typename P>
    P* Active(const std::string& name) {
        // The result is null both when the page is not active and when its object has no component
        // P.
        engine::SceneObject* o = Pages::PageController::inst()->GetActivePage(name);
        return o ? o->GetComponent<P>() : nullptr;
    }
    // Opened as the settings page opens it, its bring-in played out.
    DeviceLinkPageLogic* Open() {
        ::PageController::ShowPopPage(ChooseDeviceModel::PageName);
        Frames(12);
        return Active<DeviceLinkPageLogic>(ChooseDeviceModel::PageName);
    }
    void Close() {
        ::PageController::HidePage(ChooseDeviceModel::PageName);
        // Hiding also takes frames; waiting here means the next Open() starts from a closed page.
        Frames(12);
    }
    // Reads the newest dialog, or "" when there is none. Earlier dialogs count too, so a test that
    // cares about new ones clears the list first.
    std::string LastDialog() { return DialogFront::shown->empty() ? "" : DialogFront::shown->back().title; }
};

using Command = void (DeviceLinkPageLogic::*)();

TEST_F(DeviceLinkPage, EachOpeningStartsOverAndTheButtonsLeadThroughThePanels) {
    struct Case {
        const char* what;
        std::function<void(online_test::FakeSocial&)> given;
        std::vector<Command> taps;
        int step;
        bool buttonVisible;  // panel 3's button
    };
    const auto none = [](online_test::FakeSocial&) {};
    const Case cases[] = {
        {"signed in and bound: the choice", none, {}, 1, false},
        {"not signed in: the message with a sign-in button", [](auto& s) { s.authed = false; }, {}, 3, true},
        {"not bound on a platform build: the message, no button",
         [](auto&) { UserProfile::inst().GooglePlayId(""); },
         {},
         3,
         false},
        {"the old device", none, {&DeviceLinkPageLogic::ClickOldDevice}, 2, false},
        {"the same system",
         none,
         {&DeviceLinkPageLogic::ClickOldDevice, &DeviceLinkPageLogic::ClickSameSystem},
         3,
         true},
        {"back from the same system",
         none,
         {&DeviceLinkPageLogic::ClickOldDevice, &DeviceLinkPageLogic::ClickSameSystem,
          &DeviceLinkPageLogic::OnTapBack},
         2,
         false},
        {"back from the old device",
         none,
         {&DeviceLinkPageLogic::ClickOldDevice, &DeviceLinkPageLogic::OnTapBack},
         1,
         false},
        {"another system while signed in as another account",
         [](auto& s) { s.id = "g-2"; },
         {&DeviceLinkPageLogic::ClickOldDevice, &DeviceLinkPageLogic::ClickOtherSystem},
         6,
         false},
        {"the new device", none, {&DeviceLinkPageLogic::ClickNewDevice}, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fake account and the profile live through the whole loop, so each row starts again
        // from signed in and bound. The row's own change follows, and comes before Open() because
        // the opening picks the first panel.
        social.authed = true;
        social.id = "g-1";
        UserProfile::inst().GooglePlayId("g-1");
        c.given(social);
        DeviceLinkPageLogic* page = Open();
        ASSERT_NE(page, nullptr);
        // The commands run in the order a player would tap them: old device, same system, back
        // moves the page from 1 to 2, to 3 and back to 2.
        for (Command tap : c.taps) (page->*tap)();
        EXPECT_EQ(page->Step(), c.step);
        // Outside panel 3 the button has no meaning, and the value in those rows is only a filler.
        if (c.step == 3) {
            EXPECT_EQ(page->ButtonVisible(), c.buttonVisible);
        }
        // Closing makes the next Open() a new opening, which must start over whatever panel this
        // row ended on.
        Close();
    }
    // None of these paths may reach the server. With the matching account, the other-system tap
    // asks for a code instead of ending on panel 6, as the next test shows.
    EXPECT_TRUE(sent.empty());
}

TEST_F(DeviceLinkPage, TheCodeCountsDownOnlyWhileShownAndExpiresToTheSettings) {
    DeviceLinkPageLogic* page = Open();
    page->ClickOldDevice();
    page->ClickOtherSystem();
    ASSERT_EQ(Methods(), (std::vector<std::string>{"CreateSecurityCode"}));
    // EffectiveTime is a point in server time in seconds, not a duration: 90 ahead of now gives a
    // first count of 90, shown as 01:30.
    const double expiry = clock->ServerTime() + 90;
    RPCModelServer::Call("CreateSecurityCodeSuccess",
                         Json{{"SecurityCode", "ABCD1234WXYZ"}, {"EffectiveTime", expiry}});
    EXPECT_EQ(page->Step(), 4);
    EXPECT_EQ(page->SecurityCode(), "ABCD 1234 WXYZ");
    Frames(1);  // the first count at once
    EXPECT_EQ(page->EffectiveTime(), 90);
    EXPECT_EQ(page->EffectiveTimeStr(), "01:30");
    // Parts of a second left are cut off.
    clock->ResetServerTime((expiry - 1.5) * 1000);
    // Thirty frames give the count time to run again; with 1.5 seconds left it shows 00:01 and
    // must not yet report the expiry.
    Frames(30);
    EXPECT_EQ(page->EffectiveTimeStr(), "00:01");
    EXPECT_TRUE(DialogFront::shown->empty());
    // ResetServerTime takes milliseconds while ServerTime() answers in seconds, hence the factor
    // of 1000.
    clock->ResetServerTime(expiry * 1000);
    Frames(31);
    EXPECT_EQ(LastDialog(), "SecurityCodeInvalid");
    // The count has to stop itself on expiry, or later counts could raise the same dialog again.
    EXPECT_FALSE(page->IsInvoking(DeviceLinkPageLogic::CountDownName));
    DialogFront::Press(0);
    EXPECT_EQ(Pages().back(), "SettingPage");

    // A second code, then the page closes: the count stops, and a code while closed is not heard.
    page = Open();
    page->ClickOldDevice();
    // Broadcast directly, so the open page gets a code without any request or server answer.
    Messenger<std::string, double>::Broadcast(ChooseDeviceModel::UpdateSecurityCodeEvent, "ZZZZ1111YYYY",
                                              clock->ServerTime() + 600);
    Frames(1);
    EXPECT_EQ(page->Step(), 4);
    EXPECT_TRUE(page->IsInvoking(DeviceLinkPageLogic::CountDownName));
    Close();
    EXPECT_FALSE(page->IsInvoking(DeviceLinkPageLogic::CountDownName));
    // Panel 2 is where the open page accepted a code a moment ago, so being closed is the only
    // reason left for ignoring this one. The page object is still used after closing and must stay
    // alive.
    page->model.Step = 2;
    Messenger<std::string, double>::Broadcast(ChooseDeviceModel::UpdateSecurityCodeEvent, "AAAA2222BBBB", 0);
    EXPECT_EQ(page->model.SecurityCode, "ZZZZ 1111 YYYY");
}

TEST_F(DeviceLinkPage, ANewDeviceBoundHereIsRefusedAtLevelSevenAndLetThroughAtSix) {
    // Eight player levels a hundred apart; the replace level stays at its default of 6.
    tables_test::Tables tables = records_test::kTables;
    for (auto& [name, content] : tables)
        if (name == "expData") {
            Json exp = Json::object();
            // Level n starts at (n - 1) * 100 experience, so level 6 begins at 500 and level 7 at
            // 600, the values the cases write to the profile.
            for (int level = 1; level <= 8; ++level)
                exp[std::to_string(level)] = Json{{"exp", (level - 1) * 100}, {"gd", 0}};
            content = exp.dump();
        }
    Package(tables);
    // The reload comes after the changed table is packaged; otherwise the levels below would be
    // worked out from the old one.
    ExpDataMgr::ManualReload();
    struct Case {
        int level;
        int adShow;
        const char* signedInAs;
        int step;  // 5: let through; 1: refused, the choice stays
    } cases[] = {
        {6, 1, "g-1", 5},
        {7, 1, "g-1", 1},
        {6, 0, "g-1", 1},
        {7, 1, "g-9", 5},  // another account: the rule does not apply
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.adShow) + " " + c.signedInAs);
        UserProfile::inst().Exp((c.level - 1) * 100);
        // Checks the set-up itself: with the wrong table in force, the row would test another
        // level than it names.
        ASSERT_EQ(UserProfile::inst().Level(), c.level);
        // The first and third rows differ only in this value: at level 6 a 1 lets the device
        // through and a 0 refuses it.
        UserProfile::inst().ADShow(c.adShow);
        social.id = c.signedInAs;
        // A refusal left from an earlier row would be taken for this row's.
        DialogFront::shown->clear();
        DeviceLinkPageLogic* page = Open();
        page->ClickNewDevice();
        EXPECT_EQ(page->Step(), c.step);
        EXPECT_EQ(LastDialog(), c.step == 1 ? "UnableReplaceTitle" : "");
        Close();
    }
}

TEST_F(DeviceLinkPage, TheTypedCodeReachesTheFlowAndOnlyTwelveCharactersAreSent) {
    DeviceLinkPageLogic* page = Open();
    page->ClickNewDevice();
    ASSERT_EQ(page->Step(), 5);
    // The field is found by its path in the page's template, so renaming a node there breaks this
    // test at run time, not at compile time.
    engine::SceneObject* field = page->transform()->Find("Content/NewDevice/InputCode")->gameObject();
    auto* input = field->GetComponent<engine::UIInput>();
    ASSERT_NE(input, nullptr);
    // One character short, one too many and exactly twelve.
    const std::pair<std::string, bool> cases[] = {
        {"ABCD1234WXY", false}, {"ABCD1234WXYZ9", false}, {"ABCD1234WXYZ", true}};
    for (const auto& [typed, goes] : cases) {
        SCOPED_TRACE(typed);
        sent.clear();
        page->InputCode(typed);  // as the field's binding writes it
        // The model keeps text of any of these lengths as typed; the length is judged only when
        // the link button is pressed.
        EXPECT_EQ(page->model.InputCode, typed);
        page->ClickLinkDevice();
        EXPECT_EQ(!sent.empty(), goes);
        if (goes) {
            EXPECT_EQ(sent[0].values, Json::array({typed}));
            // A code that was sent leads away from the page, which is why it is opened again
            // below.
            EXPECT_EQ(Pages().back(), "Setting_Page");
        }
    }
    // The field itself takes twelve characters at most and hands them to the page.
    page = Open();
    page->ClickNewDevice();
    // Fourteen characters go in and the first twelve come out. The pointer was taken during the
    // first opening, so this relies on the page object being reused between openings.
    input->value("K7QX2M9PTR4WXX");
    Frames(2);
    EXPECT_EQ(page->InputCode(), "K7QX2M9PTR4W");
}

TEST_F(DeviceLinkPage, TheReplacementWaitsForTheExactConfirmationWord) {
    // The server's answer alone opens the dialog. Its user id, u7, must come back later as the
    // argument of ReplaceAccount.
    RPCModelServer::Call("LinkToOtherDeviceSuccess",
                         Json{{"UserId", "u7"}, {"UserAlias", "Far"}, {"Exp", 150}});
    Frames(12);
    auto* dialog = Active<ReplaceAccountConfirmDialogPage>(ReplaceAccountConfirmDialogPage::PageName);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->confirmText, "Confirm");
    EXPECT_FALSE(dialog->Tip().empty());
    EXPECT_EQ(dialog->BtnNum(), 1);
    // Empty, wrong case, a trailing space, a missing letter: the comparison neither trims nor
    // folds case.
    for (const char* wrong : {"", "confirm", "Confirm ", "CONFIRM", "Confir"}) {
        SCOPED_TRACE(wrong);
        dialog->Input(wrong);
        dialog->OnTapCenterBtn();
        // A page being hidden takes frames to go, so checking at once could miss a dialog that
        // closed on a wrong word.
        Frames(12);
        EXPECT_TRUE(
            Pages::PageController::inst()->IsPopPageActive(ReplaceAccountConfirmDialogPage::PageName));
    }
    EXPECT_TRUE(sent.empty());
    dialog->Input("Confirm");
    dialog->OnTapCenterBtn();
    EXPECT_TRUE(sent.empty());  // the action waits for the dialog to have gone
    Frames(12);
    EXPECT_FALSE(Pages::PageController::inst()->IsPopPageActive(ReplaceAccountConfirmDialogPage::PageName));
    ASSERT_EQ(Methods(), (std::vector<std::string>{"ReplaceAccount"}));
    EXPECT_EQ(sent[0].values, Json::array({"u7"}));

    // Shown with an action of its own: the same word rule, the action once.
    int runs = 0;
    ReplaceAccountConfirmDialogPage::Show("ReplaceConfirmTitle", "ReplaceConfirmMsg", "tip", "Yes",
                                          [&] { ++runs; });
    Frames(12);
    dialog = Active<ReplaceAccountConfirmDialogPage>(ReplaceAccountConfirmDialogPage::PageName);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Tip(), "tip");
    // The word typed into the first dialog must not linger, or the next confirmation would be a
    // single tap away.
    EXPECT_EQ(dialog->Input(), "");
    // The lower-case word is refused by the same exact rule, so only the second tap may run the
    // action.
    dialog->Input("yes");
    dialog->OnTapCenterBtn();
    dialog->Input("Yes");
    dialog->OnTapCenterBtn();
    Frames(12);
    EXPECT_EQ(runs, 1);
    // Still one request in all: a dialog with its own action does not also run the replacement.
    EXPECT_EQ(Methods(), (std::vector<std::string>{"ReplaceAccount"}));
}

}  // namespace
