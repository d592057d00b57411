#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/storage/PreferenceStore.h"
#include "game/battle/state/FightStatusDataMgr.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/core/events/Messenger.h"
#include "game/core/layers/LayerMgr.h"
#include "game/core/layers/PhysicsLayerTable.h"
#include "game/data/settings/BaseData.h"
#include "tests/game/data/tables/support/TablesTestSupport.h"

namespace battle_test {

// A test unit of one code per category; its Init is the attribute set-up and the side.
class TestUnit : public BaseBody {
    SK_COMPONENT(TestUnit, BaseBody)
public:
    int selfDestroyed = 0;
    int downForces = 0;
    void AddDownForce() override {
        BaseBody::AddDownForce();
        ++downForces;
    }
    void Init(int level, int direction, const std::string& initTag) override {
        InitBasicAttr(Code(), level, direction);
        level_ = level;
        direction_ = direction;
        initTag_ = initTag;
    }
    void MakeDieEffect() override {}
    void StartWalk() override {}
    void SelfDestroy() override {
        BaseBody::SelfDestroy();
        ++selfDestroyed;
    }
    virtual std::string Code() const { return "E1"; }
};

#define SK_BATTLE_TEST_UNIT(Class, CodeText)                   \
    class Class : public TestUnit {                            \
        SK_COMPONENT(Class, TestUnit)                          \
    public:                                                    \
        std::string Code() const override { return CodeText; } \
    };
SK_BATTLE_TEST_UNIT(TestE1, "E1")
SK_BATTLE_TEST_UNIT(TestT1, "T1")
SK_BATTLE_TEST_UNIT(TestT2, "T2")
SK_BATTLE_TEST_UNIT(TestF1, "F1")
SK_BATTLE_TEST_UNIT(TestS1, "S1")
SK_BATTLE_TEST_UNIT(TestC0, "C0")
SK_BATTLE_TEST_UNIT(TestC2, "C2")
SK_BATTLE_TEST_UNIT(TestC4, "C4")
SK_BATTLE_TEST_UNIT(TestX9, "X9")
#undef SK_BATTLE_TEST_UNIT
// Registered in BattleTestUnits.cpp, which a test program that instances them compiles in.

// Unit rows: E1 soldier, T1 armour, T2 an armour buster (AtkSc2 1.5, four shots), F1 air, S1 the
// carrier, C0/C2/C4 buildings, X9 with the default defence class. Columns as the package's table.
inline const tables_test::Tables kBattleTables = {
    {"unitBasicAttr",
     R"({"attrOrd": "UDC,DpTm,AtkType,Atk,AtkCnt,DmgRng,DmgEffCnt,AtkSpd,AtkRngMin,AtkRngMax,AimSpd,MovSpd,Hp,AtkSc1,AtkSc2,AtkSc3,AtkSc4",
        "attr": {
          "E1": "1,1,3,5,1,0,1,4,0,240,180,90,100,1,0.5,0.6,0.5",
          "T1": "2,2,1,40,1,60,3,0.5,0,400,60,50,400,1,1,0,1",
          "T2": "2,2,1,100,4,60,2.2,0.5,50,400,60,50,300,1,1.5,0,1",
          "F1": "3,1,3,30,2,0,1,1,0,300,90,120,150,1,1,1,1",
          "S1": "3,1,0,0,1,0,1,0,0,0,0,200,500,0,0,0,0",
          "C0": "4,3,3,60,1,0,1,1,0,500,90,0,3000,1,1,1,1",
          "C2": "4,3,1,100,1,0,1,5,0,350,90,0,625,1.2,1,0,1",
          "C4": "4,3,3,5,1,0,1,4,0,350,90,0,600,1,0.8,0.8,0.5",
          "X9": "0,1,1,10,1,0,1,1,0,100,90,50,80,1,1,1,1"}})"},
    {"expData", R"({"1": {"exp": 0, "hp": 3000, "atk": 60, "gd": 0, "hp2": 1500, "atk2": 40},
                    "2": {"exp": 150, "hp": 3250, "atk": 65, "gd": 200, "hp2": 1625, "atk2": 43}})"},
    {"propData", R"({"none": {"BuffType": "None", "BuffVal": 0, "Count": 0},
                     "PA": {"BuffType": "AddNormalAtk", "BuffVal": 0.2, "Count": 1, "Price": 1},
                     "PR": {"BuffType": "ReduceEnemyAtk", "BuffVal": 0.1, "Count": 1, "Price": 1},
                     "PH": {"BuffType": "ReduceEnemyHp", "BuffVal": 0.25, "Count": 1, "Price": 1},
                     "PS": {"BuffType": "AddSuperAtk", "BuffVal": 0.5, "Count": 1, "Price": 1},
                     "PT": {"BuffType": "AtkSpeedAdd", "BuffVal": 0.5, "Count": 1, "Price": 1}})"},
};

