#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/Animator.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/battle/units/common/BaseBodyMaker.h"
#include "game/core/sound/So.h"
#include "game/data/tables/units/UnitBasicAttrMgr.h"
#include "tests/game/battle/support/BattleFixture.h"

namespace soldiers_test {

// The soldier rows of the unit table, in the battle fixture's columns.
inline const tables_test::Tables kSoldierTables = {
    {"unitBasicAttr",
     R"({"attrOrd": "UDC,DpTm,AtkType,Atk,AtkCnt,DmgRng,DmgEffCnt,AtkSpd,AtkRngMin,AtkRngMax,AimSpd,MovSpd,Hp,AtkSc1,AtkSc2,AtkSc3,AtkSc4",
        "attr": {
          "E1": "1,1,3,5,1,0,1,4,0,240,180,90,100,1,0.5,0.6,0.5",
          "E2": "1,1,1,25,1,60,3,2,0,280,180,90,100,0.6,1.5,0.3,1",
          "E3": "1,1,3,40,1,80,3,0.75,0,320,180,90,200,1,1,1.2,1",
          "J1": "1,1,1,15,1,0,1,4,0,240,180,90,600,1,0.5,0.5,0.5",
          "J2": "1,1,1,80,1,60,3,1,0,260,180,90,400,0.6,1.5,0.3,1",
          "T1": "2,2,1,40,1,60,3,0.5,0,400,60,50,400,1,1,0,1",
          "F1": "3,1,3,30,2,0,1,1,0,300,90,120,150,1,1,1,1"}})"},
};

// The battle fixture with the soldier rows and the shipped soldier and missile templates and art.
class SoldierFixture : public battle_test::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        Package(kSoldierTables);
        UnitBasicAttrMgr::ManualReload();
        const auto from = std::filesystem::path(SK_SOURCE_DIR) / "content" / "resources";
        const auto to = dir_ / "content" / "resources";
        std::filesystem::create_directories(to / "Audio");
        for (const char* sub : {"Prefab/Units", "Prefab/Missle", "Prefab/Line", "Prefab/Effect", "Atlas"}) {
            if (!std::filesystem::exists(from / sub)) continue;
            std::filesystem::create_directories(to / sub);
            std::filesystem::copy(
                from / sub, to / sub,
                std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        }
        // Every sound id plays through a source of its own path, "Sound/" + id.
        std::string table = "{";
        for (const char* id :
             {"J1_Born", "J1_Fire", "J2_Born", "J2_Fire", "E1_Born", "E1_Fire", "E2_Born", "E2_Fire",
              "E3_Born", "E3_Fire", "E_Die1", "E_Die2", "E_Die3", "Bullet_E2_Exp", "Bullet_E3_Exp"})
            table += std::string(table.size() > 1 ? "," : "") + "\"" + id + "\": \"Sound/" + id + "\"";
        std::ofstream(to / "Audio" / "AudioConfig.json") << table << "}";
        so = world_->CreateObject("So")->AddComponent<So>();
    }

    // Whether the sound id was asked for in this World.
    bool Played(const std::string& id) const { return so->myAudioSource_ht().count("Sound/" + id) > 0; }

    // A soldier from the factory (the object pool) at x on the ground.
    template <typename T>
    T* Make(const std::string& code, int direction, float x, const std::string& initTag = "") {
        engine::SceneObject* o = BaseBodyMaker::inst().CreateUnit(code, initTag, 1, direction, {x, 0, 0});
        return o ? o->GetComponent<T>() : nullptr;
    }

    static std::string State(BaseBody* u) {
        engine::Animator* a = u->gameObject()->GetComponentInChildren<engine::Animator>(true);
        return a ? a->currentState() : std::string();
    }

    // Frames until pred holds (true) or n frames passed (false).
    template <typename P>
    bool FramesUntil(int n, P pred) {
        for (int i = 0; i < n; ++i) {
            if (pred()) return true;
            Frames(1);
        }
        return pred();
    }

    static constexpr double kFrame = 1.0 / 30.0;
    So* so = nullptr;
};

}  // namespace soldiers_test
