/*
 * Checks how experience, rank and single-value settings are read from packaged tables and what
 * lookups answer at the edges. A test packages small JSON or XML texts, then asks the managers for
 * values or compares the errors logged. Two kinds of fault are told apart: an unknown setting name
 * or type is logged and passed over, while a malformed entry ends the load of its own table.
 * Settings that no table names keep their defaults.
 */
#include <gtest/gtest.h>

#include <climits>

#include "game/data/tables/EtcDataMgr.h"
#include "game/data/tables/ExpDataMgr.h"
#include "game/data/tables/GameEtcCfgMgr.h"
#include "tests/game/data/tables/support/TablesTestSupport.h"

namespace {

using engine::LogKind;
using tables_test::TablesTest;

class ExpTables : public TablesTest {};

TEST_F(ExpTables, TheLadderTurnsExperienceIntoLevelsAndProgress) {
    // Numbers may be quoted, as 300 is here, and a field left out reads as 0: row 2 has no eng, so
    // its energy limit below is 0.
    Package({{"expData", R"({"1": {"exp": 0, "hp": 10, "eng": 5}, "2": {"exp": 100, "hp": 20},
                             "3": {"exp": "300", "hp": 30, "atk2": 7}})"},
             {"militaryRank", R"({"1": 1, "2": "5", "3": 10})"}});
    auto& mgr = ExpDataMgr::Inst();
    EXPECT_EQ(mgr.MaxLevel(), 3);
    const std::pair<int, int> levels[] = {{-5, 1}, {0, 1}, {99, 1}, {100, 2}, {299, 2}, {300, 3}, {5000, 3}};
    for (auto [exp, level] : levels) EXPECT_EQ(mgr.GetLevel(exp), level) << exp;
    // Row 3 starts at 300 and row 2 at 100, so the step is 200. The top level has no next row and
    // answers INT_MAX.
    EXPECT_EQ(mgr.GetLevelUpNeedExp(2), 200);
    EXPECT_EQ(mgr.GetLevelUpNeedExp(3), INT_MAX);
    // (200 - 100) / 200: the part of level 2 already covered.
    EXPECT_EQ(mgr.CalcLevelProgress(200), 0.5f);
    EXPECT_EQ(mgr.CalcLevelProgress(300), 1.0f);
    EXPECT_EQ(mgr.CalcLevelProgress(-50), 0.0f);
    // Levels outside the table are clamped to it: 0 reads row 1 and 99 reads row 3.
    // GetLevelCfgAttr does not clamp and gives null for 0.
    EXPECT_EQ(mgr.GetMainTowerHP(0), 10);
    EXPECT_EQ(mgr.GetMainTowerHP(99), 30);
    EXPECT_EQ(mgr.GetSecTowerATK(3), 7);
    EXPECT_EQ(mgr.GetEnergyLimit(2), 0);
    EXPECT_EQ(mgr.GetMinExp(-1), 0);
    EXPECT_EQ(mgr.GetLevelCfgAttr(0), nullptr);
    EXPECT_EQ(mgr.GetLevelCfgAttr(2)->mainTowerHP, 20);
    // Each militaryRank row holds the lowest level of its rank: rank 2 covers 5 to 9, and rank 3
    // starts at 10 with no upper end.
    const std::pair<int, int> ranks[] = {{0, 1}, {4, 1}, {5, 2}, {9, 2}, {10, 3}, {50, 3}};
    for (auto [level, rank] : ranks) EXPECT_EQ(mgr.GetMilitaryRank(level), rank) << level;
}

TEST_F(ExpTables, AGapEndsTheWalkAndAMissingRowReadsNeutral) {
    Package({{"expData", R"({"1": {"exp": 50, "gd": 5}, "2": {"exp": 100}, "4": {"exp": 400}})"}});
    auto& mgr = ExpDataMgr::Inst();
    EXPECT_EQ(mgr.MaxLevel(), 4);
    EXPECT_EQ(mgr.GetLevel(10), 1);  // below the first row: still level 1, no progress
    EXPECT_EQ(mgr.CalcLevelProgress(10), 0.0f);
    // The walk up from level 1 stops at the missing row 3, so row 4 is not reached though 1000 is
    // past its 400. MaxLevel still gives 4, the highest key.
    EXPECT_EQ(mgr.GetLevel(1000), 2);
    EXPECT_EQ(mgr.GetMinExp(3), INT_MAX);
    EXPECT_EQ(mgr.GetUpgradeRwd(3), 0);
    // A missing row counts as starting at INT_MAX, so the step to it from 100 is INT_MAX - 100,
    // and the step from it to 400 is negative.
    EXPECT_EQ(mgr.GetLevelUpNeedExp(2), INT_MAX - 100);
    EXPECT_EQ(mgr.GetLevelUpNeedExp(3), 400 - INT_MAX);
}

