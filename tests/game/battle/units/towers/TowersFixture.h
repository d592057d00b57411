#pragma once
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/script/LuaHost.h"
#include "engine/script/ScriptMath.h"
#include "engine/time/Time.h"
#include "game/battle/state/FightTimeMgr.h"
#include "game/battle/units/common/BaseBodyMaker.h"
#include "game/battle/units/weapons/BulletManager.h"
#include "game/core/events/Messenger.h"
#include "game/core/sound/So.h"
#include "game/data/tables/units/UnitBasicAttrMgr.h"
#include "tests/game/battle/support/BattleFixture.h"
#include "tests/game/battle/support/ScreenDouble.h"

namespace battle_test {

// The battle fixture with the shipped templates, a sound manager, and one ordered log of what the
// towers let the rest of the battle hear: sounds ("ui", "at" and "loop" plays), camera shakes,
// deploy bars and tower events, each with the game time it came at.
class TowersFixture : public BattleFixture {
protected:
    // C1: a camp tower with four bullets a burst, one burst a second and a range of 400; C2: a gun
    // fort of one bullet of 100 a volley, five volleys a second; C3: a rack of four missiles, one
    // volley every 2 s; J1: the rifleman.
    static constexpr const char* kUnitRows =
        R"({"attrOrd": "UDC,DpTm,AtkType,Atk,AtkCnt,DmgRng,DmgEffCnt,AtkSpd,AtkRngMin,AtkRngMax,AimSpd,MovSpd,Hp,AtkSc1,AtkSc2,AtkSc3,AtkSc4",
        "attr": {
          "E1": "1,1,3,5,1,0,1,4,0,240,180,90,100,1,0.5,0.6,0.5",
          "T1": "2,2,1,40,1,60,3,0.5,0,400,60,50,400,1,1,0,1",
          "F1": "3,1,3,30,2,0,1,1,0,300,90,120,150,1,1,1,1",
          "C0": "4,3,3,60,1,0,1,1,0,500,90,0,3000,1,1,1,1",
          "C1": "4,2,1,20,4,0,1,1,0,400,90,0,800,1,1,0,1",
          "C4": "4,3,3,5,1,0,1,4,0,350,90,0,600,1,0.8,0.8,0.5",
          "C2": "4,3,1,100,1,0,1,5,0,350,90,0,625,1.2,1,0,1",
          "C3": "4,3,2,120,4,80,4,0.5,100,520,90,0,310,0.6,1.5,0.5,1",
          "J1": "1,1,1,15,1,0,1,4,0,240,180,90,600,1,0.5,0.5,0.5"}})";

    void SetUp() override {
        BattleFixture::SetUp();
        BulletManager::InstallGunFire();
        Package({{"unitBasicAttr", kUnitRows}});
        UnitBasicAttrMgr::ManualReload();
        engine::Resources::SetContentDir(std::string(SK_SOURCE_DIR) + "/content");
        world_->CreateObject("So")->AddComponent<So>();

        engine::LuaHost::Reset();
        engine::LuaHost& lua = engine::LuaHost::Instance();
        lua.RegisterFunction("heard", [this](std::string what) { Note(what); });
        lua.Run(R"(
            patch.set("So", "PlayeUIClip", function(self, id) heard("ui " .. id) end)
            patch.set("So", "PlayClipByID", function(self, id, pos) heard("at " .. id) end)
            patch.set("So", "PlayClipLoopByID", function(self, id, pos) heard("loop " .. id) end)
            patch.set("ExplosionManager", "MakeBulletEmitterAtPoint", function(pos, s1, s2, e1, e2, vx)
                heard(string.format("shells %g %g %d %d %d %d %d", pos.x, pos.y, s1, s2, e1, e2, vx))
            end)
            patch.set("ExplosionManager", "MakeGunFire", function(state, pos, rot, size, dir)
                heard(string.format("flash %s %g %d", state, size, dir))
            end)
            patch.set("InGameHelper", "ShakeCamera", function(count, time, amount)
                heard(string.format("shake %d %g %g %g", count, time, amount.x, amount.y))
            end)
        )",
                "towers test");
        ScreenDouble::Install()->onDeployBar = [this](BaseBody* unit, float sustain) {
            Note("bar " + unit->UnitCode() + " " + Num(sustain));
        };
        Messenger<BaseBody*>::AddListener("MainTowerInited", Callback<BaseBody*>([this](BaseBody* b) {
                                              Note("MainTowerInited " + b->UnitCode());
                                          }));
        Messenger<bool, BeHitInfo*>::AddListener(
            "MainHitedByArmy", Callback<bool, BeHitInfo*>([this](bool a, BeHitInfo* i) {
                Note(std::string("MainHitedByArmy ") + (a ? "A " : "B ") + i->AttackerUnitCode());
            }));
        Messenger<bool, BeHitInfo*>::AddListener(
            "SecHitedByArmy", Callback<bool, BeHitInfo*>([this](bool a, BeHitInfo* i) {
                Note(std::string("SecHitedByArmy ") + (a ? "A " : "B ") + i->AttackerUnitCode());
            }));
        Messenger<bool, float>::AddListener(
            "MainTowerHpUpdate", Callback<bool, float>([this](bool a, float r) {
                Note(std::string("MainTowerHpUpdate ") + (a ? "A " : "B ") + Num(r));
            }));
        for (const char* name : {"MSG_MainTowerDestroy", "MSG_SecTowerDestroy"})
            Messenger<bool>::AddListener(
                name, Callback<bool>([this, name](bool a) { Note(std::string(name) + (a ? " A" : " B")); }));
        Messenger<BaseBody*>::AddListener("UnitBeKilled", Callback<BaseBody*>([this](BaseBody* b) {
                                              Note("UnitBeKilled " + b->UnitCode());
                                          }));
        FightTimeMgr::Inst()->StorePassedFightTime(5);  // the battle is under way
        TakeErrors();                                   // the tables the battle package leaves out
    }
    // A unit of the code from the factory at (x, y) on the side.
    template <typename T>
    T* MakeUnit(const std::string& code, int dir, float x, float y = 0) {
        engine::SceneObject* o = BaseBodyMaker::inst().CreateUnit(code, "", 1, dir, {x, y, 0});
        return o ? o->GetComponent<T>() : nullptr;
    }
    // A deployed test unit of the other side than `fortDir`, at (x, y).
    template <typename T>
    T* EnemyOf(int fortDir, float x, float y) {
        T* t = SpawnDeployed<T>(-fortDir, x);
        t->transform()->position({x, y, 0});
        return t;
    }
    void DestroyAll(std::initializer_list<BaseBody*> units) {
        for (BaseBody* u : units) engine::World::DestroyImmediate(u->gameObject());
    }
    // A new clock: the battle has just begun.
    void JustBegun() { engine::World::DestroyImmediate(FightTimeMgr::Inst()->gameObject()); }
    void TearDown() override {
        engine::LuaHost::Destroy();
        BattleFixture::TearDown();
    }

    static std::string Num(double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", v);
        return buf;
    }
    void Note(const std::string& what) {
        heard.push_back(what);
        times.push_back(engine::Time::time());
    }
    // What the log holds, in order, that starts with `prefix`.
    std::vector<std::string> Heard(const std::string& prefix = "") const {
        std::vector<std::string> out;
        for (const std::string& h : heard)
            if (h.rfind(prefix, 0) == 0) out.push_back(h);
        return out;
    }
    // Tenth-of-a-second frames: waits of 0.3 s or 1.2 s end on a frame.
    void Seconds(double s) {
        for (long i = std::lround(s * 10); i > 0; --i) world_->Frame(0.1);
    }

    std::vector<std::string> heard;
    std::vector<double> times;
};

}  // namespace battle_test
