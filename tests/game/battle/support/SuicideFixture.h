#pragma once
#include <string>

#include "engine/physics/Collider2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/script/LuaHost.h"
#include "game/battle/units/common/BaseBodyMaker.h"
#include "game/data/tables/units/UnitBasicAttrMgr.h"
#include "tests/game/battle/units/towers/TowersFixture.h"

namespace battle_test {

// The towers' fixture with rows for the units that blow themselves up (J3, T6, F3), the flame
// flyer J4 and what they meet, and every blast ("boom x y") and death burst in the log.
class SuicideFixture : public TowersFixture {
protected:
    // J3: a 200 blast within 150, walking at 120. J4: 30 an attack in three splashes of 80 on up to
    // 4 bodies, twice a second, range 200. T6 and F3: 300 within 200 on up to 8 bodies, x1 on
    // soldiers, x1.5 on armour, x2 on buildings. J1: a squad that holds its ground (speed 0). C1: a
    // camp tower that fires only at the ground, 20 a second.
    static constexpr const char* kSuicideRows =
        R"({"attrOrd": "UDC,DpTm,AtkType,Atk,AtkCnt,DmgRng,DmgEffCnt,AtkSpd,AtkRngMin,AtkRngMax,AimSpd,MovSpd,Hp,AtkSc1,AtkSc2,AtkSc3,AtkSc4",
        "attr": {
          "E1": "1,1,3,5,1,0,1,4,0,240,180,90,100,1,0.5,0.6,0.5",
          "T1": "2,2,1,40,1,60,3,0.5,0,400,60,50,400,1,1,0,1",
          "F1": "3,1,3,30,2,0,1,1,0,300,90,120,150,1,1,1,1",
          "C0": "4,3,3,60,1,0,1,1,0,500,90,0,3000,1,1,1,1",
          "C1": "4,2,1,20,4,0,1,1,0,400,90,0,800,1,1,0,1",
          "J1": "1,1,1,15,1,0,1,4,0,240,180,0,600,1,0.5,0.5,0.5",
          "J3": "1,1,1,200,1,150,6,1,0,40,180,120,200,1,1.2,0,1.5",
          "J4": "1,1,1,30,3,80,4,2,0,200,180,100,300,1.2,0.8,0,1",
          "T6": "2,1,1,300,1,200,8,1,0,40,60,100,200,1,1.5,0,2",
          "F3": "3,1,1,300,1,200,8,1,0,300,90,140,150,1,1.5,0,2"}})";

    void SetUp() override {
        TowersFixture::SetUp();
        Package({{"unitBasicAttr", kSuicideRows}});
        UnitBasicAttrMgr::ManualReload();
        engine::LuaHost::Instance().Run(R"(
            patch.set("ExplosionManager", "MakeExplosionAtPoint", function(pos)
                heard(string.format("boom %.0f %.0f", pos.x, pos.y))
            end)
            patch.set("ExplosionManager", "MakeE_DieEmitterAtPoint", function(pos, rot) heard("burst E") end)
            patch.set("ExplosionManager", "MakeT_DieEmitterAtPoint", function(pos, rot) heard("burst T") end)
            patch.set("ExplosionManager", "MakeBurstAtPoint_F", function(pos, rot) heard("burst F") end)
        )",
                                        "suicide units test");
        TakeErrors();
    }

    // A unit from the factory at x on the ground (aircraft lift themselves).
    template <typename T>
    T* Make(const std::string& code, int dir, float x) {
        engine::SceneObject* o = BaseBodyMaker::inst().CreateUnit(code, "", 1, dir, {x, 0, 0});
        return o ? o->GetComponent<T>() : nullptr;
    }
    static engine::Collider2D* BoxOf(BaseBody* u) { return u->GetComponent<engine::Collider2D>(); }
    // Past the 0.5 s join or stand and the 1 s deploy time.
    void Deployed() { Seconds(1.6); }
};

}  // namespace battle_test
