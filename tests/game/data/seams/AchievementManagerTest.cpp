/*
 * Feeds achievement records and progress counters to the manager and checks the stored record, the
 * badge count, platform reports and pop-ups. Loading a record merges it and runs a check, which
 * recounts the badge, reports ids and queues those not seen before; unlocking adds ids whose tier
 * the counter has reached and checks too. A stored false means the reward is still waiting, and
 * the badge counts those. Manager and hooks belong to the current World, so a test that replaces
 * the World calls Hook again before using them.
 */
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game/core/events/Messenger.h"
#include "game/data/seams/AchievementManager.h"
#include "tests/game/data/tables/support/TablesTestSupport.h"

namespace {

using engine::LogKind;

// Player level (JingYFF) tiers 4, 5, 6 at 5, 10, 20; medals (ZhanZYX) one tier, 13, at 100; ids
// 1, 2, 7 and 8 of other kinds.
constexpr const char* kTable = R"({
  "1": {"type": "ZhengFZ", "condition": 1, "reward": 50, "gold": 200},
  "2": {"type": "ZhengFZ", "condition": 5, "reward": 100, "gold": 400},
  "4": {"type": "JingYFF", "condition": 5, "reward": 100, "gold": 200},
  "5": {"type": "JingYFF", "condition": 10, "reward": 200, "gold": 400},
  "6": {"type": "JingYFF", "condition": 20, "reward": 300, "gold": 600},
  "7": {"type": "WanMZY", "condition": 3, "reward": 1, "gold": 1},
  "8": {"type": "KeJDR", "condition": 3, "reward": 1, "gold": 1},
  "13": {"type": "ZhanZYX", "condition": 100, "reward": 1, "gold": 1}
})";

// Replaces the manager's outside services with recorders. The recordings live in the fixture, not
// the World, so they survive a swap of Worlds and have to be cleared by hand.
class AchievementManagerTest : public tables_test::TablesTest {
protected:
    // The table is packaged before the hooks are installed, so nothing from that load is recorded.
    void SetUp() override {
        TablesTest::SetUp();
        Package({{"achievementData", kTable}});
        Hook();
    }
    // Hooks of this World: counters from `counters`, reports and pop-ups recorded.
    void Hook() {
        // A kind without a counter reads as 0, since the map inserts a zero on first access, and
        // so reaches none of its tiers.
        AchievementManager::counter.Install([this](AchievementUnlockType k) { return counters[k]; });
        AchievementManager::reportToPlatform.Install([this](const std::string& id, float percent) {
            reports.push_back(id + "@" + std::to_string(int(percent)));
        });
        // Copies the queue and does not drain it, although it is passed by reference.
        AchievementManager::popNewUnlocked.Install([this](std::deque<std::string>& queue) {
            popped.push_back(std::vector<std::string>(queue.begin(), queue.end()));
        });
        Messenger<int>::AddListener(AchievementEvents::AchievementBadgeUpdated,
                                    ::Callback<int>(this, &AchievementManagerTest::OnBadge));
    }
    void OnBadge(int n) { badges.push_back(n); }
    // Clears the recordings only; counters and the manager's own record stay, so a test can look
    // at the effect of its next call alone.
    void Forget() {
        reports.clear();
        popped.clear();
        badges.clear();
    }
    // Asked for anew on each use, because some tests replace the World under it.
    static AchievementManager& M() { return AchievementManager::inst(); }
    static std::string Id(int i) { return "skirmish.achievement." + std::to_string(i); }

    std::map<AchievementUnlockType, int> counters;
    std::vector<std::string> reports;
    std::vector<std::vector<std::string>> popped;
    std::vector<int> badges;
};

