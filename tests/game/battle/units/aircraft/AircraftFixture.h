#pragma once
#include <string>

#include "engine/scene/SceneObject.h"
#include "game/battle/units/common/BaseBodyMaker.h"
#include "game/data/tables/units/UnitBasicAttrMgr.h"
#include "tests/game/battle/units/towers/TowersFixture.h"

namespace battle_test {

// The towers' fixture (shipped templates, the ordered log of sounds, effects and deploy bars) with
// aircraft rows, and the aircraft's own effects in the log.
class AircraftFixture : public TowersFixture {
protected:
    // F1: two bullets of 15 twice a second, range 300, 1 s deploy time. F2: one missile of 45 a
    // second, splash 100 on at most 2 bodies. C1: a camp tower that also fires at aircraft, at
    // half strength.
    static constexpr const char* kAircraftRows =
        R"({"attrOrd": "UDC,DpTm,AtkType,Atk,AtkCnt,DmgRng,DmgEffCnt,AtkSpd,AtkRngMin,AtkRngMax,AimSpd,MovSpd,Hp,AtkSc1,AtkSc2,AtkSc3,AtkSc4",
        "attr": {
          "E1": "1,1,3,5,1,0,1,4,0,240,180,90,100,1,0.5,0.6,0.5",
          "T1": "2,2,1,40,1,60,3,0.5,0,400,60,50,400,1,1,0,1",
          "F1": "3,1,3,30,2,0,1,2,0,300,90,120,400,1,1,1,1",
          "F2": "3,1,1,45,2,100,2,1,0,320,90,135,250,1,1.4,0.5,1",
          "C0": "4,3,3,60,1,0,1,1,0,500,90,0,3000,1,1,1,1",
          "C1": "4,2,3,20,4,0,1,1,0,400,90,0,300,1,1,0.5,1"}})";

    void SetUp() override {
        TowersFixture::SetUp();
        Package({{"unitBasicAttr", kAircraftRows}});
        UnitBasicAttrMgr::ManualReload();
        engine::LuaHost::Instance().Run(R"(
            patch.set("ExplosionManager", "MakeBurstAtPoint_F", function(pos, rot)
                heard(string.format("burst F %g %g", pos.x, pos.y))
            end)
            patch.set("ExplosionManager", "MakeBulletEmitterAtPoint", function(pos, s1, s2, e1, e2, vx)
                heard(string.format("shells %g %g %d %d %d %d", pos.x, pos.y, s1, s2, e1, e2))
            end)
            patch.set("ExplosionManager", "MakeExplosionAtPoint", function(pos)
                heard(string.format("boom %.0f %.0f", pos.x, pos.y))
            end)
            patch.set("ExplosionManager", "MakeFireSmoke_T", function(pos, rot)
                heard(string.format("smoke T %g %g", pos.x, pos.y))
            end)
        )",
                                        "aircraft test");
        TakeErrors();
    }

    // A unit from the factory at x on the ground (aircraft lift themselves).
    template <typename T>
    T* Make(const std::string& code, int dir, float x, const std::string& tag = "") {
        engine::SceneObject* o = BaseBodyMaker::inst().CreateUnit(code, tag, 1, dir, {x, 0, 0});
        return o ? o->GetComponent<T>() : nullptr;
    }
    // Past the join delay and the 1 s deploy time.
    void Deployed() { Seconds(1.6); }
};

}  // namespace battle_test
