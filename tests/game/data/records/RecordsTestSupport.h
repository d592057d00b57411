#pragma once
#include <string>
#include <vector>

#include "engine/storage/PreferenceStore.h"
#include "game/core/base/Json.h"
#include "game/core/events/Messenger.h"
#include "game/data/records/UserProfile.h"
#include "game/data/seams/RequestFront.h"
#include "tests/game/data/tables/support/TablesTestSupport.h"

namespace records_test {

// The tables the records read, small enough to reason about: three player levels, army units
// E1 (level 1), E2 (2), T1 (3), weapons S1 (2), C2 (1), a pushed unit J1 and a never unit M6;
// props P1 and P2 and the table's "none" row; four dare stages.
inline const tables_test::Tables kTables = {
    {"expData", R"({"1": {"exp": 0, "gd": 0}, "2": {"exp": 100, "gd": 200}, "3": {"exp": 300, "gd": 300}})"},
    {"unitInfo", R"({"E1": {"uLev": 1, "uCnd": 1, "ord": 1}, "E2": {"uLev": 2, "uCnd": 1, "ord": 2},
                     "T1": {"uLev": 3, "uCnd": 1, "ord": 3}, "S1": {"uLev": 2, "uCnd": 1, "ord": 10},
                     "C2": {"uLev": 1, "uCnd": 1, "ord": 20}, "J1": {"uLev": 1, "uCnd": 2, "ord": 0},
                     "M6": {"uLev": 1, "uCnd": 0, "ord": 30}})"},
    {"unitUpgradeExpData", R"({"E1": "0,40,90", "T1": "0,250"})"},
    {"propData", R"({"none": {"BuffType": "None", "BuffVal": 0, "Count": 0},
                     "P1": {"BuffType": "AddNormalAtk", "BuffVal": 0.1, "Count": 5, "Price": 500},
                     "P2": {"BuffType": "ReduceEnemyHp", "BuffVal": 0.2, "Count": 2, "Price": 600}})"},
    {"aiData", R"({"1": {"normal": {"lvAdd": 0, "lvAddProb": 1, "amt": 1, "amtProb": 1, "group": "E1@1"},
                         "support": {"group": ""}, "fort": {"group": "", "amt": 0, "amtProb": 1},
                         "emer": "30,60", "prop": 2},
                   "CL4": {"normal": {"lvAdd": 0, "lvAddProb": 1, "amt": 1, "amtProb": 1, "group": "E1@1"},
                           "support": {"group": ""}, "fort": {"group": "", "amt": 0, "amtProb": 1},
                           "emer": "30,60", "prop": 1}})"},
    {"dareModeData", R"({"1": {"sub": []}, "2": {"sub": []}, "3": {"sub": []}, "4": {"sub": []}})"},
    {"levelCfgData", R"({"1": {"sc": "Scene1"}, "2": {"sc": "Scene2"}, "CL4": {"sc": "DareScene"}})"},
    {"levelRewardData", R"({"1": {"1": {"Cond": "Win"}, "2": {"Cond": "Win"}, "3": {"Cond": "Win"}},
                            "5": {"1": {"Cond": "Win"}}})"},
};

struct Sent {
    std::string method;
    Json values;
    bool withMask;
};

// A World with the tables above, an open preference store, and every request the records send
// recorded instead of sent.
class RecordsTest : public tables_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        std::ofstream(dir_ / "GameConfig.json") << R"({"assetPrivateKey": "testKey8", "assetEncrypt": false,
            "luaDebugKey": "c63d36c4f8fba0a67427c6d710a6c0ea21ca1e95fb6a5556ab6da22ec2556f59", "platformConfigs": [{"platform": "Official"}]})";
        ASSERT_TRUE(engine::Prefs::Open((dir_ / "prefs.db").string()));
        RequestFront::sender.Install([this](const std::string& m, const Json& v, bool mask) {
            sent.push_back({m, v, mask});
        });
        Package(kTables);
    }
    void TearDown() override {
        TablesTest::TearDown();
        engine::Prefs::Close();
    }
    // Runs real time on (1/30 s per frame).
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world_->Frame(1.0 / 30.0);
    }
    std::vector<std::string> Methods() const {
        std::vector<std::string> m;
        for (const auto& s : sent) m.push_back(s.method);
        return m;
    }
    std::vector<Sent> sent;
};

}  // namespace records_test
