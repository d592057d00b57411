#pragma once
#include <fstream>
#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "game/battle/field/teams/BattlefieldFlagMgr.h"
#include "game/battle/field/teams/Teams.h"
#include "game/battle/state/FightTimeMgr.h"
#include "game/battle/state/grid/BuildingGridMgr.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/UserProfile.h"
#include "game/data/seams/RequestFront.h"
#include "game/data/settings/GameConfigManager.h"
#include "tests/game/battle/state/FieldFixture.h"

namespace teams_test {

// A battle of level "L" between TeamA at x 500 and TeamB at x 3000 over a default grid at x 0:
// main towers (the test C0) at 880 and 2620, flags holding two cells each. Requests are recorded.
class TeamsFixture : public field_test::FieldFixture {
protected:
    static constexpr float kTeamAX = 500, kTeamBX = 3000;

    void SetUp() override {
        FieldFixture::SetUp();
        WriteTemplate("Prefab/Units/C0", "C0", "TestC0");
        WriteTemplate("Prefab/Units/C02", "C02", "TestC0");
        WriteTemplate("Prefab/Units/E1", "E1", "TestE1");
        WriteTemplate("Prefab/Units/T1", "T1", "TestT1");
        for (std::string flag : {"FlagTall_W", "FlagTall_D", "FlagShort_W", "FlagShort_D"})
            WriteFile("Prefab/Etc/" + flag, R"({"name": ")" + flag +
                                                R"(", "components": [{"type": "BattlefieldFlag"},
                                                 {"type": "BuildingOutline", "needCeilNum": 2}]})");
        auto tables = battle_test::kBattleTables;
        tables.push_back({"levelCfgData", R"({"L": {"sc": "1", "mtLev": 2, "ftLv": 1}})"});
        Repack(tables);
        UserProfile::inst().Exp(0);
        RequestFront::sender.Install([this](const std::string& method, const Json& values, bool) {
            requests.push_back(method + " " + values.dump());
        });
        world_->CreateObject("Grid")->AddComponent<BuildingGridMgr>();
        TakeErrors();  // the tables the fixture leaves out
    }

    void WriteFile(const std::string& path, const std::string& text) {
        auto file = dir_ / "content" / "resources" / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    // The two teams of a battle of the mode, made as a scene makes them.
    void StartBattle(GameMode mode) {
        LocalUserProfile::inst()->GameMode = mode;
        LocalUserProfile::inst()->LevID = "L";
        engine::World::CreationScope scope;
        engine::SceneObject* a = world_->CreateObject("Player");
        a->transform()->position({kTeamAX, 0, 0});
        teamA = a->AddComponent<TeamA>();
        engine::SceneObject* b = world_->CreateObject("TeamB");
        b->transform()->position({kTeamBX, 0, 0});
        teamB = b->AddComponent<TeamB>();
    }

    // Settings that hold the sample's result signing key.
    void SignedSettings() {
        std::ofstream(dir_ / "GameConfig.json") << R"({"assetPrivateKey": "testKey8", "assetEncrypt": false,
            "platformConfigs": [{"platform": "Official"}], "resultSignKey": "smplresult0key1"})";
        if (GameConfigManager::Exist())
            engine::World::DestroyImmediate(GameConfigManager::inst()->gameObject());
    }

    BaseBody* MainTower(int dir) { return registry->FindMainTower(dir); }

    TeamA* teamA = nullptr;
    TeamB* teamB = nullptr;
    std::vector<std::string> requests;
};

}  // namespace teams_test
