#pragma once
#include <string>
#include <vector>

#include "engine/time/Time.h"
#include "game/battle/ai/BasicAIWaveCtrl.h"
#include "game/battle/ai/ModeAICtrls.h"
#include "game/battle/state/FightStatusDataMgr.h"
#include "game/data/tables/EtcDataMgr.h"
#include "tests/game/battle/field/teams/TeamsFixture.h"

namespace ai_test {

#define SK_AI_TEST_UNIT(Class, CodeText)                       \
    class Class : public battle_test::TestUnit {               \
        SK_COMPONENT(Class, battle_test::TestUnit)             \
    public:                                                    \
        std::string Code() const override { return CodeText; } \
    };
SK_AI_TEST_UNIT(TestE2, "E2")
SK_AI_TEST_UNIT(TestF2, "F2")
SK_AI_TEST_UNIT(TestC3, "C3")
#undef SK_AI_TEST_UNIT

// Unit rows beyond the battle fixture's: E2 reaches 200..300, F2 100..150 in the air, T6 and F3
// the codes that spawn beside a hit; Q5 has no basic attributes. E1 costs 4 energy, C2 and C3 5.
inline tables_test::Tables AITables(const std::string& levelRow) {
    auto tables = battle_test::kBattleTables;
    tables[0].second =
        R"({"attrOrd": "UDC,DpTm,AtkType,Atk,AtkCnt,DmgRng,DmgEffCnt,AtkSpd,AtkRngMin,AtkRngMax,AimSpd,MovSpd,Hp,AtkSc1,AtkSc2,AtkSc3,AtkSc4",
        "attr": {
          "E1": "1,1,3,5,1,0,1,4,0,240,180,90,100,1,0.5,0.6,0.5",
          "E2": "1,1,3,5,1,0,1,4,200,300,180,90,100,1,0.5,0.6,0.5",
          "T1": "2,2,1,40,1,60,3,0.5,0,400,60,50,400,1,1,0,1",
          "T6": "2,2,1,40,1,60,3,0.5,150,400,60,50,400,1,1,0,1",
          "F1": "3,1,3,30,2,0,1,1,0,300,90,120,150,1,1,1,1",
          "F2": "3,1,3,30,2,0,1,1,100,150,90,120,150,1,1,1,1",
          "F3": "3,1,3,30,2,0,1,1,120,150,90,120,150,1,1,1,1",
          "S1": "3,1,0,0,1,0,1,0,0,0,0,200,500,0,0,0,0",
          "C0": "4,3,3,60,1,0,1,1,0,500,90,0,3000,1,1,1,1",
          "C2": "4,3,1,100,1,0,1,5,0,350,90,0,625,1.2,1,0,1",
          "C3": "4,3,1,100,1,0,1,5,0,350,90,0,625,1.2,1,0,1",
          "C4": "4,3,3,5,1,0,1,4,0,350,90,0,600,1,0.8,0.8,0.5"}})";
    tables.push_back({"levelCfgData", R"({"L": {"sc": "1", "mtLev": 2, "ftLv": 1}})"});
    tables.push_back({"unitInfo", R"({"E1": {"uLev": 1, "uCnd": 1, "train": 4, "ord": 1},
                                      "C2": {"uLev": 1, "uCnd": 1, "train": 5, "ord": 2},
                                      "C3": {"uLev": 1, "uCnd": 1, "train": 5, "ord": 3}})"});
    tables.push_back({"unitUpgradeData", R"({"E1": {"cost": "0,10,20", "unlock": "1,2,3"}})"});
    tables.push_back({"levelRewardData", R"({"L": {"1": {"Cond": "Win"}}})"});
    tables.push_back({"levelRewardDataExt", R"({"L": {"tm": 120, "rwd1": 1, "rwd2": 1, "rwdP": 1}})"});
    tables.push_back({"etcData", R"({"RobotModeGameTime": {"type": "int", "value": 90}})"});
    tables.push_back({"dareModeData", R"({"1": {"itlg": 1, "sub": [{"cond": "KillCnt", "val": 5, "rwd": 1},
                                              {"cond": "LimitTime", "val": 60, "rwd": 1},
                                              {"cond": "LimitTime", "val": 30, "rwd": 1}]},
                                          "2": {"itlg": 1, "sub": [{"cond": "KillCnt", "val": 5, "rwd": 1}]}})"});
    tables.push_back({"aiData", "{" + levelRow + "}"});
    return tables;
}

// One level "L" of waves: one E1 a wave, rolls every 10 s, energy 10 (regained 0 a second), no forts,
// no support strikes.
inline std::string LevelRow(
    const std::string& normal = R"("lv": 1, "lvAdd": 0, "lvAddProb": 1, "interval": 10,
                                                           "suc": 0.5, "fai": 0.2, "faiNex": 3, "amt": 1,
                                                           "amtProb": 1, "group": "E1@1")",
    const std::string& fort = R"("interval": 1000, "group": "C2", "amt": 0, "amtProb": 1)",
    const std::string& etc = R"("enMax": 10, "enSpd": 0, "emer": "20,30")",
    const std::string& support = R"("group": "")") {
    return R"("L": {"normal": {)" + normal + R"(}, "support": {)" + support + R"(}, "fort": {)" + fort +
           "}, " + etc + "}";
}

// The teams' battle with the AI tables; every unit TeamB or the factory makes is recorded with the
// game time it came at.
class AIFixture : public teams_test::TeamsFixture {
protected:
    void SetUp() override {
        TeamsFixture::SetUp();
        for (std::string code : {"E2", "F1", "F2", "C2", "C3"})
            WriteTemplate("Prefab/Units/" + code, code, "Test" + code);
        Messenger<BaseBody*>::AddListener(
            "MSG_CreateUnit", Callback<BaseBody*>([this](BaseBody* b) {
                if (!b->ifA_() && b->UnitCode() != "C0")
                    enemyMade.push_back(
                        {b->UnitCode(), engine::Time::time(), b->gameObject()->transform()->position().x});
            }));
    }

    // A battle of the mode over the level row; the controller is set up by the first frame.
    BasicAIWaveCtrl* Battle(GameMode mode, const std::string& levelRow = LevelRow()) {
        Repack(AITables(levelRow));
        TakeErrors();
        StartBattle(mode);
        Frames(1);
        return teamB->gameObject()->GetComponent<BasicAIWaveCtrl>();
    }

    struct Made {
        std::string code;
        float time;
        float x;
    };
    std::vector<Made> enemyMade;
};

}  // namespace ai_test
