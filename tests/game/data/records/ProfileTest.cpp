/*
 * Checks the player's profile: the level that follows from experience, what a rise sets off, the
 * limits on gold, the alias record and the signed debug scripts. Writing the experience sets the
 * level; once the profile has been imported, a rise also sends a request, opens a page after a
 * delay and announces newly unlocked units. The fixture listens for the unlock and gold messages,
 * while requests and shown pages are recorded by the support code. Tests about rises start from
 * Imported(), because before an import no change counts as one.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/script/LuaHost.h"
#include "game/core/time/TimeEx.h"
#include "game/data/records/UnitRecords.h"
#include "game/data/records/UserProfile.h"
#include "game/data/script/LuaScriptMgr.h"
#include "game/data/seams/PageController.h"
#include "game/data/settings/GameConfigManager.h"
#include "tests/game/data/records/RecordsTestSupport.h"
#include "tests/support/ScriptSigningKeys.h"

namespace {

using records_test::RecordsTest;
using Codes = std::vector<std::string>;

class Profile : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        Messenger<Codes>::AddListener("MSG_UnlockNewUinit", Messenger<Codes>::Handler([this](const Codes& c) {
                                          // Keeps one list for each message, so three codes in one
                                          // message differ from three messages.
                                          unlocked.push_back(c);
                                      }));
        Messenger<>::AddListener("GoldUpdated", Messenger<>::Handler([this] { ++goldEvents; }));
    }
    // The experience is set before the import is declared, so the starting level is the base and
    // not itself a rise.
    UserProfile& Imported(int exp) {
        auto& p = UserProfile::inst();
        p.Exp(exp);
        p.ProfileImported();
        return p;
    }
    std::vector<Codes> unlocked;
    int goldEvents = 0;
};

TEST_F(Profile, AFreshProfileAndTheFirstImportNeverCountAsARise) {
    auto& p = UserProfile::inst();
    EXPECT_EQ(p.UserAlias(), "KV001");
    EXPECT_EQ(p.Gold(), 0);
    // A new profile is at level 0 until its experience is first written; even 0 experience then
    // gives level 1.
    EXPECT_EQ(p.Level(), 0);
    p.Exp(150);  // not yet imported
    EXPECT_EQ(p.Level(), 2);
    p.ProfileImported();
    // Without this, the step from 150 to 300 experience would be a rise from level 2 to 3 and send
    // a request.
    p.Clear();  // a new sign-in: the next import is a first one again
    p.Exp(300);
    EXPECT_EQ(p.Level(), 3);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(unlocked.empty());
    // Longer than the delay of the page, so one started by mistake would be visible by now.
    Frames(40);
    EXPECT_TRUE(PageController::shown->empty());
}

TEST_F(Profile, ARiseSendsOneRequestOpensThePageAfterARealSecondAndAnnouncesNewUnits) {
    auto& p = Imported(0);
    TimeEx::PauseTime();  // the page delay counts real time
    p.Exp(5000);          // level 1 -> 3 at once, capped at the top level's least experience
    EXPECT_EQ(p.Exp(), 300);
    EXPECT_EQ(p.Level(), 3);
    // One request for the whole jump, carrying the level reached, and not one for each level
    // passed.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "PlayerUpgradeByExpAdd");
    EXPECT_EQ(sent[0].values, Json::array({3}));
    ASSERT_EQ(unlocked.size(), 1u);
    EXPECT_EQ(unlocked[0], (Codes{"E2", "T1", "S1"}));  // army first, then weapons, by Ord
    // The page is still missing after 27 frames and there after 33, which brackets the one-second
    // delay with some room on both sides.
    Frames(27);
    EXPECT_TRUE(PageController::shown->empty());
    Frames(6);
    ASSERT_EQ(PageController::shown->size(), 1u);
    EXPECT_EQ((*PageController::shown)[0].pageName, "UpgradeEffect_Page");

    p.Exp(100);  // a fall: nothing but the level
    EXPECT_EQ(p.Level(), 2);
    // One short of the 300 that level 3 needs.
    p.Exp(299);  // no rise
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(unlocked.size(), 1u);
}

TEST_F(Profile, ARiseThatUnlocksNothingStillSendsAndOpensThePage) {
    // The units that level 2 would announce are already owned. T1 in the test above came with
    // level 3, which 100 experience does not reach.
    UnitRecordMgr::inst().LoadPurchasedUnits(R"(["E2","S1"])");
    auto& p = Imported(0);
    p.Exp(100);
    EXPECT_EQ(Methods(), (std::vector<std::string>{"PlayerUpgradeByExpAdd"}));
    EXPECT_TRUE(unlocked.empty());
    Frames(31);
    EXPECT_EQ(PageController::shown->size(), 1u);
}

TEST_F(Profile, AddGoldStaysWithinZeroAndTheIntRange) {
    struct Case {
        int start, add;
        bool ok;
        int gold;
    };
    // A sum below 0 or above INT_MAX is refused as a whole: the balance stays and no event is
    // sent. INT_MAX + 1 does not fit an int, so the limit has to be found without overflowing.
    const Case cases[] = {
        {50, -50, true, 0},
        {50, -51, false, 50},
        {0, INT_MAX, true, INT_MAX},
        {INT_MAX, 1, false, INT_MAX},
        {INT_MAX, INT_MAX, false, INT_MAX},
        {10, INT_MIN, false, 10},
        {5, 7, true, 12},
    };
    auto& p = UserProfile::inst();
    for (const auto& c : cases) {
        p.Gold(c.start);
        // Counted only after the start value is set, since that write sends an event of its own.
        const int events = goldEvents;
        EXPECT_EQ(p.AddGold(c.add), c.ok) << c.start << " + " << c.add;
        EXPECT_EQ(p.Gold(), c.gold) << c.start << " + " << c.add;
        EXPECT_EQ(goldEvents - events, c.ok ? 1 : 0);
    }
    const int events = goldEvents;
    // Writing the same amount still sends the event.
    p.Gold(p.Gold());
    EXPECT_EQ(goldEvents, events + 1);
    p.Gold(1234567);
    EXPECT_EQ(p.GetFormatGold(), "1,234,567");
}

TEST_F(Profile, AliasRecordFlagsAndSocialId) {
    auto& alias = UserAliasRecordMgr::inst();
    // A missing member and a text that is no JSON both leave the change open; of these rows only a
    // stored 1 closes it.
    const std::pair<const char*, bool> texts[] = {{R"({"changed": 0})", true},
                                                  {R"({"changed": 1})", false},
                                                  {"not json", true},
                                                  {R"({"other": 3})", true}};
    for (auto [text, can] : texts) {
        alias.LoadRecord(text);
        EXPECT_EQ(alias.CanUserAliasChange(), can) << text;
    }
    alias.SetUserAliasChanged();
    EXPECT_FALSE(alias.CanUserAliasChange());
    // Unlike text that is no JSON, a member of the wrong type throws, and changeTime is 0
    // afterwards.
    EXPECT_THROW(alias.LoadRecord(R"({"changed": "x"})"), std::exception);
    EXPECT_EQ(alias.changeTime, 0);

    auto& p = UserProfile::inst();
    p.GooglePlayId("gp");
    p.GameCenterId("gc");
    EXPECT_EQ(p.SocialUserId(), "");  // the test settings are Official
    p.ADShow(1);
    EXPECT_TRUE(p.IsADShow());
    EXPECT_FALSE(p.IsLinked());
}

TEST_F(Profile, LuaDebugRunsOnlyAVerifiedScript) {
    const std::string key = GameConfigManager::Config()->luaDebugKey;
    auto& p = UserProfile::inst();
    // Adds one at each run, so the counter shows how many of the scripts below were really
    // executed.
    const std::string script = "luaDebugRan = (luaDebugRan or 0) + 1";
    engine::LuaHost::Instance().Run("luaDebugRan = nil", "t");           // the interpreter outlives the World
    p.LuaDebug(script);                                                  // unsigned
    p.LuaDebug(LuaScriptMgr::Sign(script, script_keys::kOtherPrivate));  // wrong key
    std::string tampered = LuaScriptMgr::Sign(script, script_keys::kPrivate);
    // Changed after signing, so the signature no longer fits the text.
    tampered.back() = '2';
    p.LuaDebug(tampered);
    // Reads the counter through a Lua function defined just below, which must exist before the
    // first call; a missing function also gives 0.
    auto ran = [] {
        auto f = engine::LuaHost::Instance().Global<int()>("luaDebugCount");
        return f ? f() : 0;
    };
    engine::LuaHost::Instance().Run("function luaDebugCount() return luaDebugRan or 0 end", "t");
    // The configured key has to match the signing key, or the refusals would say nothing about
    // signatures.
    ASSERT_EQ(key, script_keys::kPublic);
    EXPECT_EQ(ran(), 0);
    p.LuaDebug(LuaScriptMgr::Sign(script, script_keys::kPrivate));
    // Exactly 1: the valid script ran once and none of the refused ones ran late.
    EXPECT_EQ(ran(), 1);
}

}  // namespace
