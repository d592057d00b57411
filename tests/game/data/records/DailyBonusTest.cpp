// The daily bonus: reading the record, whether a bonus is due at a main-menu start, collecting it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/json/KVJsonHelper.h"
#include "game/core/time/TimeManager.h"
#include "game/data/records/BonusRecords.h"
#include "game/data/records/UserProfile.h"
#include "game/data/script/LuaScriptMgr.h"
#include "tests/game/data/records/RecordsTestSupport.h"

namespace {

using records_test::RecordsTest;

// 2026-12-28 00:00:00 UTC.
constexpr double kMidnight = 1798416000;

class DailyBonus : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // The seed and the level show in the amount: seed 3 at level 2 gives 302.
        tables_test::Tables tables = records_test::kTables;
        tables.push_back({"luaScript_main.lua", "function CalcRandomDailyGold(s, l) return s * 100 + l end"});
        Formula(tables);
        bonus = &BonusRecordMgr::Inst();
    }
    // A later package reloads nothing by itself.
    void Formula(const tables_test::Tables& tables) {
        Package(tables);
        LuaScriptMgr::ManualReload();
    }
    void Now(double seconds) { TimeManager::inst()->ResetServerTime(seconds * 1000); }
    BonusRecordMgr* bonus = nullptr;
};

TEST_F(DailyBonus, TheRecordDecidesWhetherAMainMenuStartFindsABonus) {
    struct Row {
        const char* name;
        std::string record;
        double now;
        bool due;
        int seed;  // the seed the amount is made from
        int count;
    };
    const std::string today = std::to_string(kMidnight + 3600);
    const Row rows[] = {
        {"never collected", R"({"DailyBonus": {"time": 0, "cnt": 0, "seed": 3}})", kMidnight, true, 3, 0},
        {"collected earlier today", R"({"DailyBonus": {"time": )" + today + R"(, "cnt": 4, "seed": 2}})",
         kMidnight + 86399, false, 2, 4},
        {"collected a second before 00:00 UTC",
         R"({"DailyBonus": {"time": 1798415999, "cnt": 1, "seed": 1}})", kMidnight, true, 1, 1},
        {"time as a text of digits",
         R"({"DailyBonus": {"time": ")" + today + R"(", "cnt": "2", "seed": "4"}})", kMidnight + 7200, false,
         4, 2},
        {"a seed that is no number", R"({"DailyBonus": {"time": 5, "cnt": 1, "seed": "x7"}})", kMidnight,
         true, 0, 1},
        // Without a record the time and count reset and the seed stays as the last record left it.
        {"no daily-bonus member", R"({"Toturial": []})", kMidnight, true, 6, 0},
        {"empty text", "", kMidnight, true, 6, 0},
        {"no JSON", "{oops", kMidnight, true, 6, 0},
    };
    UserProfile::inst().Exp(100);  // level 2
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        bonus->LoadDailyRecordData(R"({"DailyBonus": {"time": 0, "cnt": 9, "seed": 6}})");
        bonus->LoadDailyRecordData(r.record);
        Now(r.now);
        EXPECT_EQ(bonus->GenerateDailyBonus(), r.due);
        EXPECT_EQ(bonus->HasDailyBonus(), r.due);
        EXPECT_EQ(bonus->GetDailyGoldAmount(), r.due ? r.seed * 100 + 2 : 0);
        EXPECT_EQ(bonus->ReceiveCnt(), r.count);
    }
    // A record read later leaves the pending bonus to the next start.
    bonus->LoadDailyRecordData(R"({"DailyBonus": {"time": )" + std::to_string(kMidnight) + "}}");
    EXPECT_TRUE(bonus->HasDailyBonus());
    EXPECT_FALSE(bonus->GenerateDailyBonus());
}

TEST_F(DailyBonus, CollectingAddsTheGoldFirstThenTellsTheServerOnce) {
    UserProfile::inst().Gold(1000);
    UserProfile::inst().Exp(0);  // level 1
    bonus->LoadDailyRecordData(R"({"DailyBonus": {"time": 0, "cnt": 2, "seed": 1}})");
    Now(kMidnight + 600);
    ASSERT_TRUE(bonus->GenerateDailyBonus());
    int goldWhenSent = 0;
    RequestFront::sender.Install([&](const std::string& m, const Json& v, bool mask) {
        sent.push_back({m, v, mask});
        goldWhenSent = UserProfile::inst().Gold();
    });
    bonus->ReceiveDailyBonus();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "ReceiveDailyBonus");
    EXPECT_TRUE(sent[0].withMask);
    EXPECT_EQ(sent[0].values, Json::array({R"({"Gold":"101"})"}));
    EXPECT_EQ(goldWhenSent, 1101);
    EXPECT_EQ(bonus->ReceiveCnt(), 3);
    EXPECT_EQ(bonus->Time(), kMidnight + 600);
    EXPECT_FALSE(bonus->HasDailyBonus());
    EXPECT_FALSE(bonus->GenerateDailyBonus());  // the same day

    // A second collection finds nothing: an error, no gold, no request.
    TakeErrors();
    bonus->ReceiveDailyBonus();
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"No bonus can be recieve!!!"});
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(UserProfile::inst().Gold(), 1101);
    // The next UTC day makes one due again.
    Now(kMidnight + 86400);
    EXPECT_TRUE(bonus->GenerateDailyBonus());
}

TEST_F(DailyBonus, GoldTheProfileRefusesIsNotAddedButTheRequestGoesAllTheSame) {
    tables_test::Tables tables = records_test::kTables;
    tables.push_back({"luaScript_main.lua", "function CalcRandomDailyGold(s, l) return -5000 end"});
    Formula(tables);
    UserProfile::inst().Gold(100);
    Now(kMidnight);
    ASSERT_TRUE(bonus->GenerateDailyBonus());
    bonus->ReceiveDailyBonus();
    EXPECT_EQ(UserProfile::inst().Gold(), 100);
    ASSERT_EQ(Methods(), std::vector<std::string>{"ReceiveDailyBonus"});
    EXPECT_EQ(sent[0].values, Json::array({R"({"Gold":"-5000"})"}));
    EXPECT_EQ((BonusItem{BonusType::Gold, 150}).ToString(), "[BonusItem: bonusType=Gold, num=150]");
}

}  // namespace