TEST_F(ExpTables, WithoutRowsEveryLookupIsNeutral) {
    Package({{"expData", "{}"}, {"militaryRank", "{}"}});
    auto& mgr = ExpDataMgr::Inst();
    EXPECT_EQ(mgr.MaxLevel(), 0);
    for (int level : {-1, 0, 1, 7}) {
        EXPECT_EQ(mgr.GetMainTowerHP(level), 0);
        EXPECT_EQ(mgr.GetMinExp(level), INT_MAX);
        EXPECT_EQ(mgr.GetLevelUpNeedExp(level), INT_MAX);
        EXPECT_EQ(mgr.GetMilitaryRank(level), 1);
    }
    EXPECT_EQ(mgr.GetLevel(1000), 1);
    EXPECT_EQ(mgr.CalcLevelProgress(1000), 1.0f);
}

TEST_F(ExpTables, MalformedKeysAndValuesEndTheirTableOnly) {
    Package({{"expData", R"({"1": {"exp": 0}, "two": {"exp": 100}, "3": {"exp": 300}})"},
             {"militaryRank", R"({"1": 1, "2": 3.5, "3": 9})"}});
    EXPECT_EQ(Logged(LogKind::Error, "expData: row two: key \"two\" is not a decimal integer"), 1);
    EXPECT_EQ(Logged(LogKind::Error, "militaryRank: row 2: lowest level: \"3.5\" is not an integer"), 1);
    auto& mgr = ExpDataMgr::Inst();
    // Rows are read in the order they are written: row two stops the load before row 3. Sorted by
    // key, row 3 would have come first.
    EXPECT_EQ(mgr.MaxLevel(), 1);
    EXPECT_EQ(mgr.GetMilitaryRank(50), 1);
}

class SingleValueTables : public TablesTest {};

