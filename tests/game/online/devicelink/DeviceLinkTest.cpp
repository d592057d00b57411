/*
 * Walks the device link model through both roles: the old device asks for a security code and
 * shows it with a countdown, and the new device types that code and takes over the other profile.
 * Step holds the current panel; clicks and an arriving code move it, and a code that comes on the
 * wrong panel is refused. Requests are read from sent, replies are played through
 * RPCModelServer::Call, and the outcome shows in the pages, dialogs and reloads. Each test begins
 * after ClickStart.
 */
#include <gtest/gtest.h>

#include "game/core/events/Messenger.h"
#include "tests/game/online/support/DeviceLinkSupport.h"

namespace {

class DeviceLink : public online_test::DeviceLinkTest {
protected:
    void SetUp() override {
        DeviceLinkTest::SetUp();
        model.ClickStart();
    }

    ChooseDeviceModel model;
};

TEST_F(DeviceLink, TheSecurityCodeShowsInGroups) {
    // The code is cut into groups of four with no blank at the end, and only the first twelve
    // characters are shown, so the 99 of the last row is lost.
    const std::pair<std::string, std::string> cases[] = {
        {"ABCD1234WXYZ", "ABCD 1234 WXYZ"},
        {"ABCD1234WX", "ABCD 1234 WX"},
        {"ABCD", "ABCD"},
        {"AB", "AB"},
        {"", ""},
        {"ABCD1234WXYZ99", "ABCD 1234 WXYZ"},
    };
    for (const auto& [code, shown] : cases) EXPECT_EQ(ChooseDeviceModel::GroupCode(code), shown) << code;
}

TEST_F(DeviceLink, TheOldDeviceGetsItsCodeWithACountdownUntilItExpires) {
    ASSERT_EQ(model.Step, 1);
    model.ClickOldDevice();
    ASSERT_EQ(model.Step, 2);
    model.ClickOtherSystem();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "CreateSecurityCode");
    // The reply imports its profile before the code is shown.
    int shown = 0;
    // Plays the part of the page by handing the code to the model. UpdateSecurityCode returns true
    // only if the model took the code, so shown counts accepted codes.
    Callback<std::string, double> listener([&](const std::string& code, double expiry) {
        EXPECT_EQ(UserProfile::inst().UserAlias(), "Old");
        if (model.UpdateSecurityCode(code, expiry)) ++shown;
    });
    Messenger<std::string, double>::AddListener(ChooseDeviceModel::UpdateSecurityCodeEvent, listener);
    // The expiry is in seconds of server time, while ResetServerTime takes milliseconds, hence the
    // factor of 1000 below.
    const double expiry = clock->ServerTime() + 90;
    RPCModelServer::Call(
        "CreateSecurityCodeSuccess",
        Json{{"UserAlias", "Old"}, {"SecurityCode", "ABCD1234WXYZ"}, {"EffectiveTime", expiry}});
    Messenger<std::string, double>::RemoveListener(ChooseDeviceModel::UpdateSecurityCodeEvent, listener);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(model.Step, 4);
    EXPECT_EQ(model.SecurityCode, "ABCD 1234 WXYZ");
    EXPECT_TRUE(model.CountDown());
    EXPECT_EQ(model.EffectiveTime, 90);
    EXPECT_EQ(model.EffectiveTimeStr, "01:30");
    clock->ResetServerTime((expiry - 1) * 1000);
    EXPECT_TRUE(model.CountDown());
    EXPECT_EQ(model.EffectiveTimeStr, "00:01");
    // Exactly at the expiry no time is left: the countdown returns false and raises the dialog,
    // whereas one second earlier it still showed 00:01.
    clock->ResetServerTime(expiry * 1000);
    EXPECT_FALSE(model.CountDown());
    ASSERT_FALSE(DialogFront::shown->empty());
    EXPECT_EQ(DialogFront::shown->back().title, "SecurityCodeInvalid");
    DialogFront::Press(0);
    EXPECT_EQ(Pages().back(), "SettingPage");
    // Another code while not on panel 2 is ignored; back from panel 4 goes to the settings.
    EXPECT_FALSE(model.UpdateSecurityCode("ZZZZ1111YYYY", expiry));
    model.OnTapBack();
    EXPECT_EQ(Pages().back(), "Setting_Page");
}

