/*
 * Sends the two carriers to a drop point and follows each flight to its end: a 2.5 s approach, the
 * descent, the release of the cargo, and the climb away that ends with the carrier destroyed. Send
 * puts a carrier under the team node and gives it its destination, which starts the flight; the
 * cargo later joins that same node. The troop carrier lets out soldiers one by one after landing,
 * while the tank carrier frees a tank that hangs from it during the flight. Checks read the
 * registry, the battle status and the log at times counted from the landing or the release.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/RigidBody2D.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/battle/units/aircraft/Carriers.h"
#include "game/battle/units/vehicles/CarryObj.h"
#include "game/battle/units/vehicles/Tanks.h"
#include "tests/game/battle/units/aircraft/AircraftFixture.h"

using namespace battle_test;

namespace {

// The carriers' rows: S1 brings level-3 riflemen (2.2 rounded up) and a level-2 rocket soldier,
// S2 a level-2 tank. E1, E2 and T3 are the cargo, T1 an armoured target that does not fire back.
constexpr const char* kCarrierRows =
    R"({"attrOrd": "UDC,DpTm,AtkType,Atk,AtkCnt,DmgRng,DmgEffCnt,AtkSpd,AtkRngMin,AtkRngMax,AimSpd,MovSpd,Hp,S1_E1,S1_E2,S2_T3,AtkSc1,AtkSc2,AtkSc3,AtkSc4",
    "attr": {
      "E1": "1,1,3,5,1,0,1,4,0,240,180,90,100,0,0,0,1,0.5,0.6,0.5",
      "E2": "1,1,1,25,1,60,3,2,0,280,180,90,100,0,0,0,0.6,1.5,0.3,1",
      "T1": "2,2,1,40,1,60,3,0.5,0,400,60,50,400,0,0,0,1,1,0,1",
      "T3": "2,2,1,80,1,60,3,1,0,300,60,50,250,0,0,0,1,1,0,1.2",
      "F1": "3,1,3,30,2,0,1,2,0,300,90,120,400,0,0,0,1,1,1,1",
      "S1": "3,0.5,1,0,1,0,1,1,0,0,0,200,500,2.2,1.4,0,0,0,0,0",
      "S2": "3,0.5,1,0,1,0,1,1,0,0,0,200,500,0,0,1.5,0,0,0,0"}})";

class Carriers : public AircraftFixture {
protected:
    void SetUp() override {
        AircraftFixture::SetUp();
        // Replaces the aircraft rows loaded just before, which have none for S1, S2, E2 or T3.
        Rows(kCarrierRows);
        // The troop carrier lands on ground tagged as terrain, as the battle scenes tag theirs.
        world_->Find("Terrain")->tag("Terrain");
        side = world_->CreateObject("TeamNode")->transform();
    }
    void Rows(const char* rows) {
        Package({{"unitBasicAttr", rows}});
        // The manager reads the table again so that units made from now on use these rows, which
        // replace the whole set.
        UnitBasicAttrMgr::ManualReload();
    }
    // A carrier from the factory under the team node, sent to the drop point as the team sends it.
    template <typename T>
    T* Send(const std::string& code, int dir, float destX, const std::string& tag = "Menu") {
        // Made at x 0 and only then sent off by the message: the parent is set first, because the
        // cargo is to join the node the carrier hangs under. Null comes back when the factory
        // makes no unit or the unit lacks the wanted component.
        T* c = Make<T>(code, dir, 0, tag);
        if (!c) return nullptr;
        c->transform()->SetParent(side);
        c->gameObject()->SendMessage("SetDestX", engine::Vector3{destX, 0, 0});
        return c;
    }
    // Every unit of the registry other than the ones given.
    std::vector<BaseBody*> Others(std::initializer_list<const BaseBody*> known) const {
        std::vector<BaseBody*> out;
        for (BaseBody* u : registry->GetAliveUnits())
            if (std::find(known.begin(), known.end(), u) == known.end()) out.push_back(u);
        return out;
    }

    // The carrier's parent, set in SetUp; cargo that has left its carrier is expected under it.
    engine::Transform* side = nullptr;
};

TEST_F(Carriers, FlyInFromBehindAlongTheCurveToOverTheDropPointIn2_5Seconds) {
    // Starts lie 1400 behind the drop point and second points 700 behind, mirrored by direction:
    // for 1000, -400 and 300 going right, 2400 and 1700 going left. The tank carrier flies higher,
    // 800 to 400 against 640 to 300.
    struct Case {
        const char* code;
        int dir;
        float destX;
        engine::Vector3 start, second, end;
    } cases[] = {
        {"S1", 1, 1000, {-400, 640, 0}, {300, 400, 0}, {1000, 300, 0}},
        {"F4", -1, 1000, {2400, 640, 0}, {1700, 400, 0}, {1000, 300, 0}},
        {"S2", 1, 1000, {-400, 800, 0}, {300, 500, 0}, {1000, 400, 0}},
        {"F5", -1, -500, {900, 800, 0}, {200, 500, 0}, {-500, 400, 0}},
    };
    for (const Case& c : cases) {
        BaseAircraft* a = Send<BaseAircraft>(c.code, c.dir, c.destX);
        ASSERT_TRUE(a) << c.code;
        engine::Vector3 p = a->transform()->position();
        EXPECT_NEAR(p.x, c.start.x, 0.01) << c.code;
        EXPECT_NEAR(p.y, c.start.y, 0.01) << c.code;
        EXPECT_TRUE(a->enabled()) << c.code << ": switched on at once";
        // 1/30 s frames: 74 short of the end, 75 on it.
        float nearest = 1e9f;
        // The curve is sampled once a frame, so the second point is only approached; the nearest
        // sample must lie within 15 of it.
        for (int i = 0; i < 74; ++i) {
            Frames(1);
            p = a->transform()->position();
            nearest = std::min(nearest, std::hypot(p.x - c.second.x, p.y - c.second.y));
        }
        EXPECT_LT(nearest, 15) << c.code << ": through the second point";
        EXPECT_GT(std::fabs(p.x - c.end.x), 1) << c.code << ": not there a frame early";
        EXPECT_GT(p.y, c.end.y) << c.code;
        Frames(1);
        p = a->transform()->position();
        EXPECT_NEAR(p.x, c.end.x, 1) << c.code;
        EXPECT_NEAR(p.y, c.end.y, 1) << c.code;
        Frames(3);
        EXPECT_LT(a->transform()->position().y, c.end.y - 10) << c.code << ": coming down";
        engine::World::DestroyImmediate(a->gameObject());
    }
}

TEST_F(Carriers, NeitherCarrierIsATargetNorTakesHits) {
    for (const char* code : {"S1", "F4", "S2", "F5"}) {
        BaseAircraft* a = Send<BaseAircraft>(code, -1, 200);
        ASSERT_TRUE(a) << code;
        // F4 and F5 are the kinds' other codes, so F4 must come out as S1 and F5 as S2.
        const std::string flies = code[0] == 'S' ? code : (std::string(code) == "F4" ? "S1" : "S2");
        EXPECT_EQ(a->UnitCode(), flies) << code << ": ordered by either code, it flies as " << flies;
        EXPECT_TRUE(a->IgnoreAttack) << code;
        EXPECT_EQ(a->gameObject()->layer(), LayerMgr::Inst().Layer_Carrier()) << code;
        EXPECT_TRUE(a->ignoreMoveCommand) << code;
        // A gunship of the player right beside it, which hits the air.
        TestF1* gun = SpawnDeployed<TestF1>(1, 100);
        gun->transform()->position(a->transform()->position() - engine::Vector3{50, 0, 0});
        Frames(2);
        EXPECT_EQ(gun->SearchTarget(), nullptr) << code;
        const float hp = a->health_;
        // 20 times the 500 health in its row, so a hit that counted would destroy it and fill
        // killed.
        a->BeHit(10000, gun->GetBeHitInfo());
        EXPECT_FLOAT_EQ(a->health_, hp) << code;
        EXPECT_TRUE(killed.empty()) << code;
        DestroyAll({a, gun});
    }
}

TEST_F(Carriers, ScriptsReachTheFlightStepsUnderTheKindsNames) {
    // The patches name F4 and F5 although the carriers are ordered as S1 and S2. The first
    // replaces the start of the flight, so no tween runs; the second replaces the release, so the
    // line still hangs after 6 s.
    engine::LuaHost::Instance().Run(R"(
        patch.set("F4", "SetDestX", function(self, dest) heard(string.format("F4 to %g", dest.x)) end)
        patch.set("F5", "DropTank", function(self) heard("F5 lets go") end)
    )",
                                    "carriers test");
    F4* troops = Send<F4>("S1", 1, 700);
    F5* lifter = Send<F5>("S2", 1, 400);
    ASSERT_TRUE(troops && lifter);
    EXPECT_EQ(Heard("F4 "), std::vector<std::string>{"F4 to 700"}) << "the team's message reaches the slot";
    EXPECT_FALSE(engine::Tweens::IsTweening(troops->gameObject()));
    Seconds(6);
    EXPECT_EQ(Heard("F5 "), std::vector<std::string>{"F5 lets go"}) << "the cargo's call too";
    EXPECT_TRUE(lifter->transform()->Find("Line")) << "the patch took the release's place";
}

// The soldiers the troop carrier lets out, with the game time each appeared.
struct Dropped {
    BaseBody* unit;
    // The end of the 0.1 s step in which it was first seen, so up to one step late.
    double at;
    float dx;  // from the carrier, when it appeared
};

TEST_F(Carriers, TheTroopCarrierLandsLetsOutThreeSoldiersAndLeaves) {
    // Levels are the row's values rounded up, 2.2 to 3 and 1.4 to 2, and 1 where the rows have
    // nothing for S1. Ending the battle after the first soldier keeps the other two in.
    struct Case {
        const char* name;
        int dir;
        const char* rows;  // null: the carriers' rows
        int e1Level, e2Level;
        bool endAfterFirst;
    } cases[] = {
        {"the player's", 1, nullptr, 3, 2, false},
        {"the enemy's", -1, nullptr, 3, 2, false},
        {"without attributes", 1,
         R"({"attrOrd": "UDC,DpTm,AtkType,Atk,AtkCnt,DmgRng,DmgEffCnt,AtkSpd,AtkRngMin,AtkRngMax,AimSpd,MovSpd,Hp,AtkSc1,AtkSc2,AtkSc3,AtkSc4",
             "attr": {"E1": "1,1,3,5,1,0,1,4,0,240,180,90,100,1,0.5,0.6,0.5",
                      "E2": "1,1,1,25,1,60,3,2,0,280,180,90,100,0.6,1.5,0.3,1"}})",
         1, 1, false},
        {"when the battle ends after the first", 1, nullptr, 3, 2, true},  // the last: it stays over
    };
    for (const Case& c : cases) {
        Rows(c.rows ? c.rows : kCarrierRows);
        heard.clear();
        created.clear();
        killed.clear();
        F4* f = Send<F4>("S1", c.dir, 300);
        ASSERT_TRUE(f) << c.name;
        // Kept for the registry check at the end, when the carrier no longer exists to be asked.
        const int id = f->gameObject()->GetInstanceID();
        const engine::Ref<F4> alive(f);
        std::vector<Dropped> out;
        double landed = -1;
        // Until past the third drop's time.
        for (int i = 0; i < 150 && (landed < 0 || engine::Time::time() < landed + 1.2); ++i) {
            // The 150 steps cap a carrier that never lands at 15 s; once it is down, 1.2 s more
            // are enough for the drops at 0.5, 0.7 and 0.9 s.
            Seconds(0.1);
            if (landed < 0 && f->_dropStatus == F4::DROP_IN_ACTION::OK) landed = engine::Time::time();
            for (BaseBody* u : Others({f}))
                if (std::none_of(out.begin(), out.end(), [u](const Dropped& d) { return d.unit == u; })) {
                    out.push_back({u, engine::Time::time(),
                                   u->transform()->position().x - f->transform()->position().x});
                    if (c.endAfterFirst) status->FinishBattle(BattleResult::Win);
                }
        }
        ASSERT_GT(landed, 0) << c.name;
        const engine::Vector3 ground = f->transform()->position();
        EXPECT_NEAR(ground.x, 300, 5) << c.name << ": down on the drop point";
        EXPECT_LT(ground.y, 80) << c.name;
        EXPECT_FLOAT_EQ(f->GetComponent<engine::RigidBody2D>()->gravityScale(), 1) << c.name;
        const size_t expected = c.endAfterFirst ? 1u : 3u;
        ASSERT_EQ(out.size(), expected) << c.name;
        for (size_t i = 0; i < out.size(); ++i) {
            BaseBody* u = out[i].unit;
            const std::string what = std::string(c.name) + " soldier " + std::to_string(i);
            EXPECT_EQ(u->UnitCode(), i == 2 ? "E2" : "E1") << what;
            EXPECT_EQ(u->level_, i == 2 ? c.e2Level : c.e1Level) << what;
            EXPECT_EQ(u->direction_, c.dir) << what;
            EXPECT_EQ(u->initTag_, "S1") << what;
            EXPECT_EQ(u->transform()->parent(), side) << what << ": joins the carrier's side";
            // Landing and drops are both seen in steps of 0.1 s, so their difference may be one
            // step off.
            EXPECT_NEAR(out[i].at - landed, 0.5 + 0.2 * static_cast<double>(i), 0.1 + 1e-6) << what;
            EXPECT_NEAR(out[i].dx, 0, 1) << what << ": where the carrier stands";
        }
        EXPECT_EQ(created.size(), 1u) << c.name << ": only the carrier was announced";
        EXPECT_TRUE(Heard("bar E").empty()) << c.name << ": no deploy bar for what it drops";

        // 0.2 + 0.8 s after the last it turns to go, 1.5 s later it climbs for 3 s and is gone.
        const double moveUp = landed + 0.5 + 0.2 * static_cast<double>(expected) + 0.8;
        Seconds(moveUp + 1.5 - engine::Time::time() - 0.1);
        EXPECT_NEAR(f->transform()->position().x, ground.x, 2) << c.name << ": waits";
        Seconds(1.6);
        EXPECT_GT(f->transform()->position().y, ground.y + 50) << c.name << ": climbing";
        EXPECT_GT((f->transform()->position().x - ground.x) * c.dir, 0) << c.name << ": ahead";
        Seconds(1.6);
        EXPECT_FALSE(alive) << c.name << ": gone";
        EXPECT_TRUE(killed.empty()) << c.name << ": no kill, no loss";
        EXPECT_EQ(status->uLost + status->uKills, 0) << c.name;
        // It leaves without having been killed, so its departure must take it out of the registry
        // too.
        EXPECT_EQ(registry->GetTeamATrans2().count(id) + registry->GetTeamBTrans2().count(id), 0u) << c.name;
        for (const Dropped& d : out) engine::World::DestroyImmediate(d.unit->gameObject());
    }
}

TEST_F(Carriers, ATroopCarrierWithNoGroundUnderItsDescentFallsUntilItMeetsSome) {
    F4* f = Send<F4>("S1", 1, 2600);  // past the end of the field's ground
    ASSERT_TRUE(f);
    // 2.5 s of approach and 3.5 s of falling: with nothing to touch, the carrier has passed -490
    // and still counts as not landed.
    Seconds(2.5 + 3.5);
    EXPECT_EQ(f->_dropStatus, F4::DROP_IN_ACTION::NOT);
    EXPECT_FLOAT_EQ(f->GetComponent<engine::RigidBody2D>()->gravityScale(), 1);
    EXPECT_LT(f->transform()->position().y, -490);
    engine::SceneObject* ledge = world_->CreateObject("Ledge");
    ledge->tag("Terrain");
    ledge->layer(LayerMgr::Inst().Layer_Terrain());
    ledge->transform()->position({2600, -1200, 0});
    ledge->AddComponent<engine::BoxCollider2D>()->size({800, 100});
    Seconds(2);
    EXPECT_EQ(f->_dropStatus, F4::DROP_IN_ACTION::OK);
    Seconds(1);
    EXPECT_EQ(Others({f}).size(), 3u) << "it unloads where it came down";
}

TEST_F(Carriers, TheTankCarrierLowersItsTankAndLetsGoOnItsFirstTerrainContact) {
    for (int dir : {1, -1}) {
        heard.clear();
        created.clear();
        F5* f = Send<F5>("S2", dir, 400);
        ASSERT_TRUE(f);
        // Watches the carrier, which is destroyed at the end of its climb while f would still
        // point at it.
        const engine::Ref<F5> alive(f);
        BaseT3* tank = dynamic_cast<BaseT3*>(f->tankObj.get());
        ASSERT_TRUE(tank);
        ASSERT_TRUE(tank->GetComponent<CarryObj>());
        EXPECT_EQ(tank->GetComponent<CarryObj>()->unitLevel, 2) << "1.5 rounded up";
        EXPECT_EQ(tank->GetComponent<CarryObj>()->initTag, "S2");
        Seconds(0.1);
        EXPECT_EQ(tank->gameObject()->layer(), LayerMgr::Inst().Layer_Carrier())
            << "it hangs on the carrier layer";
        double released = -1;
        engine::Vector3 at;
        for (int i = 0; i < 80 && released < 0; ++i) {
            Seconds(0.1);
            if (tank->transform()->parent() != f->transform()) {
                released = engine::Time::time();
                at = f->transform()->position();
            }
        }
        ASSERT_GT(released, 2.5) << dir << ": after the approach";
        EXPECT_FALSE(f->transform()->Find("Line")) << dir << ": the line is gone";
        EXPECT_EQ(tank->transform()->parent(), side) << dir;
        EXPECT_EQ(tank->UnitCode(), "T3") << dir;
        EXPECT_EQ(tank->level_, 2) << dir;
        EXPECT_EQ(tank->direction_, dir) << dir;
        EXPECT_EQ(tank->initTag_, "S2") << dir;
        EXPECT_NEAR(tank->transform()->position().x, 400, 2) << dir;
        EXPECT_LT(tank->transform()->position().y, 10) << dir << ": on the ground";
        EXPECT_EQ(created.size(), 1u) << dir << ": the tank is not announced";
        // The checks fall 0.9 s, 2.4 s and 4.1 s after the release: still waiting, climbing, and
        // gone.
        Seconds(0.9);
        EXPECT_NEAR(f->transform()->position().y, at.y, 1) << dir << ": it stops, waits 1 s";
        Seconds(1.5);
        EXPECT_GT(f->transform()->position().y, at.y + 30) << dir << ": and climbs";
        Seconds(1.7);
        EXPECT_FALSE(alive) << dir << ": gone";
        EXPECT_TRUE(killed.empty()) << dir;
        // 6.1 s after the release the tank's 2 s of deploying are long over. The born sound
        // belongs to direction 1, and a second one would mean the tank was started twice.
        Seconds(2);
        EXPECT_FALSE(tank->isDeploying_) << dir;
        EXPECT_EQ(Heard("ui T3_Born").size(), dir == 1 ? 1u : 0u) << dir << ": started once";
        engine::World::DestroyImmediate(tank->gameObject());
    }
}

TEST_F(Carriers, TheTankIsPreparedOnceAFlightHoweverOftenTheCarrierTurns) {
    F5* f = Send<F5>("S2", 1, 400);
    ASSERT_TRUE(f);
    BaseBody* tank = f->tankObj.get();
    ASSERT_TRUE(tank);
    Seconds(0.5);
    // Turned round twice while the tank hangs, as a battle module turns a side's units.
    f->ResetDirection(-1);
    f->ResetDirection(1);
    f->HelpTeammate();
    EXPECT_EQ(f->direction_, 1);
    EXPECT_EQ(tank->gameObject()->GetComponents<CarryObj>().size(), 1u);
    EXPECT_EQ(tank->gameObject()->layer(), LayerMgr::Inst().Layer_Carrier()) << "still hanging out of reach";
    // The last turn before the release decides: sent out facing right, the tank lands facing left
    // and belongs to the other side, which is why Layer_B is expected below.
    f->ResetDirection(-1);
    // Stops at the release, while the carrier still exists, so f can be turned once more.
    for (int i = 0; i < 80 && tank->transform()->parent() == f->transform(); ++i) Seconds(0.1);
    ASSERT_NE(tank->transform()->parent(), f->transform());
    EXPECT_EQ(tank->direction_, -1) << "it lands facing as the carrier faces then";
    // A turn after the release leaves the tank a unit.
    f->ResetDirection(1);
    Seconds(0.1);
    EXPECT_TRUE(tank->gameObject()->GetComponents<CarryObj>().empty());
    EXPECT_EQ(tank->gameObject()->layer(), LayerMgr::Inst().Layer_B());
    Seconds(3);
    EXPECT_TRUE(Heard("ui T3_Born").empty()) << "an enemy tank, started once";
    EXPECT_FALSE(tank->isDeploying_);
}

TEST_F(Carriers, WhatTheyBringFightsForTheirSide) {
    // An enemy armoured target 200 past each drop point (hp 400), within every cargo's range; it
    // does not fire back. Kill times count from the landing (S1) or the tank's release (S2).
    const double frame = 0.1, hp = 400;
    // S1: soldiers 0.5, 0.7, 0.9 s after landing, each 1 s deploying. Together at most
    // 2 × 5 × 0.5 × 4 + 25 × 1.5 × 2 a second; the rocket soldier alone needs 11 hits, 0.5 s apart,
    // after at most 1 s of aiming and 200 / 1000 s of missile flight.
    const double s1Fastest = hp / (2 * 5 * 0.5 * 4 + 25 * 1.5 * 2);
    // 400 / (20 + 75) is about 4.2 s at full fire. Added to the first drop at 0.5 s and 1 s of
    // deploying, less one 0.5 s shot interval because n shots span n - 1 intervals, it gives about
    // 5.2 s.
    const double s1Lower = 0.5 + 1 + s1Fastest - 0.5;
    // The rocket soldier alone: out at 0.9 s, 1 s deploying, 1 s aiming, then 400 / 37.5 rounded
    // up to 11 hits, so 10 intervals of at most 0.6 s, 0.2 s of flight and two steps: 9.3 s.
    const double s1Upper = 0.9 + 1 + 1 + (std::ceil(hp / 37.5) - 1) * (0.5 + frame) + 0.2 + 2 * frame;
    // S2: the tank deploys 2 s (plus its 0.5 s stand), turns its launcher up to 90 degrees at 60 a
    // second, then 5 missiles of 80 one a second.
    const int tankHits = static_cast<int>(std::ceil(hp / 80));
    // Five hits need four intervals: 2 + 4 = 6 s at the least.
    const double s2Lower = 2 + (tankHits - 1) * 1.0;
    // 2 + 0.5 + 1.5 + 4 × 1.1 + about 0.12 of flight + 0.4 gives about 8.9 s, with one step of
    // slack on each interval.
    const double s2Upper = 2 + 0.5 + 1.5 + (tankHits - 1) * (1 + frame) + 200 / 1680.0 + 4 * frame;
    struct Case {
        const char* code;
        double lower, upper;
    } cases[] = {{"S1", s1Lower, s1Upper}, {"S2", s2Lower, s2Upper}};
    for (const Case& c : cases) {
        killed.clear();
        BaseAircraft* a = Send<BaseAircraft>(c.code, 1, 300);
        ASSERT_TRUE(a) << c.code;
        // One of the two casts is null, and that tells the loop which sign of arrival to watch:
        // the drop status or the tank's parent.
        F4* troops = dynamic_cast<F4*>(a);
        F5* lifter = dynamic_cast<F5*>(a);
        BaseBody* tank = lifter ? lifter->tankObj.get() : nullptr;
        TestT1* target = SpawnDeployed<TestT1>(-1, 500);
        double down = -1, over = -1;
        for (int i = 0; i < 400 && over < 0; ++i) {
            Seconds(frame);
            // Read only until then: the carrier is gone before the fight is over.
            if (down < 0 && (troops ? troops->_dropStatus == F4::DROP_IN_ACTION::OK
                                    : tank->transform()->parent() == side))
                down = engine::Time::time();
            if (!killed.empty()) over = engine::Time::time();
        }
        ASSERT_GT(down, 0) << c.code;
        ASSERT_GT(over, 0) << c.code << ": the target was destroyed";
        ASSERT_EQ(killed.size(), 1u) << c.code;
        EXPECT_EQ(killed[0], target) << c.code;
        EXPECT_EQ(status->uKills, 1) << c.code << ": a kill for the carrier's side";
        EXPECT_GE(over - down, c.lower) << c.code;
        EXPECT_LE(over - down, c.upper) << c.code;
        // Lets the carrier finish its climb and go before what is left is destroyed for the next
        // case.
        Seconds(5);
        for (BaseBody* u : Others({})) engine::World::DestroyImmediate(u->gameObject());
        status->uKills = 0;
    }
}

}  // namespace
