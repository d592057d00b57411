/*
 * Drives the account layer against a fake channel SDK: the tests send the SDK's coded messages and
 * check the callbacks, account switches, role data and log lines that follow. The fixture installs
 * a FakeSdk as the ChannelSdk and adds an AnySDKSocialManager to the World, and Say() hands coded
 * messages to the listener that the fake has stored. A sign-in runs from Authenticate through code
 * 0, a frame and Login to code 2 or a failure code, which reaches the callback. The last test runs
 * the LocalChannelSdk instead, without the fixture.
 */
#include <gtest/gtest.h>

#include "engine/platform/ChannelSdk.h"
#include "engine/platform/NativeTools.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneObject.h"
#include "game/core/crypto/EncryptionUtils.h"
#include "game/data/records/UserProfile.h"
#include "game/online/accounts/SDKInit.h"
#include "game/online/accounts/SocialManager.h"
#include "tests/game/data/records/RecordsTestSupport.h"

namespace {

// The SDK as the tests drive it: what the game called, and messages sent when the test says.
struct FakeSdk : engine::ChannelSdk {
    struct Log {
        int inits = 0, logins = 0;
        std::vector<std::string> calls;
        Pairs role;
    };
    // Points to the fixture's record, so what was called can still be read independently of who
    // owns the fake.
    Log* log;
    bool logined = false;
    std::string channel;
    // What the SDK claims to support. showToolBar is missing until a test adds it, and clearing
    // the set makes an SDK that can do none of these.
    std::set<std::string> supported{"logout", "submitLoginGameRole"};
    Listener user;

    explicit FakeSdk(Log* l) : log(l) {}
    void Init(const std::string&, const std::string&, const std::string&, const std::string&) override {
        ++log->inits;
    }
    void SetUserListener(Listener l) override { user = std::move(l); }
    void SetShareListener(Listener) override {}
    void Login() override { ++log->logins; }
    bool IsLogined() const override { return logined; }
    // There is an id only while logined is set, so tests set it before sending code 2, whose
    // handling reads the id.
    std::string GetUserID() const override { return logined ? "player-42" : ""; }
    bool IsFunctionSupported(const std::string& name) const override { return supported.contains(name); }
    void CallFuncWithParam(const std::string& name) override { log->calls.push_back(name); }
    void CallFuncWithParam(const std::string& name, int p) override {
        // The number is written into the recorded name, so one string such as showToolBar(5)
        // checks both.
        log->calls.push_back(name + "(" + std::to_string(p) + ")");
    }
    void CallFuncWithParam(const std::string& name, const Pairs& p) override {
        log->calls.push_back(name);
        log->role = p;
    }
    std::string GetChannelId() const override { return channel; }
    // Nothing is queued here: messages reach the listener straight from the test.
    void Pump() override {}
};

class Accounts : public records_test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        auto fake = std::make_unique<FakeSdk>(&log);
        // Taken before the move, after which ChannelSdk owns the fake; the pointer is good only
        // until TearDown installs null.
        sdk = fake.get();
        engine::ChannelSdk::Install(std::move(fake));
        engine::NativeTools::Use("none");
        SocialManager::switchAccount.Install(
            [this](const std::optional<std::string>& id) { switches.push_back(id); });
        social = world_->CreateObject("sdk")->AddComponent<AnySDKSocialManager>();
        // The last submitted level is shared by the whole process and would otherwise carry over
        // from an earlier test.
        RoleDataManager::level = 0;
    }
    void TearDown() override {
        // The SDK, the native tools and the platform are process-wide, so they are put back for
        // the tests that follow.
        engine::ChannelSdk::Install(nullptr);
        engine::NativeTools::Use("local");
        engine::Platform::Reset();
        RecordsTest::TearDown();
    }
    void Say(int code, const std::string& msg = "m") {
        // The code travels as a string, not as a number, just as in the messages that tests write
        // out by hand.
        sdk->user(Json{{"code", std::to_string(code)}, {"msg", msg}}.dump());
    }
    // Results of the sign-in callbacks, "true:<id>" or "false:<text>".
    ISocial::SignCallback Record(const std::string& tag = "") {
        return [this, tag](bool ok, const std::string& text) {
            results.push_back(tag + (ok ? "true:" : "false:") + text);
        };
    }

    FakeSdk::Log log;
    FakeSdk* sdk = nullptr;
    AnySDKSocialManager* social = nullptr;
    // An entry without a value is a switch that names no account, as codes 7 and 15 cause.
    std::vector<std::optional<std::string>> switches;
    std::vector<std::string> results;
};