// A World with the tables above, the game's layer table, flat terrain (top at y 0) on the terrain
// layer from x -2000 to 2000, a seeded generator, the registry and the battle status, and every
// "UnitBeKilled" and "MSG_CreateUnit" recorded. Templates go under a content folder of its own.
class BattleFixture : public tables_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        PhysicsLayerTable::Install(PhysicsLayerTable::Load(std::string(SK_SOURCE_DIR) + "/content/" +
                                                           PhysicsLayerTable::kSettingsPath));
        std::filesystem::create_directories(dir_ / "content" / "resources");
        engine::Resources::SetContentDir((dir_ / "content").string());
        engine::Random::InitState(11);
        ASSERT_TRUE(engine::Prefs::Open((dir_ / "prefs.db").string()));
        Package(kBattleTables);

        engine::SceneObject* ground = world_->CreateObject("Terrain");
        ground->layer(PhysicsLayerTable::Current().NameToLayer("Terrain"));
        ground->transform()->position({0, -50, 0});
        ground->AddComponent<engine::BoxCollider2D>()->size({4000, 100});

        registry = BattlefieldUnitsMgr::inst();
        status = FightStatusDataMgr::inst();
        Messenger<BaseBody*>::AddListener("UnitBeKilled",
                                          Callback<BaseBody*>([this](BaseBody* b) { killed.push_back(b); }));
        Messenger<BaseBody*>::AddListener("MSG_CreateUnit",
                                          Callback<BaseBody*>([this](BaseBody* b) { created.push_back(b); }));
    }
    void TearDown() override {
        TablesTest::TearDown();
        engine::Prefs::Close();
        engine::Resources::SetContentDir("content");
    }

    // A unit of type T set up at x on the side (1 player, -1 opposing), outside the factory.
    template <typename T>
    T* Spawn(int direction = 1, float x = 0, int level = 1) {
        engine::SceneObject* o = world_->CreateObject("unit");
        o->transform()->position({x, 0, 0});
        T* u = o->AddComponent<T>();
        u->Init(level, direction, "");
        return u;
    }

    // What a unit kind's set-up and deploy task give a unit: the tag of its category ("sky" for
    // aircraft, else "ground"), its side's layer, the other side's mask and a box collider.
    template <typename T>
    T* Deploy(T* u, float size = 40) {
        const LayerMgr& layers = LayerMgr::Inst();
        engine::SceneObject* o = u->gameObject();
        o->tag(u->unitCategory == UnitCategory::Aircraft ? BaseData::SKY_TAG : BaseData::GROUND_TAG);
        o->layer(u->ifA_() ? layers.Layer_A() : layers.Layer_B());
        u->enermyLayerMask_ = u->ifA_() ? layers.LayerMask_B() : layers.LayerMask_A();
        o->template AddComponent<engine::BoxCollider2D>()->size({size, size});
        return u;
    }
    template <typename T>
    T* SpawnDeployed(int direction = 1, float x = 0, int level = 1) {
        return Deploy(Spawn<T>(direction, x, level));
    }

    void WriteTemplate(const std::string& path, const std::string& name, const std::string& unitType) {
        auto file = dir_ / "content" / "resources" / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "{\"name\":\"" << name << "\",\"components\":[{\"type\":\"" << unitType
                            << "\"}]}";
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world_->Frame(1.0 / 30.0);
    }

    BattlefieldUnitsMgr* registry = nullptr;
    FightStatusDataMgr* status = nullptr;
    std::vector<BaseBody*> killed, created;
};

}  // namespace battle_test
