/*
 * Checks how the AI table turns a level's text into four records and how waves then draw their
 * level, size and units. Pretreatment prepares a wave: it sums the size weights and, where there
 * are groups, picks the candidate units from them, so it has to run before a size draw, after a
 * change to the lists and for a new battle. GetUnitCodeByProb then picks one of the candidates.
 * Random results are judged by their share over many seeded draws.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/base/Random.h"
#include "game/data/tables/ai/AIDataMgr.h"
#include "tests/game/data/tables/support/TablesTestSupport.h"

namespace {

using engine::LogKind;
using tables_test::Tables;

// Three unit levels; level "1" full, "2" with every optional key left out.
const std::string kLevels = R"({
  "1": {"normal": {"lv": 2, "lvAdd": "0,1,2", "lvAddProb": "0.5,0.3,0.2", "interval": "7.5", "suc": 0.6,
                   "fai": "0.1", "faiNex": 3, "amt": "2,4", "amtProb": "1,3", "group": "E1,E2@1#E3@1"},
        "support": {"interval": 40, "delay": 3, "suc": "0.5", "fai": "0.1", "faiNex": 10,
                    "group": "M1,S1,S2@4"},
        "fort": {"interval": 60, "group": "C2,C3", "amt": "0,1", "amtProb": "3,1"},
        "prop": 2, "enMax": 10, "enSpd": "0.35", "emer": "30,60", "esProb": "0.05"},
  "2": {"normal": {"lvAdd": 0, "lvAddProb": 1, "amt": 1, "amtProb": 1, "group": "#E1@1#"},
        "support": {"group": ""}, "fort": {"group": "", "amt": 1, "amtProb": 1}, "emer": "1,2"}})";

// Adds a unit table next to the AI text. The three steps of E1 set the highest unit level, 3, to
// which GetLvByProb clamps.
Tables WithAi(const std::string& ai) {
    return {{"aiData", ai}, {"unitUpgradeData", R"({"E1": {"cost": "0,10,20", "unlock": "1,2,3"}})"}};
}

class AITable : public tables_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        // A fixed seed keeps the share checks below from failing at random.
        engine::Random::InitState(5);
    }
    // How often each value of draw() comes out in n draws, as fractions.
    template <typename F>
    static std::map<int, double> Shares(F draw, int n = 20000) {
        // Reading a value that was not drawn gives 0 from the map, so a missing outcome fails its
        // check. At 20000 draws a share of 0.5 has a standard deviation of about 0.0035, well
        // inside the 0.015 allowed.
        std::map<int, double> shares;
        for (int i = 0; i < n; ++i) shares[draw()] += 1.0 / n;
        return shares;
    }
};

TEST_F(AITable, ReadsTheFourRecordsWithTheirDefaults) {
    Package(WithAi(kLevels));
    auto& ai = AIDataMgr::Inst();
    auto normal = ai.GetAINormalWaveInfo("1");
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->lv, 2);
    EXPECT_EQ(normal->lvAdd, (std::vector<int>{0, 1, 2}));
    EXPECT_FLOAT_EQ(normal->interval, 7.5f);
    EXPECT_FLOAT_EQ(normal->suc, 0.6f);
    EXPECT_FLOAT_EQ(normal->faiNex, 3);
    ASSERT_EQ(normal->groups.size(), 2u);
    // In the group text # parts the groups, a comma parts the units and @ gives how many to
    // choose: E1,E2@1#E3@1 is one of E1 and E2, then E3.
    EXPECT_EQ(normal->groups[0].ToString(), R"([AIGroupInfo: units=["E1","E2"], chooseCnt=1])");
    auto support = ai.GetAISupportUnitInfo("1");
    ASSERT_NE(support, nullptr);
    EXPECT_FLOAT_EQ(support->delay, 3);
    EXPECT_TRUE(support->CanChooseUnits().empty());  // drawn per battle
    EXPECT_EQ(ai.GetAIFortWaveInfo("1")->units, (std::vector<std::string>{"C2", "C3"}));
    EXPECT_EQ(
        ai.GetAiEtcInfo("1")->ToString(),
        "[AiEtcInfo: propNum=2, maxEnergy=10, energySpeed=0.35, emerMin=30, emerMax=60, emerSuperProb=0.05]");
    EXPECT_EQ(ai.GetPropNum("1"), 2);

    // Level 2 omits lv and interval, which read as 1 and 0; #E1@1# has an empty piece on both
    // sides of its one group.
    auto bare = ai.GetAINormalWaveInfo("2");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->lv, 1);
    EXPECT_EQ(bare->interval, 0);
    EXPECT_EQ(bare->groups.size(), 1u);  // empty groups skipped
    EXPECT_TRUE(ai.GetAISupportUnitInfo("2")->groups.empty());
    EXPECT_TRUE(ai.GetAIFortWaveInfo("2")->units.empty());
    EXPECT_EQ(ai.GetPropNum("2"), 0);

    EXPECT_EQ(ai.GetAINormalWaveInfo("9"), nullptr);
    EXPECT_EQ(ai.GetAISupportUnitInfo("9"), nullptr);
    EXPECT_EQ(ai.GetAIFortWaveInfo("9"), nullptr);
    EXPECT_EQ(ai.GetAiEtcInfo("9"), nullptr);
    EXPECT_EQ(ai.GetPropNum("9"), 0);
}

// A bad level ends the load with one error; the levels before it stay, and so do its own records
// read before the fault (normal, support, fort, energy in that order).
TEST_F(AITable, AMalformedLevelEndsTheLoad) {
    const std::string good =
        R"({"normal": {"lvAdd": 0, "lvAddProb": 1, "amt": 1, "amtProb": 1, "group": "E1@1"},
                                     "support": {"group": ""}, "fort": {"group": "C2", "amt": 1, "amtProb": 1},
                                     "emer": "1,2", "prop": 3})";
    auto level = [&](const std::string& id, const std::string& body) { return "\"" + id + "\": " + body; };
    // Healthy parts from which the cases build a level B with a fault in it. The support case can
    // do without fort, as the load stops before reaching it.
    const std::string normal =
        R"("normal": {"lvAdd": 0, "lvAddProb": 1, "amt": 1, "amtProb": 1, "group": "E1@1"})";
    const std::string rest = R"("support": {"group": ""}, "fort": {"group": "C2", "amt": 1, "amtProb": 1})";
    struct Case {
        const char* name;
        std::string bad;
        const char* error;
        bool normalKept;
    };
    // normalKept is true where the fault lies after the normal record, which is read first and
    // stays. lvAdd must match lvAddProb in length, and at least one group must be left once empty
    // pieces are skipped.
    const Case cases[] = {
        {"no normal", rest + R"(, "emer": "1,2")", "\"normal\" is missing", false},
        {"lvAdd and lvAddProb differ",
         R"("normal": {"lvAdd": "0,1", "lvAddProb": 1, "amt": 1, "amtProb": 1, "group": "E1@1"}, )" + rest +
             R"(, "emer": "1,2")",
         "数据配置错误", false},
        {"no groups",
         R"("normal": {"lvAdd": 0, "lvAddProb": 1, "amt": 1, "amtProb": 1, "group": "#"}, )" + rest +
             R"(, "emer": "1,2")",
         "数据配置错误", false},
        {"empty list text",
         R"("normal": {"lvAdd": "", "lvAddProb": "", "amt": 1, "amtProb": 1, "group": "E1@1"}, )" + rest +
             R"(, "emer": "1,2")",
         "lvAdd", false},
        {"piece that does not parse",
         R"("normal": {"lvAdd": 0, "lvAddProb": 1, "amt": "1,x", "amtProb": "1,1", "group": "E1@1"}, )" +
             rest + R"(, "emer": "1,2")",
         "amt", false},
        {"group without a count",
         R"("normal": {"lvAdd": 0, "lvAddProb": 1, "amt": 1, "amtProb": 1, "group": "E1,E2"}, )" + rest +
             R"(, "emer": "1,2")",
         "has no \"@\"", false},
        {"support group without a count", normal + R"(, "support": {"group": "M1"}, "emer": "1,2")",
         "has no \"@\"", true},
        {"emer with one number", normal + ", " + rest + R"(, "emer": "30")", "\"emer\"", true},
        {"no emer", normal + ", " + rest, "\"emer\" is missing", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // B sits between two good levels, so the load must keep A, which comes before the fault,
        // and not reach C.
        auto errors = ReloadErrors<AIDataMgr>(WithAi(
            "{" + level("A", good) + ", " + level("B", "{" + c.bad + "}") + ", " + level("C", good) + "}"));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("aiData: row B:"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        auto& ai = AIDataMgr::Inst();
        EXPECT_EQ(ai.GetPropNum("A"), 3);
        EXPECT_NE(ai.GetAIFortWaveInfo("A"), nullptr);
        EXPECT_EQ(ai.GetAINormalWaveInfo("B") != nullptr, c.normalKept);
        // The energy record is read last, so none of the faults leaves one for B.
        EXPECT_EQ(ai.GetAiEtcInfo("B"), nullptr);
        EXPECT_EQ(ai.GetAINormalWaveInfo("C"), nullptr);
    }
}

TEST_F(AITable, LevelDrawsFollowTheOffsetChancesAndTheRestKeepsTheBaseLevel) {
    Package(WithAi(kLevels));
    AINormalWaveInfo info;
    info.lv = 1;
    info.lvAdd = {0, 1, 2};
    struct Case {
        std::vector<float> prob;
        double lv, lv1, lv2;
    };
    // Chances that sum below 1 leave the rest to the base level: 0.2 three times leaves 0.4, so
    // level 1 comes out at 0.2 + 0.4 = 0.6.
    for (const Case& c : {Case{{0.5f, 0.3f, 0.2f}, 0.5, 0.3, 0.2}, Case{{0.2f, 0.2f, 0.2f}, 0.6, 0.2, 0.2}}) {
        info.lvAddProb = c.prob;
        auto shares = Shares([&] { return info.GetLvByProb(); });
        EXPECT_NEAR(shares[1], c.lv, 0.015);
        EXPECT_NEAR(shares[2], c.lv1, 0.015);
        EXPECT_NEAR(shares[3], c.lv2, 0.015);
    }
    // Clamped to the three unit levels of the table, and to 1 below.
    info.lvAddProb = {0, 0, 1};
    // The offset is now 2 for certain: 3 + 2 = 5 comes down to 3, and -4 + 2 = -2 comes up to 1.
    info.lv = 3;
    EXPECT_EQ(info.GetLvByProb(), 3);
    info.lv = -4;
    EXPECT_EQ(info.GetLvByProb(), 1);
}

TEST_F(AITable, SizeDrawsFollowTheWeights) {
    Package(WithAi(kLevels));
    AINormalWaveInfo normal;
    normal.amt = {2, 4};
    normal.amtProb = {1, 3};
    normal.groups = {{{"E1"}, 1}};
    // The weights need not sum to 1: 1 and 3 total 4, which gives size 2 a share of 1/4 and size 4
    // a share of 3/4.
    normal.Pretreatment();
    EXPECT_FLOAT_EQ(normal.totalAmtProb, 4);
    auto shares = Shares([&] { return normal.GetAmountByProb(); });
    EXPECT_NEAR(shares[2], 0.25, 0.015);
    EXPECT_NEAR(shares[4], 0.75, 0.015);

    AIFortWaveInfo fort;
    fort.amt = {3, 5};
    fort.amtProb = {0, 0};
    fort.Pretreatment();
    for (int i = 0; i < 200; ++i) ASSERT_EQ(fort.GetAmountByProb(), 3);  // all weights 0: the first size
    fort.amt.clear();
    fort.amtProb.clear();
    // Run again because the prepared total belongs to the old lists; with no sizes the amount is
    // 0.
    fort.Pretreatment();
    EXPECT_EQ(fort.GetAmountByProb(), 0);
}

TEST_F(AITable, EachBattleDrawsItsCandidateUnitsFromTheGroups) {
    Package(WithAi(kLevels));
    auto& ai = AIDataMgr::Inst();
    auto normal = ai.GetAINormalWaveInfo("1");  // E1,E2@1#E3@1
    std::map<std::string, int> firstPick;
    for (int battle = 0; battle < 200; ++battle) {
        // A new call replaces the candidates, so their number stays at one per group here instead
        // of growing with the battles.
        normal->Pretreatment();
        ASSERT_EQ(normal->canChooseUnits.size(), 2u);
        EXPECT_EQ(normal->canChooseUnits[1], "E3");
        ++firstPick[normal->canChooseUnits[0]];
    }
    // About 100 of 200 are expected for either unit, so 60 leaves room for chance.
    EXPECT_GT(firstPick["E1"], 60);
    EXPECT_GT(firstPick["E2"], 60);
    std::map<std::string, int> codes;
    for (int i = 0; i < 3000; ++i) ++codes[*normal->GetUnitCodeByProb()];
    // Checked before codes["E3"] is read, since that lookup would add a missing key. The last
    // battle left E3 and one of E1 and E2, drawn with equal chance, hence about 1500 of 3000.
    EXPECT_EQ(codes.size(), 2u);
    EXPECT_NEAR(codes["E3"], 1500, 150);

    // A count above the group's size takes the whole group once, with a warning.
    auto support = ai.GetAISupportUnitInfo("1");  // M1,S1,S2@4
    support->Pretreatment();
    EXPECT_EQ(support->CanChooseUnits().size(), 3u);
    EXPECT_EQ(Logged(LogKind::Warning, "chooseCnt is too big!"), 1);
    EXPECT_EQ(support->AirborneUnits().size(), 2u);
    EXPECT_TRUE(support->HasSupportUnit());
    AINormalWaveInfo one;
    one.groups = {{{"E1"}, 3}};
    one.Pretreatment();
    EXPECT_EQ(one.canChooseUnits, (std::vector<std::string>{"E1"}));
    EXPECT_EQ(Logged(LogKind::Warning, "chooseCnt is too big!"), 2);

    // Nothing to draw from: no code.
    auto bareSupport = ai.GetAISupportUnitInfo("2");
    bareSupport->Pretreatment();
    EXPECT_FALSE(bareSupport->HasSupportUnit());
    EXPECT_EQ(bareSupport->GetUnitCodeByProb(), std::nullopt);
    // The fort draws from its units directly, so its codes need no Pretreatment.
    EXPECT_EQ(ai.GetAIFortWaveInfo("2")->GetUnitCodeByProb(), std::nullopt);
    EXPECT_EQ(AINormalWaveInfo{}.GetUnitCodeByProb(), std::nullopt);
    auto fortCode = ai.GetAIFortWaveInfo("1")->GetUnitCodeByProb();
    ASSERT_TRUE(fortCode.has_value());
    EXPECT_TRUE(*fortCode == "C2" || *fortCode == "C3");
}

}  // namespace