TEST_F(AchievementManagerTest, TheFirstRecordCountsAndReportsButQueuesNothing) {
    M().LoadAchievements(R"({"1":"1","2":"0","7":"0"})");
    EXPECT_EQ(M().AchievementBadge(), 2);
    // The badge is broadcast while counting: 0 at the start, then once for each waiting reward,
    // here ids 2 and 7. Id 1 is already received, so it is reported but not counted.
    EXPECT_EQ(badges, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(reports, (std::vector<std::string>{Id(1) + "@100", Id(2) + "@100", Id(7) + "@100"}));
    EXPECT_TRUE(popped.empty());
    EXPECT_TRUE(M().NewUnlockedAchievementIds().empty());
    ASSERT_TRUE(M().CurrentAchievement());
    // The ids of this first record become the baseline against which later records are compared.
    EXPECT_EQ(*M().CurrentAchievement(), (std::vector<std::string>{"1", "2", "7"}));
}

TEST_F(AchievementManagerTest, LaterRecordsQueueOnlyNewIds) {
    // Each record is merged into a baseline where 2 and 7 wait. Adding 8 makes three, and marking
    // 2 as received leaves one. In the third case 9 waits and 3 does not, yet both pop up, in the
    // record's order. Text that is no JSON, or a JSON array, changes nothing.
    const struct {
        const char* record;
        int badge;
        std::vector<std::vector<std::string>> popped;
    } cases[] = {
        {R"({"8":"0"})", 3, {{"8"}}}, {R"({"2":"1"})", 1, {}}, {R"({"9":"0","3":"1"})", 3, {{"9", "3"}}},
        {"not json", 2, {}},          {R"(["8"])", 2, {}},
    };
    for (const auto& c : cases) {
        // The old World goes before the new one is made, so each case starts from a first record.
        world_.reset();
        world_ = std::make_unique<engine::World>();
        Hook();
        M().LoadAchievements(R"({"1":"1","2":"0","7":"0"})");
        // The baseline load has broadcast and reported already; only the second load is of
        // interest.
        Forget();
        M().LoadAchievements(c.record);
        EXPECT_EQ(M().AchievementBadge(), c.badge) << c.record;
        EXPECT_EQ(popped, c.popped) << c.record;
        EXPECT_EQ(badges.front(), 0) << "a recount starts at 0: " << c.record;
    }
}

TEST_F(AchievementManagerTest, OnlyAZeroValueWaitsForItsReward) {
    // Just the number 0 and the text "0" count as waiting. Even false and "00" read as received,
    // so the test is for that exact value and not for something falsy.
    M().LoadAchievements(R"({"1":0,"2":"0","4":"true","5":1,"6":"1","7":false,"8":"00"})");
    const std::map<std::string, bool> received = {{"1", false}, {"2", false}, {"4", true}, {"5", true},
                                                  {"6", true},  {"7", true},  {"8", true}};
    // For an id in the record, waiting and received are exact opposites, and completed holds for
    // both.
    for (const auto& [id, r] : received) {
        EXPECT_EQ(M().IsAchievementReceived(id), r) << id;
        EXPECT_EQ(M().CanReceivedAchievement(id), !r) << id;
        EXPECT_TRUE(M().IsAchievementCompleted(id)) << id;
    }
    EXPECT_EQ(M().AchievementBadge(), 2);
}

TEST_F(AchievementManagerTest, UnlockingAddsTheReachedTiersOnceInTierOrder) {
    // An empty first record uses up the load that queues nothing, so the unlock below can pop up.
    M().LoadAchievements("{}");
    // 12 reaches the tiers at 5 and 10 but not the one at 20, hence ids 4 and 5.
    counters[AchievementUnlockType::JingYFF] = 12;
    Forget();
    M().UnlockAchievement(AchievementUnlockType::JingYFF);
    EXPECT_EQ(M().Achievements(), (AchievementManager::Record{{"4", false}, {"5", false}}));
    EXPECT_EQ(M().AchievementBadge(), 2);
    EXPECT_EQ(popped, (std::vector<std::vector<std::string>>{{"4", "5"}}));
    Forget();
    M().UnlockAchievement(AchievementUnlockType::JingYFF);
    EXPECT_TRUE(badges.empty()) << "nothing new: no check";
    EXPECT_TRUE(reports.empty());
    M().UnlockAchievement(static_cast<AchievementUnlockType>(0));
    M().UnlockAchievement(static_cast<AchievementUnlockType>(10));
    EXPECT_TRUE(badges.empty()) << "kinds outside 1..9 do nothing";
}

TEST_F(AchievementManagerTest, TiersAreTestedIndependentlyAndEveryKindIsWalked) {
    M().LoadAchievements("{}");
    // Each kind that reached a tier runs a check of its own; a kind short of its tiers adds nothing.
    counters[AchievementUnlockType::ZhengFZ] = 5;
    // Reaching the condition exactly is enough: 100 meets 100, and the 5 above meets both 1 and 5.
    // The 2 below falls short of 3.
    counters[AchievementUnlockType::ZhanZYX] = 100;
    counters[AchievementUnlockType::KeJDR] = 2;
    const int checks = M().Checks();
    M().UnlockAllAchievements();
    EXPECT_EQ(M().Checks(), checks + 1);
    EXPECT_EQ(M().Achievements(), (AchievementManager::Record{{"1", false}, {"2", false}, {"13", false}}));
    EXPECT_EQ(popped, (std::vector<std::vector<std::string>>{{"1", "2"}, {"13"}})) << "one check per kind";
}

TEST_F(AchievementManagerTest, ReceivingMarksOnlyUnlockedIdsAndLeavesTheBadge) {
    M().LoadAchievements(R"({"1":"0","2":"0"})");
    // Id 4 is in the table but not unlocked: the call answers false and does not add it to the
    // record.
    EXPECT_FALSE(M().ReceiveAchievmentReward("4"));
    EXPECT_EQ(M().Achievements().size(), 2u);
    EXPECT_TRUE(M().ReceiveAchievmentReward("1"));
    EXPECT_TRUE(M().IsAchievementReceived("1"));
    // Receiving changes the record alone; the badge stays at 2 until ReduceAchievementBadge
    // recounts it.
    EXPECT_EQ(M().AchievementBadge(), 2);
    Forget();
    M().ReduceAchievementBadge();
    M().ReduceAchievementBadge();
    // This recount sends just the final number, without the steps from 0 that a check broadcasts.
    EXPECT_EQ(badges, (std::vector<int>{1, 1})) << "a recount, broadcast even when unchanged";
}

TEST_F(AchievementManagerTest, AnIdWithoutAPlatformEntryIsLoggedAndTheCheckGoesOn) {
    M().LoadAchievements(R"({"1":"0","x":"0","99":"0","4":"0"})");
    EXPECT_EQ(Logged(LogKind::Error, "ReportAchievement error ! id = x"), 1);
    EXPECT_EQ(Logged(LogKind::Error, "ReportAchievement error ! id = 99"), 1);
    EXPECT_EQ(reports, (std::vector<std::string>{Id(1) + "@100", Id(4) + "@100"}));
    // Ids that could not be reported still count as waiting rewards.
    EXPECT_EQ(M().AchievementBadge(), 4);
    // A service that throws is caught the same way.
    AchievementManager::reportToPlatform.Install(
        [](const std::string&, float) { throw std::runtime_error("down"); });
    // The exception does not reach the caller; it ends up in the same log line as a missing id.
    M().ReportAchievement("1");
    EXPECT_EQ(Logged(LogKind::Error, "ReportAchievement error ! id = 1"), 1);
}

TEST_F(AchievementManagerTest, AfterAClearEveryIdOfTheNextRecordIsNew) {
    M().LoadAchievements(R"({"1":"0"})");
    // Clear empties the baseline but does not unset it. The next load is therefore no first
    // record, and all its ids pop up, even the already received 1.
    M().Clear();
    EXPECT_TRUE(M().Achievements().empty());
    EXPECT_EQ(M().AchievementBadge(), 1) << "the badge waits for the next check";
    ASSERT_TRUE(M().CurrentAchievement());
    EXPECT_TRUE(M().CurrentAchievement()->empty());
    M().LoadAchievements(R"({"1":"1","2":"0","7":"0"})");
    EXPECT_EQ(popped, (std::vector<std::vector<std::string>>{{"1", "2", "7"}}));
}

TEST_F(AchievementManagerTest, TheStoreBuildChoosesThePlatformList) {
    const struct {
        const char* platform;
        bool china;
        const char* list;
    } cases[] = {
        {"GooglePlay", false, "google"}, {"Amazon", true, "google"},  {"AppStore", true, "china"},
        {"AppStore", false, "other"},    {"Official", true, "other"}, {"China", false, "other"},
    };
    for (const auto& c : cases) {
        world_.reset();
        world_ = std::make_unique<engine::World>();
        const auto settings = dir_ / (std::string(c.platform) + ".json");
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before AssetPath names it.
        std::ofstream(settings) << R"({"currentPlatform": ")" << c.platform
                                << R"(", "platformConfigs": [{"platform": "Official"}]})";
        GameConfigManager::AssetPath(settings.string());
        Hook();
        AchievementManager::isAppStoreChina.Install([&] { return c.china; });
        // The lists are indexed by achievement id, so slot 0 is filler and id "1" picks the second
        // entry. Each list holds a different word, and the report shows which one was used.
        M().achievementIds_GooglePlay = {"", "google"};
        M().achievementIds_AppStoreChina = {"", "china"};
        M().achievementIds_Other = {"", "other"};
        M().ReportAchievement("1");
        // Google Play and Amazon share a list whatever the China answer is; that answer matters
        // only for the App Store.
        EXPECT_EQ(reports, (std::vector<std::string>{std::string(c.list) + "@100"})) << c.platform << c.china;
        reports.clear();
    }
}

}  // namespace