TEST_F(SingleValueTables, EtcDataSetsWhatItNamesAndPassesOverUnknownNamesAndTypes) {
    // A quoted int is accepted. Foo has no setting and double is no known type, so both are
    // logged; IntelLimit after them still gets its 80.
    Package({{"etcData", R"({
        "DareDisplay": {"type": "int", "value": "7"},
        "Foo": {"type": "int", "value": 1},
        "InitEnergy": {"type": "double", "value": 9},
        "EngPerSec": {"type": "float", "value": 0.5},
        "IntelLimit": {"type": "int", "value": 80}})"}});
    auto& mgr = EtcDataMgr::Inst();
    EXPECT_EQ(mgr.DareDisplay(), 7);
    EXPECT_EQ(mgr.InitEnergy(), 6);
    EXPECT_EQ(mgr.EngPerSec(), 0.5f);
    EXPECT_EQ(mgr.IntelLimit(), 80);
    EXPECT_EQ(mgr.RobotModeGameTime(), 180);
    EXPECT_EQ(Logged(LogKind::Error, "_Foo did not config"), 1);
    EXPECT_EQ(Logged(LogKind::Error, "double invalid type"), 1);
}

TEST_F(SingleValueTables, AnEntryThatDoesNotReadEndsTheLoadAndEarlierValuesStay) {
    struct Case {
        const char* entry;
        const char* problem;
    };
    const Case cases[] = {
        {R"({"type": "float", "value": 3})",
         "etcData: row OnlineUnlock: _OnlineUnlock: type float does not match"},
        {R"({"type": "int", "value": 3.5})",
         "etcData: row OnlineUnlock: _OnlineUnlock: \"3.5\" is not an integer"},
        {R"({"value": 3})", "etcData: row OnlineUnlock: \"type\" is missing"},
        {R"({"type": "int"})", "etcData: row OnlineUnlock: \"value\" is missing"},
        {R"(3)", "etcData: row OnlineUnlock: the entry is not an object"},
    };
    for (const Case& c : cases) {
        // The faulty entry sits between two good ones: ZombieUnlock shows that values before it
        // are kept, IntelLimit that nothing after it is read.
        Package(
            {{"etcData", std::string(R"({"ZombieUnlock": {"type": "int", "value": 9}, "OnlineUnlock": )") +
                             c.entry + R"(, "IntelLimit": {"type": "int", "value": 99}})"}});
        TakeErrors();
        EtcDataMgr::ManualReload();
        auto errors = TakeErrors();
        ASSERT_EQ(errors.size(), 1u) << c.entry;
        EXPECT_EQ(errors[0].rfind(c.problem, 0), 0u) << errors[0];
        EXPECT_EQ(EtcDataMgr::Inst().ZombieUnlock(), 9);
        EXPECT_EQ(EtcDataMgr::Inst().OnlineUnlock(), 2);
        EXPECT_EQ(EtcDataMgr::Inst().IntelLimit(), 50);
    }
}

TEST_F(SingleValueTables, AReloadKeepsTheValuesATableLeavesOut) {
    Package({{"etcData", R"({"DareUnlock": {"type": "int", "value": 8}})"}});
    EXPECT_EQ(EtcDataMgr::Inst().DareUnlock(), 8);
    Package({{"etcData", "{}"}});
    // The empty table resets nothing: 8 stays, and the default does not come back.
    EtcDataMgr::ManualReload();
    EXPECT_EQ(EtcDataMgr::Inst().DareUnlock(), 8);
    EXPECT_EQ(EtcDataMgr::Inst().PvpGainIntelRate(), 0.75f);
}

TEST_F(SingleValueTables, GameEtcReadsElementsOfTheRoot) {
    // True and TRUE with spaces around it both read as true, the escaped ampersand becomes a plain
    // one, and the XML comment is skipped.
    Package({{"gameEtc.xml", R"(<?xml version="1.0"?>
<gameEtc>
  <!-- timings -->
  <Ac type="bool">True</Ac>
  <UploadAPKInfo type="bool"> TRUE </UploadAPKInfo>
  <TimeTaskSustain type="float">6.5</TimeTaskSustain>
  <QuestionnaireUrl type="string">https://example.com/q?a=1&amp;b=2</QuestionnaireUrl>
  <AccountReplaceLevel type="int">9</AccountReplaceLevel>
  <Unknown type="int">1</Unknown>
  <WWWTimeOut type="Quaternion">1</WWWTimeOut>
</gameEtc>)"}});
    auto& mgr = GameEtcCfgMgr::Inst();
    EXPECT_TRUE(mgr.Ac());
    EXPECT_TRUE(mgr.UploadAPKInfo());
    EXPECT_EQ(mgr.TimeTaskSustain(), 6.5f);
    EXPECT_EQ(mgr.QuestionnaireUrl(), "https://example.com/q?a=1&b=2");
    EXPECT_EQ(mgr.AccountReplaceLevel(), 9);
    EXPECT_EQ(mgr.WWWTimeOut(), 60.0f);
    EXPECT_EQ(mgr.TutorialRewardGold(), 200);
    EXPECT_EQ(Logged(LogKind::Error, "_Unknown did not config"), 1);
    EXPECT_EQ(Logged(LogKind::Error, "Quaternion invalid type"), 1);
}

TEST_F(SingleValueTables, GameEtcFaultsEndTheLoad) {
    struct Case {
        const char* xml;
        const char* problem;
    };
    const Case cases[] = {
        {"<gameEtc><Ac type=\"bool\">yes</Ac><AutoPopADLevel type=\"int\">9</AutoPopADLevel></gameEtc>",
         "gameEtc: _Ac: \"yes\" is not true or false"},
        {"<gameEtc><Ac>true</Ac><AutoPopADLevel type=\"int\">9</AutoPopADLevel></gameEtc>",
         "gameEtc: element Ac has no type"},
        {"<gameEtc><Ac type=\"int\">1</Ac></gameEtc>", "gameEtc: _Ac: type int does not match its type bool"},
        {"<gameEtc><Ac type=\"bool\">true</Ac>", "gameEtc: not well-formed XML"},
        {"", "gameEtc: not well-formed XML: No document element found"},
    };
    for (const Case& c : cases) {
        auto errors = ReloadErrors<GameEtcCfgMgr>({{"gameEtc.xml", c.xml}});
        ASSERT_EQ(errors.size(), 1u) << c.xml;
        EXPECT_EQ(errors[0].rfind(c.problem, 0), 0u) << errors[0];
        // AutoPopADLevel stands after the fault in the first two cases, so its 9 is never read;
        // the other cases do not name it.
        EXPECT_EQ(GameEtcCfgMgr::Inst().AutoPopADLevel(), 3);
    }
}

TEST_F(SingleValueTables, Vector3AndTheSettingsLog) {
    // The raw string needs its own delimiter j because a Vector3 text ends in a parenthesis and a
    // quote, which would close a plain one.
    Package({{"values", R"j({"Where": {"type": "Vector3", "value": "(1, 2.5, -3)"},
                             "Flat": {"type": "Vector3", "value": "4,5,6"},
                             "Short": {"type": "Vector3", "value": "1,2"}})j"}});
    // shortOne starts at 9 so that a failed read can be seen to leave its target alone.
    engine::Vector3 where, flat, shortOne{9, 9, 9};
    const SingleValueTable::Setting settings[] = {
        {"_Where", &where}, {"_Flat", &flat}, {"_Short", &shortOne}};
    TakeErrors();
    SingleValueTable::SetFromJson("values", settings);
    EXPECT_EQ(where, engine::Vector3(1, 2.5f, -3));
    EXPECT_EQ(flat, engine::Vector3(4, 5, 6));
    EXPECT_EQ(shortOne, engine::Vector3(9, 9, 9));
    EXPECT_EQ(TakeErrors(),
              (std::vector<std::string>{"values: row Short: _Short: \"1,2\" is not three numbers"}));

    log_.entries.clear();
    EtcDataMgr::Inst().DataTest();
    // The count is exact, so adding or dropping a line in DataTest must be matched here.
    EXPECT_EQ(log_.entries.size(), 13u);
    EXPECT_EQ(Logged(LogKind::Info, "PvpGainIntelRate  value:0.75"), 1);
}

}  // namespace
