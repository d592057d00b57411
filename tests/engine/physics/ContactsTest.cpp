#include <gtest/gtest.h>

#include <functional>

#include "PhysicsTestSupport.h"

namespace phystest {
namespace {

using Strings = std::vector<std::string>;

int Count(const std::string& entry) {
    int n = 0;
    for (auto& e : Journal()) n += e == entry;
    return n;
}

struct MatrixCase {
    const char* name;
    int layerA, layerB;
    Body bodyA, bodyB;
    bool meet;
};

// Which pairs get callbacks at all: the layer matrix, and Box2D's rule that one body must be dynamic.
const MatrixCase kMatrix[] = {
    {"A on terrain", PhysicsTest::kA, PhysicsTest::kTerrain, Body::Dynamic, Body::None, true},
    {"missile on A", PhysicsTest::kMissile, PhysicsTest::kA, Body::Dynamic, Body::Dynamic, true},
    {"A and B pass", PhysicsTest::kA, PhysicsTest::kB, Body::Dynamic, Body::Dynamic, false},
    {"A and A pass", PhysicsTest::kA, PhysicsTest::kA, Body::Dynamic, Body::Dynamic, false},
    {"unlisted layer meets nothing", 20, 20, Body::Dynamic, Body::Dynamic, false},
    {"kinematic meets dynamic", PhysicsTest::kMissile, PhysicsTest::kB, Body::Kinematic, Body::Dynamic, true},
    {"kinematic never meets static", PhysicsTest::kMissile, PhysicsTest::kTerrain, Body::Kinematic,
     Body::None, false},
};

class Matrix : public PhysicsTest, public ::testing::WithParamInterface<MatrixCase> {};

TEST_P(Matrix, PairsMeetAsTheTableSays) {
    const MatrixCase& c = GetParam();
    SceneObject* a = Box("a", {0, 0}, {50, 50}, c.bodyA, c.layerA, true);
    SceneObject* b = Box("b", {10, 0}, {50, 50}, c.bodyB, c.layerB);
    for (SceneObject* o : {a, b})
        if (auto* rb = BodyOf(o)) rb->gravityScale(0);
    Step();
    EXPECT_EQ(Count("a:TriggerEnter:b"), c.meet ? 1 : 0);
    EXPECT_EQ(Count("b:TriggerEnter:a"), c.meet ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Physics, Matrix, ::testing::ValuesIn(kMatrix), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

TEST_F(PhysicsTest, ALayerChangeTakesEffectBeforeTheNextStep) {
    SceneObject* zone = Box("zone", {0, 0}, {100, 100}, Body::None, kTerrain, true);
    SceneObject* unit = Box("unit", {0, 0}, {20, 20}, Body::Dynamic, kB);
    BodyOf(unit)->gravityScale(0);
    Step();
    EXPECT_EQ(Journal(), (Strings{"zone:TriggerEnter:unit", "unit:TriggerEnter:zone"}));
    Journal().clear();
    unit->layer(20);  // meets nothing
    Step();
    EXPECT_EQ(Journal(), (Strings{"zone:TriggerExit:unit", "unit:TriggerExit:zone"}));
    Journal().clear();
    unit->layer(kA);
    Step();
    EXPECT_EQ(Journal(), (Strings{"zone:TriggerEnter:unit", "unit:TriggerEnter:zone"}));
    (void)zone;
}

// Enter in the step it arrives, a stay in each step after, exit in the step it leaves.
TEST_F(PhysicsTest, TriggerEnterStayExitOrder) {
    Box("zone", {0, 0}, {100, 100}, Body::None, kTerrain, true);
    SceneObject* unit = Box("unit", {-200, 0}, {20, 20}, Body::Dynamic, kA);
    BodyOf(unit)->gravityScale(0);
    Step();
    EXPECT_TRUE(Journal().empty());
    const float path[] = {0, 10, 20, 200};
    Strings expected[] = {
        {"zone:TriggerEnter:unit", "unit:TriggerEnter:zone"},
        {"zone:TriggerStay:unit", "unit:TriggerStay:zone"},
        {"zone:TriggerStay:unit", "unit:TriggerStay:zone"},
        {"zone:TriggerExit:unit", "unit:TriggerExit:zone"},
    };
    for (int i = 0; i < 4; ++i) {
        Journal().clear();
        MoveTo(unit, {path[i], 0});
        Step();
        EXPECT_EQ(Journal(), expected[i]) << "step " << i;
    }
    Journal().clear();
    Step();
    EXPECT_TRUE(Journal().empty());
}

TEST_F(PhysicsTest, SeveralContactsOfOneStepAreDeliveredOneByOne) {
    SceneObject* zone = Box("zone", {0, 0}, {300, 100}, Body::None, kTerrain, true);
    SceneObject* units[3];
    for (int i = 0; i < 3; ++i) {
        units[i] = Box("u" + std::to_string(i), {-100.0f + 100 * i, 0}, {20, 20}, Body::Dynamic, kA);
        BodyOf(units[i])->gravityScale(0);
    }
    int seen = 0;
    zone->GetComponent<ContactProbe>()->onTriggerEnter = [&](ContactProbe&, Collider2D*) {
        // Each callback finds the earlier ones already delivered.
        EXPECT_EQ(
            Count("zone:TriggerEnter:u0") + Count("zone:TriggerEnter:u1") + Count("zone:TriggerEnter:u2"),
            ++seen);
    };
    Step();
    EXPECT_EQ(seen, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Count("u" + std::to_string(i) + ":TriggerEnter:zone"), 1);
}

enum class Kill { Destroy, DestroyImmediate, Deactivate };

class KilledInEnter : public PhysicsTest, public ::testing::WithParamInterface<Kill> {};

// The zone removes the first unit it meets: that unit's own callbacks of the step are skipped, the
// other unit is unaffected, and the zone hears the exit once the collider is gone.
TEST_P(KilledInEnter, LaterCallbacksOfTheVictimAreSkipped) {
    SceneObject* zone = Box("zone", {0, 0}, {300, 100}, Body::None, kTerrain, true);
    SceneObject* u0 = Box("u0", {-50, 0}, {20, 20}, Body::Dynamic, kA);
    SceneObject* u1 = Box("u1", {50, 0}, {20, 20}, Body::Dynamic, kA);
    for (SceneObject* u : {u0, u1}) BodyOf(u)->gravityScale(0);
    Kill how = GetParam();
    zone->GetComponent<ContactProbe>()->onTriggerEnter = [how](ContactProbe&, Collider2D* other) {
        if (other->gameObject()->name() != "u0") return;
        if (how == Kill::Destroy) World::Destroy(other->gameObject());
        if (how == Kill::DestroyImmediate) World::DestroyImmediate(other->gameObject());
        if (how == Kill::Deactivate) other->gameObject()->SetActive(false);
    };
    Step();
    EXPECT_EQ(Count("zone:TriggerEnter:u0"), 1);
    EXPECT_EQ(Count("u0:TriggerEnter:zone"), 0);
    EXPECT_EQ(Count("zone:TriggerEnter:u1"), 1);
    EXPECT_EQ(Count("u1:TriggerEnter:zone"), 1);
    Step();
    EXPECT_EQ(Count("zone:TriggerExit:u0"), 1);
    EXPECT_EQ(Count("zone:TriggerExit:u1"), 0);
    EXPECT_EQ(Count("u0:TriggerExit:zone"), 0);
}

INSTANTIATE_TEST_SUITE_P(Physics, KilledInEnter,
                         ::testing::Values(Kill::Destroy, Kill::DestroyImmediate, Kill::Deactivate));

TEST_F(PhysicsTest, ColliderDisabledOrRemovedMidContactGetsItsExit) {
    Box("zone", {0, 0}, {100, 100}, Body::None, kTerrain, true);
    SceneObject* unit = Box("unit", {0, 0}, {20, 20}, Body::Dynamic, kA);
    BodyOf(unit)->gravityScale(0);
    Step();
    Journal().clear();
    unit->GetComponent<BoxCollider2D>()->enabled(false);
    // Told at once, to both sides.
    EXPECT_EQ(Journal(), (Strings{"zone:TriggerExit:unit", "unit:TriggerExit:zone"}));
    unit->GetComponent<BoxCollider2D>()->enabled(true);
    Step();
    EXPECT_EQ(Count("zone:TriggerEnter:unit"), 1);
    Journal().clear();
    // A destroyed object hears nothing more; the other side hears the exit before the frame ends.
    World::Destroy(unit);
    Step();
    EXPECT_EQ(Journal(), (Strings{"zone:TriggerExit:unit"}));
}

TEST_F(PhysicsTest, TriggerFlagSwitchedAtRunTime) {
    Ground();
    SceneObject* box = Box("box", {0, 10.5f}, {20, 20}, Body::Dynamic, kA);
    Step(5);
    EXPECT_EQ(Count("box:CollisionEnter:ground"), 1);
    Journal().clear();
    box->GetComponent<BoxCollider2D>()->isTrigger(true);
    BodyOf(box)->gravityScale(0);
    BodyOf(box)->velocity({0, 0});
    // The solid contact ends and the trigger one begins, in the same step.
    Step();
    EXPECT_EQ(Journal(), (Strings{"ground:CollisionExit:box", "box:CollisionExit:ground",
                                  "ground:TriggerEnter:box", "box:TriggerEnter:ground"}));
}

TEST_F(PhysicsTest, ExceptionsInCallbacksAreLoggedAndTheRestIsDelivered) {
    SceneObject* zone = Box("zone", {0, 0}, {300, 100}, Body::None, kTerrain, true);
    SceneObject* u = Box("u", {0, 0}, {20, 20}, Body::Dynamic, kA);
    BodyOf(u)->gravityScale(0);
    zone->GetComponent<ContactProbe>()->onTriggerEnter = [](ContactProbe&, Collider2D*) {
        throw std::runtime_error("boom");
    };
    int exceptions = 0;
    int id = Log::AddListener([&](const std::string& m, const std::string& stack, LogKind k) {
        exceptions += k == LogKind::Exception && m == "boom" &&
                      stack.find("ContactProbe.OnTriggerEnter2D") != std::string::npos;
    });
    Step();
    Log::RemoveListener(id);
    EXPECT_EQ(exceptions, 1);
    EXPECT_EQ(Count("u:TriggerEnter:zone"), 1);
}

// A trigger moving farther than its own size in a step is swept along its path: it meets a thin
// unit it would otherwise jump over, and its callbacks see it where it hit.
TEST_F(PhysicsTest, FastTriggerIsSweptAcrossAThinBody) {
    SceneObject* wall = Box("wall", {0, 0}, {4, 200}, Body::Dynamic, kA);
    BodyOf(wall)->gravityScale(0);
    SceneObject* missile = Box("missile", {-130, 0}, {20, 10}, Body::Dynamic, kMissile, true);
    BodyOf(missile)->gravityScale(0);
    Step();
    EXPECT_TRUE(Journal().empty());
    MoveTo(missile, {130, 0});  // 260 units in one step, as a missile at 13,000 units/s
    Step();
    EXPECT_EQ(Journal(), (Strings{"wall:TriggerEnter:missile", "missile:TriggerEnter:wall",
                                  "wall:TriggerExit:missile", "missile:TriggerExit:wall"}));
    // Held at the hit (its front at the wall's face) during the callback, then where code put it.
    EXPECT_NEAR(missile->GetComponent<ContactProbe>()->positionAtEnter.x, -12, 3.0f);
    EXPECT_FLOAT_EQ(Pos(missile).x, 130);
    Journal().clear();
    Step();
    EXPECT_TRUE(Journal().empty());
}

TEST_F(PhysicsTest, FastTriggerStopsAtTheGroundWhenItsCallbackRemovesIt) {
    Ground();
    SceneObject* missile = Box("missile", {0, 100}, {10, 10}, Body::Dynamic, kMissile, true);
    BodyOf(missile)->gravityScale(0);
    Vector3 exploded{};
    missile->GetComponent<ContactProbe>()->onTriggerEnter = [&](ContactProbe& self, Collider2D*) {
        exploded = self.transform()->position();
        World::Destroy(self.gameObject());
    };
    Step();
    MoveTo(missile, {0, -150});
    Step();
    // The ground hears the exit at once: the missile is gone, and was past the ground anyway.
    EXPECT_EQ(Journal(), (Strings{"ground:TriggerEnter:missile", "missile:TriggerEnter:ground",
                                  "ground:TriggerExit:missile"}));
    EXPECT_NEAR(exploded.y, 5, 3.0f);
    Journal().clear();
    Step();
    EXPECT_TRUE(Journal().empty());
}

}  // namespace
}  // namespace phystest

namespace phystest {

// A unit deactivated inside a trigger: its body goes first, and the exit the zone hears then runs a
// query, which syncs the world while the unit's collider is still enabled. The collider must not be
// built back onto the body that is going (its removal a moment later would free it twice).
TEST_F(PhysicsTest, AQueryInAnExitWhileABodyGoesLeavesNoColliderOnIt) {
    SceneObject* zone = Box("zone", {0, 0}, {100, 100}, Body::None, kTerrain, true);
    int queries = 0;
    zone->AddComponent<ContactProbe>()->onTriggerExit = [&](ContactProbe&, Collider2D*) {
        std::vector<Collider2D*> found(8);
        Physics2D::OverlapCircle({0, 0}, 50, found, -1, false);
        ++queries;
    };
    SceneObject* unit = Box("unit", {0, 0}, {20, 20}, Body::Dynamic, kA);
    BodyOf(unit)->gravityScale(0);
    Step();
    unit->SetActive(false);
    EXPECT_GE(queries, 1);
    unit->SetActive(true);
    Step();
    unit->SetActive(false);
    World::Destroy(unit);
    Step(2);
    EXPECT_GE(queries, 2);
}

// Changes the bridge hears of only through the scene's change signals: each takes the unit out of
// the zone for the next step.
TEST_F(PhysicsTest, ChangesMadeOutsideThePhysicsReachTheNextStep) {
    const auto field = [](Component& c, const char* name, const Json& v) {
        c.GetType().FindField(name)->set(c, v, nullptr);
    };
    struct Case {
        const char* name;
        std::function<void(SceneObject* holder, SceneObject* unit)> act;
    };
    const Case cases[] = {
        {"a grandparent moved away",
         [](SceneObject* h, SceneObject*) {
             h->transform()->position({900, 0, 0});
         }},
        {"an offset written through the field table",
         [&](SceneObject*, SceneObject* u) {
             field(*u->GetComponent<BoxCollider2D>(), "offset", Json::array({900, 0}));
         }},
        {"a layer that meets nothing", [](SceneObject*, SceneObject* u) { u->layer(20); }},
        {"the collider destroyed",
         [](SceneObject*, SceneObject* u) { World::Destroy(u->GetComponent<BoxCollider2D>()); }},
        {"its object deactivated", [](SceneObject*, SceneObject* u) { u->SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal().clear();
        SceneObject* zone = Box("zone", {0, 0}, {100, 100}, Body::None, kTerrain, true);
        // holder > arm (no body) > unit: the unit's body sits two levels down.
        SceneObject* holder = world.CreateObject("holder");
        SceneObject* arm = world.CreateObject("arm", holder->transform());
        SceneObject* unit = Make("unit", {0, 0}, Body::Dynamic, kA);
        unit->transform()->SetParent(arm->transform());
        AddBox(unit, {20, 20});
        BodyOf(unit)->gravityScale(0);
        Step();
        ASSERT_EQ(Count("zone:TriggerEnter:unit"), 1);
        c.act(holder, unit);
        Step();
        EXPECT_EQ(Count("zone:TriggerExit:unit"), 1);
        World::DestroyImmediate(zone);
        World::DestroyImmediate(holder);
    }
    // A body value written through the field table.
    SceneObject* unit = Box("unit", {0, 0}, {20, 20}, Body::Dynamic, kA);
    BodyOf(unit)->gravityScale(0);
    Step(3);
    EXPECT_EQ(BodyOf(unit)->velocity().y, 0);
    field(*BodyOf(unit), "gravityScale", 1);
    Step();
    EXPECT_LT(BodyOf(unit)->velocity().y, 0);
}

}  // namespace phystest
