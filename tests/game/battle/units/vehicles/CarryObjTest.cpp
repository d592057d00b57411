/*
 * Tests a T3 carried by another unit: it hangs weightless as a child of its carrier until it
 * touches terrain, and then becomes an ordinary unit. Hang builds a field node, a carrier under it
 * and the T3 under the carrier; the tests then step the world and read the T3's state back. The
 * landing test lowers the carrier instead of waiting for a fall, because the cargo follows its
 * parent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/resources/Instantiate.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "game/battle/units/common/BaseBodyMaker.h"
#include "game/battle/units/vehicles/CarryObj.h"
#include "game/battle/units/vehicles/Tanks.h"
#include "tests/game/battle/units/vehicles/VehiclesFixture.h"

using namespace battle_test;

namespace {

// The tank carrier as its cargo sees it: a unit named "F5" that lets go when asked.
class F5 : public TestF1 {
    SK_COMPONENT(F5, TestF1)
public:
    // A count rather than a flag, so that a second release would show.
    int drops = 0;
    void DropTank() { ++drops; }
};

class Cargo : public VehiclesFixture {
protected:
    // A T3 hanging 60 below a carrier of the side dir at height y, under a field node; the carrier
    // is an F5 or a plain unit.
    BaseT3* Hang(float y, int dir, bool f5) {
        field = world_->CreateObject("Field")->transform();
        engine::SceneObject* c = world_->CreateObject("carrier");
        c->transform()->SetParent(field);
        c->transform()->position({0, y + 60, 0});
        carrier = f5 ? static_cast<BaseBody*>(c->AddComponent<F5>()) : c->AddComponent<TestF1>();
        carrier->direction_ = dir;
        // Instantiated from the template and not through CreateUnit: starting the unit is left to
        // CarryObj, which gets the values for it below.
        engine::SceneObject* t =
            engine::Instantiate(*BaseBodyMaker::inst().GetTemplate("T3"), c->transform(), false);
        // The carrier is at y + 60, so the cargo ends at y: with y 200 they stand at 260 and 200.
        t->transform()->localPosition({0, -60, 0});
        t->AddComponent<CarryObj>()->Init(1, 3, "S2");
        return t->GetComponent<BaseT3>();
    }
    engine::Transform* field = nullptr;
    BaseBody* carrier = nullptr;
};

}  // namespace

SK_REGISTER(F5) {
    t.Message("DropTank", &F5::DropTank);
}

TEST_F(Cargo, HangsWeightlessOnTheCarrierLayerUntilTheTerrain) {
    BaseT3* t = Hang(200, -1, true);
    Seconds(1);
    EXPECT_EQ(t->gameObject()->layer(), LayerMgr::Inst().Layer_Carrier());
    EXPECT_FLOAT_EQ(t->GetComponent<engine::RigidBody2D>()->gravityScale(), 0);
    EXPECT_NEAR(t->transform()->position().y, 200, 0.5) << "it hangs";
    EXPECT_TRUE(t->GetComponent<CarryObj>());
    // A unit under it is no ground to land on.
    TestE1* below = SpawnDeployed<TestE1>(1, 0);
    // Put at the cargo's own position, so the two overlap without either having to move.
    below->transform()->position({0, 200, 0});
    Seconds(0.5);
    EXPECT_TRUE(t->GetComponent<CarryObj>());
    EXPECT_EQ(t->transform()->parent(), carrier->transform());
}

TEST_F(Cargo, TheFirstTouchOfTheTerrainStartsTheUnit) {
    struct Case {
        const char* name;
        bool f5;
        int dir;
        int drops;
    } cases[] = {
        {"under a tank carrier", true, -1, 1},
        {"under a carrier of the player", true, 1, 1},
        {"under a unit that is no carrier", false, -1, 0},
    };
    for (const Case& c : cases) {
        // The logs outlive a case, and the counts below are per case.
        heard.clear();
        created.clear();
        BaseT3* t = Hang(40, c.dir, c.f5);
        Seconds(0.2);
        // Two terrain pieces under it: touched in the same step, it still lands once.
        engine::SceneObject* rock = world_->CreateObject("Rock");
        // The box spans x 10 to 50 and y 0 to 40, beside the cargo's column at x 0.
        rock->layer(LayerMgr::Inst().Layer_Terrain());
        rock->transform()->position({30, 20, 0});
        rock->AddComponent<engine::BoxCollider2D>()->size({40, 40});
        // Carrier at 58, cargo 60 lower: it moves from 40 to -2.
        carrier->transform()->position({0, 60 - 2, 0});
        Seconds(0.1);
        EXPECT_FALSE(t->GetComponent<CarryObj>()) << c.name;
        EXPECT_EQ(t->transform()->parent(), field) << c.name << ": moved to the carrier's parent";
        EXPECT_FLOAT_EQ(t->GetComponent<engine::RigidBody2D>()->gravityScale(), 1) << c.name;
        // Only an F5 has the counter; a plain TestF1 must not be cast to it.
        if (c.f5) {
            EXPECT_EQ(static_cast<F5*>(carrier)->drops, c.drops) << c.name;
        }
        EXPECT_EQ(t->UnitCode(), "T3") << c.name;
        EXPECT_EQ(t->level_, 3) << c.name;
        EXPECT_EQ(t->direction_, c.dir) << c.name << ": the carrier's side";
        EXPECT_EQ(t->initTag_, "S2") << c.name;
        EXPECT_EQ(t->gameObject()->layer(),
                  c.dir == 1 ? LayerMgr::Inst().Layer_A() : LayerMgr::Inst().Layer_B())
            << c.name;
        Seconds(3);
        EXPECT_FALSE(t->isDeploying_) << c.name;
        // The sound is expected for side 1 alone, where a second start would make the count 2.
        EXPECT_EQ(Heard("ui T3_Born").size(), c.dir == 1 ? 1u : 0u) << c.name << ": started once";
        EXPECT_TRUE(Heard("bar").empty()) << c.name;
        EXPECT_TRUE(created.empty()) << c.name << ": not announced";
        engine::World::DestroyImmediate(rock);
        // The landed tank is now a child of the field, so this removes it together with the
        // carrier.
        engine::World::DestroyImmediate(field->gameObject());
        Frames(1);
    }
}
