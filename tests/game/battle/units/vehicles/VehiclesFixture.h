#pragma once
#include <string>

#include "engine/base/Mathf.h"
#include "engine/script/LuaHost.h"
#include "game/data/tables/units/UnitBasicAttrMgr.h"
#include "tests/game/battle/units/towers/TowersFixture.h"

namespace battle_test {

// The towers' log (sounds, flashes, shells, bars, tower events) with the vehicle rows, the rifleman
// they duel, and the launch smoke and the tank's death burst in the log too.
class VehiclesFixture : public TowersFixture {
protected:
    // T1: four shells a burst, a burst every 2 s, range 400, turret 60 degrees a second. T2: the same
    // gun, stronger. T3: one missile a second with a splash of 60 on up to 3 bodies. J1 and E1: the
    // shipped soldiers.
    static constexpr const char* kVehicleRows =
        R"({"attrOrd": "UDC,DpTm,AtkType,Atk,AtkCnt,DmgRng,DmgEffCnt,AtkSpd,AtkRngMin,AtkRngMax,AimSpd,MovSpd,Hp,AtkSc1,AtkSc2,AtkSc3,AtkSc4",
        "attr": {
          "E1": "1,1,3,5,1,0,1,4,0,240,180,90,100,1,0.5,0.6,0.5",
          "J1": "1,1,1,15,1,0,1,4,0,240,180,90,600,1,0.5,0.5,0.5",
          "T1": "2,2,1,40,4,0,1,0.5,0,400,60,50,400,1,1,0,1",
          "T2": "2,2,1,100,4,80,4,0.5,0,400,60,50,450,1,1.4,0,1",
          "T3": "2,2,1,80,1,60,3,1,0,300,60,50,250,1,1,0,1.2",
          "C0": "4,3,3,60,1,0,1,1,0,500,90,0,3000,1,1,1,1"}})";

    void SetUp() override {
        TowersFixture::SetUp();
        Package({{"unitBasicAttr", kVehicleRows}});
        UnitBasicAttrMgr::ManualReload();
        engine::LuaHost::Instance().Run(R"(
            patch.set("ExplosionManager", "MakeFireSmoke_T", function(pos, rot)
                heard(string.format("smoke %g %g", pos.x, pos.y))
            end)
            patch.set("ExplosionManager", "MakeT_DieEmitterAtPoint", function(pos, rot) heard("burst T") end)
            patch.set("ExplosionManager", "MakeBulletEmitterAtPoint", function(pos, s1, s2, e1, e2, vx)
                heard(string.format("shells %g %g %d %d %d %d %d", pos.x, pos.y, s1, s2, e1, e2, vx or 0))
            end)
        )",
                                        "vehicles test");
        TakeErrors();
    }

    // Angles as the transforms read them back: [0, 360).
    static float Wrap(float a) { return a < 0 ? a + 360 : a; }
};

}  // namespace battle_test
