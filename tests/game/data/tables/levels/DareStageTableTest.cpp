/*
 * Checks how the dare stage manager turns JSON rows into stages, answers lookups and reports
 * faults. Each test hands its own small dareModeData text to ReloadErrors, which reloads the
 * manager and returns the errors that came up. The lookups then go to the shared instance, so the
 * reload has to come first in each test and in each pass of a loop.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/tables/levels/DareModeDataMgr.h"
#include "tests/game/data/tables/support/TablesTestSupport.h"

namespace {

using tables_test::TablesTest;

class DareStageTable : public TablesTest {};

TEST_F(DareStageTable, StagesAreLookedUpClampedAndGapsAreNull) {
    EXPECT_TRUE(ReloadErrors<DareModeDataMgr>({{"dareModeData", R"({
        "1": {"itlg": 1, "sub": [{"cond": "LimitTime", "val": 240, "rwd": 300}, {"cond": 3, "val": "15"}]},
        "2": {"itlg": "x", "sub": []},
        "5": {"sub": [{"cond": 1, "val": 2.5, "rwd": 9}]}})"}})
                    .empty());
    auto& mgr = DareModeDataMgr::Inst();
    EXPECT_EQ(mgr.MaxStage(), 5);
    // Stages 1, 2 and 5 exist. A gap inside that range, such as 4, gives null, while 9 is pulled
    // down to 5 and 0 is pulled up to 1.
    EXPECT_EQ(mgr.GetStageData(4), nullptr);
    EXPECT_EQ(mgr.GetStageData(9), mgr.GetStageData(5));
    EXPECT_EQ(mgr.GetStageData(0), mgr.GetStageData(1));
    EXPECT_EQ(mgr.GetStageData(1)->ToString(),
              R"([DareModeStageData: itlg=1, sub=[{"cond":"LimitTime","val":240,"rwd":300},)"
              R"({"cond":"KillCnt","val":15,"rwd":0}]])");
    EXPECT_EQ(mgr.GetStageData(2)->itlg, 0) << "a text that is no int leaves the default";
    // Row 5 gives cond as the number 1, which loads as the same member that row 1 spells as a
    // word. Its val of 2.5 is no int and falls back to 0.
    const DareModeSubtask& byNumber = mgr.GetStageData(5)->sub.at(0);
    EXPECT_EQ(byNumber.ToString(), "[DareModeSubtask: cond=LimitTime, val=0, rwd=9]");
}

TEST_F(DareStageTable, EmptyTableHasNoStages) {
    EXPECT_TRUE(ReloadErrors<DareModeDataMgr>({{"dareModeData", "{}"}}).empty());
    EXPECT_EQ(DareModeDataMgr::Inst().MaxStage(), 0);
    // Without stages there is nothing to clamp to, so even 0 and 1 give null.
    for (int stage : {-1, 0, 1, 3}) EXPECT_EQ(DareModeDataMgr::Inst().GetStageData(stage), nullptr) << stage;
}

TEST_F(DareStageTable, AFaultEndsTheLoadKeepingTheStagesBefore) {
    struct Case {
        const char* row;
        const char* problem;
    } cases[] = {
        {R"("x": {"sub": []})", "dareModeData: row x: key \"x\" is not a decimal integer"},
        {R"("3": {"itlg": 1})", "dareModeData: row 3: \"sub\" is missing"},
        {R"("3": {"sub": {}})", "dareModeData: row 3: \"sub\" is not a list"},
        {R"("3": {"sub": [{"val": 1}]})", "dareModeData: row 3: \"cond\" is missing"},
        {R"("3": {"sub": [{"cond": "limitTime"}]})",
         "dareModeData: row 3: cond: \"limitTime\" names no member"},
        {R"("3": {"sub": [{"cond": 6}]})", "dareModeData: row 3: cond: 6 names no member"},
    };
    for (const Case& c : cases) {
        const std::string table = std::string(R"({"1": {"sub": []}, )") + c.row + R"(, "4": {"sub": []}})";
        EXPECT_EQ(ReloadErrors<DareModeDataMgr>({{"dareModeData", table}}),
                  std::vector<std::string>{c.problem})
            << c.row;
        // Stage 4 is well formed but stands after the faulty row, so a maximum of 1 shows that the
        // load stopped instead of skipping the row.
        EXPECT_EQ(DareModeDataMgr::Inst().MaxStage(), 1) << c.row;
        EXPECT_NE(DareModeDataMgr::Inst().GetStageData(1), nullptr) << c.row;
    }
}

}  // namespace
