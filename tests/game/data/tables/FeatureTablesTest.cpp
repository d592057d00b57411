/*
 * Packages small JSON or CSV tables and checks what the prop, PVP robot and activity window
 * managers make of them, good rows and broken ones alike. In a test the first Package already
 * loads the managers; after a later one ManualReload has to run before the new text counts, and a
 * reference from Inst() stays usable across it. Robot draws use one shared random stream, so the
 * tests that measure them seed it first. The window tests pin the server clock and the zone offset
 * instead.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <set>

#include "engine/base/Random.h"
#include "engine/script/LuaHost.h"
#include "game/core/time/TimeManager.h"
#include "game/data/tables/ActivityModeLimitDataMgr.h"
#include "game/data/tables/PropDataMgr.h"
#include "game/data/tables/PvpRobotDataMgr.h"
#include "tests/game/data/tables/support/TablesTestSupport.h"

namespace {

using engine::LogKind;
using tables_test::TablesTest;

class PropTables : public TablesTest {};

TEST_F(PropTables, PropsByCodeInTableOrder) {
    // The list keeps the table's order, P2 before P1, and does not sort by code. P3 has an unknown
    // BuffType and P4 has None, and neither gets into the list.
    Package({{"propData", R"({"P2": {"BuffType": "AtkSpeedAdd", "BuffVal": "0.1", "Count": 5, "Price": 700},
                              "P1": {"BuffType": "AddNormalAtk"},
                              "P3": {"BuffType": "Boost"}, "P4": {"BuffType": "None"}})"}});
    auto& mgr = PropDataMgr::Inst();
    EXPECT_EQ(mgr.GetAllProp(), (std::vector<std::string>{"P2", "P1"}));
    auto p2 = mgr.GetPropEffect("P2");
    EXPECT_EQ(p2->effectType, PropEffectType::AtkSpeedAdd);
    EXPECT_EQ(p2->effectValue, 0.1f);
    EXPECT_EQ(p2->effectPrice, 700);
    EXPECT_EQ(mgr.GetCount("P2"), 5);
    EXPECT_EQ(mgr.GetCount("P1"), 0);
    EXPECT_EQ(Logged(LogKind::Error, "propData: row P3: BuffType: \"Boost\" names no member"), 1);
    EXPECT_EQ(mgr.GetPropEffect("P9"), nullptr);
    EXPECT_EQ(mgr.GetCount("P9"), 0);
    EXPECT_EQ(Logged(LogKind::Error, "P9 配置不存在!"), 2);
}

class RobotTables : public TablesTest {
protected:
    // The row key is the area number. Area 3 lies within lowArea..highArea of both band 2 and band
    // 3, while areas 1 and 2 have one supplier each. Band 3 omits its robot ranges and has an
    // empty robotLv, so a robot from it can be told by its empty aiLevID.
    static constexpr const char* kBands = R"({
        "1": {"lowMedal": 0, "highMedal": 99, "lowLv": 7, "highLv": 7, "lowArea": 1, "highArea": 1,
              "lowRobotMedal": 10, "highRobotMedal": 10, "robotLv": "PVP1"},
        "2": {"lowMedal": 100, "highMedal": 499, "lowLv": 5, "highLv": 2, "lowArea": 2, "highArea": 3,
              "lowRobotMedal": 300, "highRobotMedal": 200, "robotLv": "PVP2,PVP3"},
        "3": {"lowMedal": 500, "highMedal": 900, "lowArea": 3, "highArea": 3, "robotLv": ""}})";
};

TEST_F(RobotTables, MedalsFindTheirAreaWithinTheBands) {
    Package({{"pvpRobot", kBands}});
    auto& mgr = PvpRobotDataMgr::Inst();
    EXPECT_EQ(mgr.MaxMedal(), 900);
    // Medals outside the table take the area at its nearer end: -20 gives 1 and 100000 gives 3.
    // GetRobotParaWithMedal does not clamp, so 950 finds no band further down.
    const std::pair<int, int> areas[] = {{-20, 1}, {0, 1}, {99, 1}, {100, 2}, {700, 3}, {100000, 3}};
    for (auto [medal, area] : areas) EXPECT_EQ(mgr.GetMedalArea(medal), area) << medal;
    EXPECT_EQ(mgr.GetPvpRobotParam(2)->robotLv, (std::vector<std::string>{"PVP2", "PVP3"}));
    EXPECT_EQ(mgr.GetPvpRobotParam(9), nullptr);
    EXPECT_EQ(mgr.GetRobotParaWithMedal(950), nullptr);
    EXPECT_EQ(mgr.GetPvpRobotParam(3)->GetLevID(), "");  // one empty id, not "1"
    EXPECT_EQ(PvpRobotParam().GetLevID(), "1");
    EXPECT_EQ(mgr.GetMatchRobotNum(), 8);
    EXPECT_EQ(
        mgr.GetPvpRobotParam(1)->ToString(),
        "[PvpRobotParam: curArea=1, lowMedal=0, highMedal=99, lowLv=7, highLv=7, lowArea=1, highArea=1, "
        "lowRobotMedal=10, highRobotMedal=10, robotLv=[\"PVP1\"]]");
}

TEST_F(RobotTables, RobotListsDrawFromTheBandsThatSupplyTheArea) {
    Package({{"pvpRobot", kBands}, {"robotName.csv", "Ace,Bolt\nCobra,\n,Dune\n"}});
    auto& mgr = PvpRobotDataMgr::Inst();
    // Names are gathered column by column and blank cells are skipped: first Ace and Cobra, then
    // Bolt and Dune.
    EXPECT_EQ(mgr.RobotNames(), (std::vector<std::string>{"Ace", "Cobra", "Bolt", "Dune"}));
    engine::Random::InitState(3);
    for (const auto& robot : mgr.MatchRandomRobot(50)) {
        EXPECT_EQ(robot.level, 7);
        EXPECT_EQ(robot.medal, 10);
        EXPECT_EQ(robot.aiLevID, "PVP1");
    }
    // Area 3 is supplied by bands 2 and 3; band 2's ranges are reversed and get swapped.
    std::set<std::string> ids;
    for (const auto& robot : mgr.MatchRandomRobot(700)) {
        ids.insert(robot.aiLevID);
        if (robot.aiLevID.empty()) continue;
        EXPECT_TRUE(robot.level >= 2 && robot.level <= 5) << robot.level;
        EXPECT_TRUE(robot.medal >= 200 && robot.medal <= 300) << robot.medal;
    }
    EXPECT_GT(Logged(LogKind::Warning, "pvpRobot level: range 5 .. 2 is reversed"), 0);
    EXPECT_EQ(mgr.MatchRandomRobot(50).size(), 8u);
    EXPECT_TRUE(ids.count("PVP2") || ids.count("PVP3"));

    // Medal 0 falls in area 1, the row's own key, but this band supplies areas 5 to 6. With no
    // supplier the list comes back empty.
    Package({{"pvpRobot",
              R"({"1": {"lowMedal": 0, "highMedal": 10, "lowArea": 5, "highArea": 6, "robotLv": "A"}})"}});
    PvpRobotDataMgr::ManualReload();
    EXPECT_TRUE(mgr.MatchRandomRobot(0).empty());
}

// Draws of Range(0, n) a fresh stream of `seed` needs before `next` comes out as the next draw.
int DrawsBefore(std::uint32_t seed, int next) {
    // Replays the stream from its start, so `next` must have been drawn with the same bounds as
    // here. This leaves the stream moved on, and a caller that needs a known state has to seed
    // again.
    engine::Random::InitState(seed);
    for (int draws = 0; draws < 100; ++draws)
        if (engine::Random::Range(0, 1 << 30) == next) return draws;
    return -1;
}

// With a single name in the file a redraw can find nothing else, so a recent name uses up the full
// allowance: 1 first draw plus 7 redraws makes 8, and then the name is returned all the same.
TEST_F(RobotTables, ARecentNameIsDrawnAgainAtMostSevenTimes) {
    Package({{"robotName.csv", "Solo\n"}});
    auto& mgr = PvpRobotDataMgr::Inst();
    // Counts the draws inside call(): seed, run it, take one more draw and look up that value's
    // position in a fresh stream. If call() drew once, the extra draw is the stream's second
    // value, found at position 1.
    auto drawsFor = [&](auto call) {
        engine::Random::InitState(5);
        call();
        return DrawsBefore(5, engine::Random::Range(0, 1 << 30));
    };
    // Before any list no name is recent.
    EXPECT_EQ(drawsFor([&] { mgr.GetRandomRobotName2(); }), 1);
    mgr.MatchRandomRobot(0);  // no bands: only counts the list
    EXPECT_EQ(drawsFor([&] { EXPECT_EQ(mgr.GetRandomRobotName2(), "Solo"); }), 1);
    EXPECT_EQ(drawsFor([&] { EXPECT_EQ(mgr.GetRandomRobotName2(), "Solo"); }), 8);
    // Handed out three lists ago: still recent; four lists ago: no longer.
    for (int i = 0; i < 3; ++i) mgr.MatchRandomRobot(0);
    EXPECT_EQ(drawsFor([&] { mgr.GetRandomRobotName2(); }), 8);
    // The call just above handed Solo out again, so its age counts from there and four more lists
    // are needed.
    for (int i = 0; i < 4; ++i) mgr.MatchRandomRobot(0);
    EXPECT_EQ(drawsFor([&] { mgr.GetRandomRobotName2(); }), 1);
    // The older draw avoids the last eight indexes in the same way.
    EXPECT_EQ(drawsFor([&] { EXPECT_EQ(mgr.GetRandomRobotName(), "Solo"); }), 1);
    EXPECT_EQ(drawsFor([&] { mgr.GetRandomRobotName(); }), 8);

    Package({{"robotName.csv", ""}});
    PvpRobotDataMgr::ManualReload();
    EXPECT_EQ(mgr.GetRandomRobotName2(), "");
    EXPECT_EQ(mgr.GetRandomRobotName(), "");
}

TEST_F(RobotTables, MalformedBandsEndTheLoad) {
    Package({{"pvpRobot", R"({"1": {"highMedal": 50, "robotLv": "A"}, "x": {"robotLv": "B"}, "3": {}})"}});
    EXPECT_EQ(Logged(LogKind::Error, "pvpRobot: row x: key \"x\" is not a decimal integer"), 1);
    Package({{"pvpRobot", R"({"1": {"highMedal": 50, "robotLv": "A"}, "3": {"highMedal": 70}})"}});
    PvpRobotDataMgr::ManualReload();
    EXPECT_EQ(Logged(LogKind::Error, "pvpRobot: row 3: \"robotLv\" is missing"), 1);
    // Row 3 is dropped whole: its highMedal of 70 was readable, yet the maximum stays at row 1's
    // 50.
    EXPECT_EQ(PvpRobotDataMgr::Inst().MaxMedal(), 50);
}

// 2024-01-01 is a Monday.
constexpr double kMonday = 1704067200;

// Pins the clock so that window offsets, counted in seconds from Monday 00:00, can be checked to
// the second. The zone offset reader returns 0, which keeps the machine's own zone out of the
// results.
class DareWindows : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        clock = world_->CreateObject("TimeManager")->AddComponent<TimeManager>();
        TimeManager::SetZoneOffsetReader([] { return 0.0; });
    }
    void TearDown() override {
        TimeManager::SetZoneOffsetReader(nullptr);
        TablesTest::TearDown();
    }
    void At(double secondsAfterMonday) { clock->ResetServerTime((kMonday + secondsAfterMonday) * 1000); }
    // Splits offsets in seconds into days, hours and minutes; 15000 becomes 0, 4 and 10. Seconds
    // below a full minute are lost, so a close of 100 is written as 1 minute. Minutes go in as
    // text and the others as numbers, so both forms get read.
    static std::string Window(int open, int close) {
        auto t = [](int s) {
            return "{\"days\": " + std::to_string(s / 86400) +
                   ", \"hours\": " + std::to_string(s % 86400 / 3600) + ", \"minutes\": \"" +
                   std::to_string(s % 3600 / 60) + "\"}";
        };
        return "{\"open\": " + t(open) + ", \"close\": " + t(close) + "}";
    }
    TimeManager* clock = nullptr;
};

TEST_F(DareWindows, AWindowIsOpenFromItsOpeningToItsClosingSecond) {
    Package({{"activityModeLimit", "{\"dare\": {\"limit\": {\"1\": " + Window(36000, 43200) + "}}}"}});
    auto& mgr = ActivityModeLimitDataMgr::Inst();
    ASSERT_EQ(mgr.DareOpenLimitInfoList().size(), 1u);
    EXPECT_EQ(mgr.DareOpenLimitInfoList()[0].ToString(),
              "[ModeOpenLimitInfo: id=1, openOffset=36000, closeOffset=43200]");
    // index is the open window's place in the list, or -1. rest is the seconds until it closes or,
    // with none open, until the next opening, going round the week of 604800 seconds: at 46800 the
    // opening at 36000 is 10800 past.
    struct Case {
        double at;
        int index, rest;
    };
    const Case cases[] = {
        {39600, 0, 3600},             // Monday 11:00
        {32400, -1, 3600},            // Monday 09:00
        {46800, -1, 604800 - 10800},  // Monday 13:00: next Monday 10:00
        {36000, 0, 7200},             // the opening second
        {43200, 0, 0},                // the closing second: open, nothing left
        {43201, -1, 604800 - 7201},   // a second later
    };
    for (const Case& c : cases) {
        At(c.at);
        int rest = -7;
        EXPECT_EQ(mgr.CalcOpenTimeOffset_Dare(rest), c.index) << c.at;
        EXPECT_EQ(rest, c.rest) << c.at;
    }
}

TEST_F(DareWindows, WhenNoneIsOpenTheShortestWaitCounts) {
    Package({{"activityModeLimit", "{\"dare\": {\"limit\": {\"3\": " + Window(15000, 16200) +
                                       ", \"4\": " + Window(12000, 13200) + "}}}"}});
    // Window 3 is 5000 seconds away and window 4 is 2000, so the wait is 2000. At 12500 window 4
    // has 13200 - 12500 = 700 left, and index 1 is its place in the list, not its id.
    At(10000);
    int rest = 0;
    EXPECT_EQ(ActivityModeLimitDataMgr::Inst().CalcOpenTimeOffset_Dare(rest), -1);
    EXPECT_EQ(rest, 2000);
    EXPECT_EQ(ActivityModeLimitDataMgr::Inst().CalcOpenTimeOffsetByCfgDataList({}, rest), -1);
    EXPECT_EQ(rest, INT_MAX);
    At(12500);
    EXPECT_EQ(ActivityModeLimitDataMgr::Inst().CalcOpenTimeOffset_Dare(rest), 1);
    EXPECT_EQ(rest, 700);
}

TEST_F(DareWindows, AMissingOrMalformedTableKeepsTheWindows) {
    Package({{"activityModeLimit", "{\"dare\": {\"limit\": {\"1\": " + Window(0, 100) + "}}}"}});
    auto& mgr = ActivityModeLimitDataMgr::Inst();
    const char* tables[] = {
        R"([1])", R"({"dare": 5})", R"({"other": {}})", R"({"dare": {"limit": []}})", R"({"dare": {}})",
    };
    for (const char* table : tables) {
        Package({{"activityModeLimit", table}});
        ActivityModeLimitDataMgr::ManualReload();
        EXPECT_EQ(mgr.DareOpenLimitInfoList().size(), 1u) << table;
    }
    // Drops what the loop logged; the exact comparison below must see the last reload's errors
    // alone.
    TakeErrors();
    // Window 1 leaves out open, which reads as offset 0; window 2 has an open without minutes and
    // is dropped. The close of 86400 shows that the list was replaced, as the old window closed at
    // 60.
    Package(
        {{"activityModeLimit", R"({"dare": {"limit": {"1": {"close": {"days": 1, "hours": 0, "minutes": 0}},
                                                          "2": {"open": {"days": 1, "hours": 2}}}}})"}});
    ActivityModeLimitDataMgr::ManualReload();
    EXPECT_EQ(TakeErrors(),
              (std::vector<std::string>{"activityModeLimit: window 2: \"minutes\" is missing"}));
    ASSERT_EQ(mgr.DareOpenLimitInfoList().size(), 1u);
    EXPECT_EQ(mgr.DareOpenLimitInfoList()[0].openOffset, 0);
    EXPECT_EQ(mgr.DareOpenLimitInfoList()[0].closeOffset, 86400);
}

}  // namespace

namespace {

// Destroys the Lua host after a test, since patches made in it could otherwise still replace the
// managers' methods in later tests.
class ScriptReach : public TablesTest {
protected:
    void TearDown() override {
        engine::LuaHost::Destroy();
        TablesTest::TearDown();
    }
};

TEST_F(ScriptReach, ScriptsPatchTheRobotDrawAndAskForDareWindows) {
    Package({{"pvpRobot",
              R"({"1": {"lowMedal": 0, "highMedal": 10, "lowArea": 1, "highArea": 1, "robotLv": "A"}})"}});
    auto& lua = engine::LuaHost::Instance();
    // Area 1 does exist in the table, so the count of 3, the scripted robot and the nullptr below
    // can come from nowhere but these patches.
    lua.Run(R"(
        patch.set("PvpRobotDataMgr", "GetMatchRobotNum", function(self) return 3 end)
        patch.set("PvpRobotDataMgr", "MatchRandomRobot", function(self, medal)
            return {{level = medal, robotName = "Scripted", medal = 7, aiLevID = "PVP9"}}
        end)
        patch.set("PvpRobotDataMgr", "GetPvpRobotParam", function(self, area) return nil end))",
            "test");
    auto& mgr = PvpRobotDataMgr::Inst();
    EXPECT_EQ(mgr.GetMatchRobotNum(), 3);
    auto robots = mgr.MatchRandomRobot(4);
    ASSERT_EQ(robots.size(), 1u);
    EXPECT_EQ(robots[0].level, 4);
    EXPECT_EQ(robots[0].robotName, "Scripted");
    EXPECT_EQ(robots[0].aiLevID, "PVP9");
    EXPECT_EQ(mgr.GetPvpRobotParam(1), nullptr);
    lua.Run(
        R"(patch.set("PvpRobotDataMgr", "MatchRandomRobot", function(self, medal) return {{level = 1}} end))",
        "test");
    EXPECT_THROW(mgr.MatchRandomRobot(4), engine::ScriptError);

    auto* clock = world_->CreateObject("TimeManager")->AddComponent<TimeManager>();
    clock->ResetServerTime((kMonday + 100) * 1000);
    TimeManager::SetZoneOffsetReader([] { return 0.0; });
    // The server time was set before the reader was installed, so the clock is told to take the
    // new offset.
    clock->RefreshAfterTimeZoneUpdated();
    ActivityModeLimitDataMgr::RegisterScriptFunctions(lua);
    lua.Run(
        "function Window(open, close) return ActivityModeLimitDataMgr.CalcOpenTimeOffset(open, close) end",
        "test");
    const Json window = lua.Global<Json(int, int)>("Window")(0, 400);
    EXPECT_EQ(window["result"], true);
    EXPECT_EQ(window["restTime"], 300);
    TimeManager::SetZoneOffsetReader(nullptr);
}

}  // namespace
