/*
 * Drives the scene's trigger and collision handlers by hand, without running physics, and checks
 * what each does to the unit it is given. A unit is spawned through the battle fixture, its
 * collider is passed to the handler, and the effect is read back from the unit's own counters, the
 * kill list, the registry and the battle status. The last test passes one unit through three
 * modules in turn, so its steps depend on the direction left by the step before.
 */
#include <gtest/gtest.h>

#include "engine/physics/Collider2D.h"
#include "engine/scene/TypeRegistry.h"
#include "game/battle/field/scene/BattleSceneModules.h"
#include "tests/game/battle/support/BattleFixture.h"

using namespace battle_test;

SK_REGISTER(TestUnit) {}
SK_REGISTER(TestE1) {}

namespace {

// Records the turns the modules ask for.
class Turner : public TestE1 {
    SK_COMPONENT(Turner, TestE1)
public:
    std::vector<int> turns;
    // Stores the direction as well as recording it, so that a later module asking for the same
    // direction finds the unit already turned.
    void ResetDirection(int dir) override {
        turns.push_back(dir);
        direction_ = dir;
    }
};
SK_REGISTER(Turner) {}

class SceneModules : public BattleFixture {
protected:
    // A player soldier with a collider, walking unless told otherwise.
    TestE1* Soldier(bool walking = true) {
        TestE1* u = Spawn<TestE1>(1, 100);
        u->gameObject()->AddComponent<engine::BoxCollider2D>();
        u->ifWalking_ = walking;
        u->enabled(true);
        return u;
    }
    engine::Collider2D* ColliderOf(BaseBody* u) {
        return u->gameObject()->GetComponent<engine::Collider2D>();
    }
};

TEST_F(SceneModules, BoundaryRemovesOnlyEnabledWalkingUnits) {
    auto* boundary = world_->CreateObject("edge")->AddComponent<TerrainBoundary>();
    // Each row after the first changes what keeps a unit in the field: not walking, disabled, or
    // ignoring attacks. Only the first row expects a removal.
    struct Case {
        const char* name;
        bool walking, enabled, ignoreAttack;
        bool removed;
    } cases[] = {{"walking", true, true, false, true},
                 {"standing", false, true, false, false},
                 {"disabled", true, false, false, false},
                 {"ignored", true, true, true, false}};
    for (const Case& c : cases) {
        TestE1* u = Soldier(c.walking);
        u->enabled(c.enabled);
        u->IgnoreAttack = c.ignoreAttack;
        // The list gathers over the whole test, so it is emptied for each case to count that case
        // alone.
        killed.clear();
        boundary->OnTriggerEnter2D(ColliderOf(u));
        EXPECT_EQ(u->selfDestroyed, c.removed ? 1 : 0) << c.name;
        EXPECT_EQ(killed.size(), c.removed ? 1u : 0u) << c.name;
    }
    EXPECT_EQ(status->uKills + status->uLost, 0) << "leaving is no kill";
    // A collider with no unit on its object must be accepted; the call only has to return.
    boundary->OnTriggerEnter2D(
        world_->CreateObject("rock")->AddComponent<engine::BoxCollider2D>());  // passes
}

TEST_F(SceneModules, SafeBoxEndsLiveUnitsAndDestroysTheRest) {
    auto* box = world_->CreateObject("box")->AddComponent<SafeBox>();
    TestE1* u = Soldier();
    engine::Collision2D hit;
    hit.collider = ColliderOf(u);
    // The first contact ends a live unit through its own self-destruction, which also takes it off
    // the registry without counting it as lost.
    box->OnCollisionEnter2D(hit);
    EXPECT_EQ(u->selfDestroyed, 1);
    EXPECT_EQ(registry->AllUnits().size(), 0u) << "no dead entry left in the registry";
    EXPECT_EQ(status->uLost, 0);

    box->OnCollisionEnter2D(hit);  // now dead: the object itself goes
    engine::Ref<engine::SceneObject> rockRef(world_->CreateObject("rock"));
    hit.collider = rockRef->AddComponent<engine::BoxCollider2D>();
    box->OnCollisionEnter2D(hit);
    EXPECT_FALSE(rockRef);
    EXPECT_FALSE(engine::Ref<TestE1>(u));
}

TEST_F(SceneModules, BattleManagerIsFoundNotMade) {
    EXPECT_EQ(BattleManager::Inst(), nullptr);
    auto* placed = world_->CreateObject("bm")->AddComponent<BattleManager>();
    // Has to be checked before the next Inst() call, because that lookup is what makes Exist()
    // true.
    EXPECT_FALSE(BattleManager::Exist()) << "nobody has looked it up yet";
    EXPECT_EQ(BattleManager::Inst(), placed);
    EXPECT_TRUE(BattleManager::Exist());
    placed->SetOverPageReady(true);
    EXPECT_TRUE(placed->OverPageReady());
}

TEST_F(SceneModules, ModulesTurnEnteringEnemies) {
    auto* normal = world_->CreateObject("m")->AddComponent<NormalModule>();
    auto* endless = normal->gameObject()->AddComponent<EndlessModule>();
    auto* train = normal->gameObject()->AddComponent<TrainModule>();
    Turner* u = Spawn<Turner>(1, 100);
    // Separates the modules: with the same uninitialised unit, normal does nothing while endless
    // turns it to -1. Train then asks for -1 again and adds no entry.
    u->IsInited = false;
    normal->OnEnermyEnter(-1, u);
    EXPECT_TRUE(u->turns.empty()) << "normal leaves a unit not yet set up";
    endless->OnEnermyEnter(-1, u);
    EXPECT_EQ(u->turns, std::vector<int>{-1});
    EXPECT_EQ(Logged(engine::LogKind::Info, "EnermyEnter!"), 1);
    train->OnEnermyEnter(-1, u);
    EXPECT_EQ(u->turns, std::vector<int>{-1}) << "already facing that way";
    u->IsInited = true;
    normal->OnEnermyEnter(1, u);
    EXPECT_EQ(u->turns, (std::vector<int>{-1, 1}));
}

}  // namespace
