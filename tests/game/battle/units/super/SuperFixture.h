#pragma once
#include <string>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/scene/World.h"
#include "game/battle/units/super/SuperEvents.h"
#include "game/battle/units/super/SuperWeaponMaker.h"
#include "game/core/events/Messenger.h"
#include "game/data/tables/units/UnitBasicAttrMgr.h"
#include "game/data/tables/units/UnitLevelDataMgr.h"
#include "tests/game/battle/units/weapons/WeaponsFixture.h"

namespace battle_test {

// The battle units' rows with three super weapons. M1 is the worked example: Atk 300, AtkCnt 4.2,
// DmgEffCnt 2.5 (with AddSuperAtk 0.5: attack 450, attackCnt 5). M3 lays 5 mines at level 1, none at
// level 2 and one at level 3; each mine hits at most 2 units for 100 × scale. M4 rains 5 bomblets of
// 60 (none at level 2) spread over 100; each M5 bomb throws 4 bomblets of 50; M6 sets off 10 blasts
// (none at level 2) of 40 within 120, each hitting 3 units at most (2.5 rounded up).
inline const tables_test::Tables kSuperTables = {
    {"unitBasicAttr",
     R"({"attrOrd": "UDC,DpTm,AtkType,Atk,AtkCnt,DmgRng,DmgEffCnt,AtkSpd,AtkRngMin,AtkRngMax,AimSpd,MovSpd,Hp,AtkSc1,AtkSc2,AtkSc3,AtkSc4",
        "attr": {
          "E1": "1,1,3,5,1,0,1,4,0,240,180,90,100,1,0.5,0.6,0.5",
          "T1": "2,2,1,40,1,60,3,0.5,0,400,60,50,400,1,1,0,1",
          "F1": "3,1,3,30,2,0,1,1,0,300,90,120,150,1,1,1,1",
          "C2": "4,3,1,100,1,0,1,5,0,350,90,0,625,1.2,1,0,1",
          "X9": "0,1,1,10,1,0,1,1,0,100,90,50,80,1,1,1,1",
          "M1": "0,0,1,300,4.2,150,2.5,1,0,0,0,800,0,1,1.5,0,2",
          "M2": "0,0,1,240,1,200,8,1,0,0,0,800,0,1,1.2,0.5,1.2",
          "M3": "0,0,1,100,5,120,2.5,4,0,0,0,200,0,1,1.5,0,0",
          "M4": "0,0,1,60,5,100,1,1,0,0,0,600,0,1,0.5,0,0.5",
          "M5": "0,0,1,50,4,150,8,1,0,0,0,800,0,1,1,0,1",
          "M6": "0,0,1,40,10,120,2.5,1,0,0,0,50,0,1,1,0,1"}})"},
    {"unitUpgradeData",
     R"({"M3": {"cost": "0,1,2", "unlock": "1,1,1"}, "M4": {"cost": "0,1,2", "unlock": "1,1,1"},
                           "M6": {"cost": "0,1,2", "unlock": "1,1,1"}})"},
    {"unitAttrData", R"({"M3": {"AtkCnt": "5,0,1"}, "M4": {"AtkCnt": "5,0"}, "M6": {"AtkCnt": "10,0"}})"},
};

// The weapons fixture over the super weapons' rows; every "MSG_FireSuperWeapon" is recorded.
class SuperFixture : public WeaponsFixture {
protected:
    void SetUp() override {
        WeaponsFixture::SetUp();
        Package(kSuperTables);
        UnitLevelDataMgr::ManualReload();
        UnitBasicAttrMgr::ManualReload();
        TakeErrors();
        Messenger<std::string>::AddListener(
            SuperEvents::FireSuperWeapon,
            Callback<std::string>([this](std::string n) { fired.push_back(n); }));
    }

    // A unit of the opposing side (or the given one) with a 20 × 20 box on its side's layer.
    template <typename T>
    T* Unit(float x, float y = 10, int direction = -1) {
        T* u = Deploy(Spawn<T>(direction, x), 20);
        u->transform()->position({x, y, 0});
        return u;
    }
    template <typename T>
    std::vector<T*> Row(float x0, float gap, int n, float y = 10) {
        std::vector<T*> out;
        for (int i = 0; i < n; ++i) out.push_back(Unit<T>(x0 + gap * static_cast<float>(i), y));
        return out;
    }
    template <typename T>
    static int Alive(const std::vector<T*>& units) {
        int n = 0;
        for (T* u : units)
            if (u->health_ > 0) ++n;
        return n;
    }
    // The one new weapon of type W a firing makes through the factory.
    template <typename W>
    W* Fire(const char* code, engine::Vector3 target, int dir = 1, int level = 1) {
        const size_t before = world_->FindObjectsOfType<W>().size();
        SuperWeaponMaker::MakeSuperWeaponByName(code, level, dir, target);
        auto all = world_->FindObjectsOfType<W>();
        EXPECT_EQ(all.size(), before + 1);
        return all.empty() ? nullptr : all.back();
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 30 + 0.5f)); }

    std::vector<std::string> fired;
};

}  // namespace battle_test