// Sign-in waits for the SDK's start, then logs in; the social id is the digest of the SDK's id.
TEST_F(Accounts, SignInWaitsForTheStartThenAnswersWithTheDigestOfTheUserId) {
    SocialManager::inst().Authenticate(Record());
    Frames(3);
    EXPECT_EQ(log.logins, 0);
    Say(0);
    Frames(1);
    EXPECT_EQ(log.logins, 1);
    EXPECT_EQ(SocialManager::inst().GetUserId(), "") << "not signed in: no digest of an empty id";
    sdk->logined = true;
    Say(2);
    const std::string id = EncryptionUtils::Md5Sum("player-42");
    EXPECT_EQ(results, std::vector<std::string>{"true:" + id});
    EXPECT_EQ(log.calls, std::vector<std::string>{}) << "no tool bar on this SDK";
    EXPECT_EQ(Logged(engine::LogKind::Info, "ToolBar not Support"), 1);

    // Signed in already: at once, without the SDK.
    sdk->supported.insert("showToolBar");
    SocialManager::inst().Authenticate(Record("again "));
    EXPECT_EQ(results.back(), "again true:" + id);
    EXPECT_EQ(log.logins, 1);
    // A second code 2 with no sign-in pending: it shows the tool bar, now that the SDK supports
    // one, but must not call an old callback again.
    Say(2);
    EXPECT_EQ(log.calls, std::vector<std::string>{"showToolBar(5)"});
    EXPECT_EQ(results.size(), 2u) << "a callback is called once";
}

TEST_F(Accounts, OnlyTheLastOfTwoPendingSignInsIsAnswered) {
    Say(0);
    social->Authenticate(Record("first "));
    social->Authenticate(Record("second "));
    Frames(1);
    EXPECT_EQ(log.logins, 2);
    // Both requests reached Login, yet one answer goes out, to the later callback; the earlier one
    // is never called.
    Say(5, "denied");
    EXPECT_EQ(results, std::vector<std::string>{"second false:denied"});
}

TEST_F(Accounts, OnItsChannelFailuresLeaveTheSignInPending) {
    // On this channel codes 3, 5 and 6 are passed over and the callback waits for a later code 2.
    // Elsewhere code 5 answers at once with false, as the test above shows.
    sdk->channel = AnySDKSocialManager::kIgnoreFailuresChannel;
    Say(0);
    social->Authenticate(Record());
    for (int code : {3, 5, 6}) Say(code, "net");
    EXPECT_TRUE(results.empty());
    sdk->logined = true;
    Say(2);
    ASSERT_EQ(results.size(), 1u);
    // With a start position of 0, rfind can match only at the beginning, which makes this a prefix
    // check.
    EXPECT_EQ(results[0].rfind("true:", 0), 0u);
}

// The code table: what each code does, and that the rest (and no code at all) do nothing.
TEST_F(Accounts, TheSdkCodesActAsTheTableSays) {
    Say(1);
    EXPECT_FALSE(social->inited);
    Say(0);
    EXPECT_TRUE(social->inited);
    // Left pending on purpose, so a code wrongly taken for an outcome of the sign-in would show up
    // in results.
    social->Authenticate(Record());
    for (int code : {4, 8, 9, 10, 11, 13, 14, 16, 17, 18, 19}) Say(code);
    // No code, a digit with a letter behind it, an empty code and no JSON at all. Reading "2x" as
    // 2 would complete the pending sign-in.
    for (const char* bad : {R"({"msg":"x"})", R"({"code":"2x"})", R"({"code":""})", "not json"})
        sdk->user(bad);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(switches.empty());
    EXPECT_TRUE(social->inited);

    Say(7);
    Say(15);
    EXPECT_EQ(switches, (std::vector<std::optional<std::string>>{std::nullopt, std::nullopt}));
    EXPECT_FALSE(world_->quitRequested());
    Say(12);
    EXPECT_TRUE(world_->quitRequested()) << "off the device the exit page quits the application";
    sdk->user(R"({"code":"2","msg":"token=s3cr3t"})");
    EXPECT_EQ(Logged(engine::LogKind::Info, "UserExternalCall(2)"), 1);
    EXPECT_EQ(Logged(engine::LogKind::Info, "s3cr3t"), 0) << "a channel's message may hold its token";
}

TEST_F(Accounts, SignOutOnlyWhereTheSdkCan) {
    SocialManager::inst().Logout();
    // With no supported functions, the second sign-out must not reach the SDK, so one call is
    // recorded for two requests.
    sdk->supported.clear();
    SocialManager::inst().Logout();
    EXPECT_EQ(log.calls, std::vector<std::string>{"logout"});
}