TEST_F(DeviceLink, TheOtherSystemChoiceSendsNoCodeForAWrongAccountOrALinkedProfile) {
    // Set for both halves of the test. The wrong account still leads to panel 6, so the account is
    // looked at before the link.
    UserProfile::inst().Linked(1);
    social.id = "g-2";  // signed in as another account than the bound one
    model.ClickOldDevice();
    model.ClickOtherSystem();
    EXPECT_EQ(model.Step, 6);
    social.id = "g-1";
    // Goes through the old device choice again, since the first attempt ended on panel 6.
    model.ClickOldDevice();
    model.ClickOtherSystem();
    EXPECT_EQ(DialogFront::shown->back().title, "AlreadyLinkedTitle");
    EXPECT_TRUE(sent.empty());
}

TEST_F(DeviceLink, ANewDeviceBoundHereIsRefusedPastTheReplaceLevelOrWithoutAdverts) {
    struct Case {
        int exp;  // level 3 from 300
        int adShow;
        bool boundHere;
        bool mayReplace;
    } cases[] = {
        {0, 1, true, true},    // level 1, adverts on
        {300, 1, true, true},  // level 3 is not past the replace level
        {0, 0, true, false},   // no adverts
        {0, 0, false, true},   // another account: the rule does not apply
    };
    for (const Case& c : cases) {
        UserProfile::inst().Exp(c.exp);
        UserProfile::inst().ADShow(c.adShow);
        social.id = c.boundHere ? "g-1" : "g-9";
        EXPECT_EQ(ChooseDeviceModel::MayReplace(), c.mayReplace) << c.exp << " " << c.adShow;
    }
}

TEST_F(DeviceLink, TheNewDeviceTypesTheCodeConfirmsWithTheWordAndSwitches) {
    UserProfile::inst().ADShow(1);
    // With an account other than the bound one the replace rule does not apply, so the new device
    // gets to the panel for typing the code.
    social.id = "g-9";
    model.ClickNewDevice();
    ASSERT_EQ(model.Step, 5);
    model.InputCode = "ABCD1234WXY";
    model.ClickLinkDevice();
    EXPECT_TRUE(sent.empty());  // eleven characters
    model.InputCode = "ABCD1234WXYZ";
    model.ClickLinkDevice();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "LinkToOtherDevice");
    // The code goes out as typed, without the blanks that GroupCode adds for display.
    EXPECT_EQ(sent[0].values, Json::array({"ABCD1234WXYZ"}));

    const std::string alias = UserProfile::inst().UserAlias();
    RPCModelServer::Call("LinkToOtherDeviceSuccess",
                         Json{{"UserId", "u7"}, {"UserAlias", "Far"}, {"Exp", 150}});
    EXPECT_EQ(UserProfile::inst().UserAlias(), alias);  // nothing imported
    ASSERT_EQ(Pages().back(), DeviceLinkReplies::ConfirmPageName);
    EXPECT_EQ(PageController::shown->back().data["confirmText"], "Confirm");
    // The word must match exactly, including case and blanks at the end. A wrong try does not
    // close the way, as the right word is still accepted afterwards.
    EXPECT_FALSE(DeviceLinkReplies::ConfirmTyped("confirm"));
    EXPECT_FALSE(DeviceLinkReplies::ConfirmTyped("Confirm "));
    EXPECT_TRUE(DeviceLinkReplies::ConfirmTyped("Confirm"));
    EXPECT_EQ(sent.back().method, "ReplaceAccount");
    // The id comes from the LinkToOtherDeviceSuccess reply and is kept until the word is
    // confirmed.
    EXPECT_EQ(sent.back().values, Json::array({"u7"}));
    // Only this reply switches the user: the list below holds a single reload, so neither the link
    // reply nor the typed word caused one.
    RPCModelServer::Call("ReplaceAccountSuccess", Json{{"UserId", "u7"}});
    EXPECT_EQ(reloadsAs, (std::vector<std::string>{"u7"}));
}

}  // namespace
