/*
 * Calls the client's local request handlers by method name and checks what they do to the profile,
 * which events they send and whether the request is stored. In these tests Client::Request returns
 * true when the request was accepted and stored, and false when it was dropped. Messenger keeps
 * its listeners in static lists, so the fixture adds its handlers in SetUp and must take the same
 * handler objects out again in TearDown.
 */
#include <gtest/gtest.h>

#include "game/core/events/Messenger.h"
#include "game/core/time/TimeManager.h"
#include "game/data/records/ProfileEvents.h"
#include "game/data/records/UserProfile.h"
#include "game/data/seams/AchievementManager.h"
#include "game/online/client/Client.h"
#include "tests/game/data/records/RecordsTestSupport.h"

namespace {

class LocalHandlersTest : public records_test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        Client::Install();
        world_->CreateObject("TimeManager")->AddComponent<TimeManager>()->ResetServerTime(1700000000000.0);
        // The list is static and still holds what the previous test recorded.
        events.clear();
        Messenger<>::AddListener(ProfileEvents::PlayerChangeAlias, onAlias);
        Messenger<>::AddListener(ProfileEvents::UserProfileUpdate, onUpdate);
    }
    void TearDown() override {
        // A handler left behind would record events twice in the next test, once for each
        // registration.
        Messenger<>::RemoveListener(ProfileEvents::PlayerChangeAlias, onAlias);
        Messenger<>::RemoveListener(ProfileEvents::UserProfileUpdate, onUpdate);
        RecordsTest::TearDown();
    }
    static inline std::vector<std::string> events;
    // The lambda captures nothing; it can reach events only because that list is static.
    static inline const Messenger<>::Handler onAlias = [] { events.push_back("PlayerChangeAlias"); };
    static inline const Messenger<>::Handler onUpdate = [] { events.push_back("MSG_UserProfileUpdate"); };
};

TEST_F(LocalHandlersTest, RenamesApplyOnTheDeviceAndARenameToTheSameAliasIsDropped) {
    auto& profile = UserProfile::inst();
    auto& aliases = UserAliasRecordMgr::inst();
    struct Case {
        const char* method;
        Json args;
        bool queued;
        std::vector<std::string> events;
        int changes;  // counted alias changes afterwards
    };
    // The rows run in order and build on each other: KV001 becomes Ann, then Bob, then Cy. A
    // second argument of 1 counts as a change of alias and 0 does not. ChangeAliasAuto is not
    // counted either and sends only the profile update.
    const Case cases[] = {
        {"NewChangeAlias", Json::array({"KV001", 1}), false, {}, 0},  // the alias it has
        {"NewChangeAlias", Json::array({"Ann", 0}), true, {"PlayerChangeAlias", "MSG_UserProfileUpdate"}, 0},
        {"NewChangeAlias", Json::array({"Bob", 1}), true, {"PlayerChangeAlias", "MSG_UserProfileUpdate"}, 1},
        {"ChangeAliasAuto", Json::array({"Cy"}), true, {"MSG_UserProfileUpdate"}, 1},
    };
    size_t stored = 0;
    for (const auto& c : cases) {
        events.clear();
        EXPECT_EQ(Client::Request(c.method, c.args), c.queued) << c.args;
        EXPECT_EQ(events, c.events) << c.args;
        EXPECT_EQ(aliases.changeTime, c.changes) << c.args;
        // An accepted row adds 1, so the expected size of the store runs 0, 1, 2, 3.
        stored += c.queued;
        EXPECT_EQ(Client::StoredRequests().size(), stored) << c.args;
    }
    EXPECT_EQ(profile.UserAlias(), "Cy");
    // The dropped first row left no trace, so the rename to Ann is at the front, with the server
    // time after its own arguments.
    EXPECT_EQ(Client::StoredRequests()[0].text,
              R"({"method":"NewChangeAlias","params":["Ann",0,1700000000000]})");
}

TEST_F(LocalHandlersTest, LevelUpGoldIsThatOfTheLevelGivenAndUnitChangesRecheckAchievements) {
    // The gold follows the level passed in, not the player's own Exp, which is untouched here:
    // level 3 gives 300.
    EXPECT_TRUE(Client::Request("PlayerUpgradeByExpAdd", Json::array({3})));
    EXPECT_EQ(UserProfile::inst().Gold(), 300);
    // Taken as a base, since achievements may have been checked before. The two unit requests
    // below must add one check each.
    const int checks = AchievementManager::inst().Checks();
    EXPECT_TRUE(Client::Request("UpgradeUnitLevel", Json::array({"E1"})));
    EXPECT_TRUE(Client::Request("AdvUnlockUnit", Json::array({"T1"})));
    EXPECT_EQ(AchievementManager::inst().Checks(), checks + 2);
    for (const char* accepted : {"PurchaseProps", "ResetDareModePeriod", "HandleToturialStageData"})
        EXPECT_TRUE(Client::RequestWithoutMask(accepted, Json::array({1}))) << accepted;
    // One level rise, two unit changes and the three requests of the loop make six.
    EXPECT_EQ(Client::StoredRequests().size(), 6u);
}

}  // namespace