TEST_F(Accounts, RoleDataGoesOncePerLevel) {
    auto& p = UserProfile::inst();
    p.UserAlias("Ann");
    p.Gold(77);
    p.Exp(0);  // level 1, above the remembered 0
    ASSERT_EQ(p.Level(), 1);
    RoleDataManager::SubmitUserData();
    // The level is still 1, which the first call has remembered, so this one submits nothing.
    RoleDataManager::SubmitUserData();
    EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "submitLoginGameRole"), 1);
    const engine::ChannelSdk::Pairs expected = {
        {"dataType", "1"},        {"roleId", std::to_string(p.id())},
        {"roleName", "Ann"},      {"roleLevel", "1"},
        {"zoneId", "1"},          {"zoneName", "1"},
        {"balance", "77"},        {"partyName", "0"},
        {"vipLevel", "0"},        {"roleCTime", "-1"},
        {"roleLevelMTime", "-1"},
    };
    EXPECT_EQ(log.role, expected);
    // The level is remembered even when the SDK cannot take the data.
    RoleDataManager::level = 0;
    // The remembered level was just put back to 0, so a submission is due again, but this SDK can
    // no longer take it.
    sdk->supported.clear();
    RoleDataManager::SubmitUserData();
    EXPECT_EQ(RoleDataManager::level, 1);
}

TEST_F(Accounts, TheStartRaisesTheFlagAfterTheFrame) {
    // The flag is static and may still be raised from an earlier test.
    SDKInit::ResetForTests();
    world_->CreateObject("scene")->AddComponent<SDKInit>();
    EXPECT_FALSE(SDKInit::Inited());
    Frames(2);
    EXPECT_TRUE(SDKInit::Inited());
    EXPECT_EQ(log.inits, 1);
    EXPECT_EQ(Logged(engine::LogKind::Info, "SDK Init"), 1);
}

TEST_F(Accounts, ChannelNamesComeFromTheScenesMap) {
    auto* channels = world_->CreateObject("c")->AddComponent<ChannelManager>();
    sdk->channel = "000084";
    EXPECT_EQ(channels->GetChannelName(), "000084") << "no map";
    // The second entry is a number, not a string; it must come out as the text "20".
    channels->channel_json = R"({"000084": "Store84", "000020": 20})";
    channels->Init();
    EXPECT_EQ(channels->GetChannelName(), "Store84");
    sdk->channel = "000020";
    EXPECT_EQ(channels->GetChannelName(), "20");
    sdk->channel = "999";
    // An id that the map lacks is returned as it is, the same as with no map.
    EXPECT_EQ(channels->GetChannelName(), "999");
    EXPECT_TRUE(channels->IsChinaChannel());
    EXPECT_FALSE(channels->IsAppStoreChina());
    sdk->channel = "AppStore_China";
    EXPECT_TRUE(channels->IsAppStoreChina());
    // An array is valid JSON but no map of names; Init must drop the earlier map and not keep it.
    channels->channel_json = "[1]";
    channels->Init();
    EXPECT_FALSE(channels->channelNameMap);
}

// The build without a store channel signs in as the device's guest and answers with the SDK's codes.
TEST(LocalChannelSdk, SignsInAsTheDevicesGuest) {
    engine::Platform::SetDeviceUniqueIdentifier("abc");
    engine::LocalChannelSdk sdk;
    std::vector<std::string> codes;
    sdk.SetUserListener(
        [&](const std::string& m) { codes.push_back(engine::ChannelSdk::ParseMessage(m)["code"]); });
    sdk.Init("k", "s", "p", "u");
    sdk.Login();
    EXPECT_TRUE(codes.empty()) << "messages wait for the frame";
    // One Pump delivers both waiting messages in order: 0 from Init, then 2 from Login.
    sdk.Pump();
    EXPECT_EQ(codes, (std::vector<std::string>{"0", "2"}));
    EXPECT_EQ(sdk.GetUserID(), "guest-abc");
    EXPECT_FALSE(sdk.IsFunctionSupported("showToolBar"));
    sdk.CallFuncWithParam("exit");
    sdk.CallFuncWithParam("logout");
    sdk.Pump();
    // Exit answers with 12 and logout with 7, the same codes that the tests above send by hand.
    EXPECT_EQ(codes, (std::vector<std::string>{"0", "2", "12", "7"}));
    EXPECT_FALSE(sdk.IsLogined());
    EXPECT_EQ(sdk.GetUserID(), "");
    engine::Platform::Reset();
}

}  // namespace
