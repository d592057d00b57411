#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "PhysicsTestSupport.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Template.h"

namespace phystest {
namespace {

TEST_F(PhysicsTest, ALandingRaisesOneCollisionEnter) {
    Ground();
    SceneObject* box = Box("box", {0, 300}, {40, 40}, Body::Dynamic, kA);
    Step(150);  // 3 s: falls, lands, settles
    auto& hits = box->GetComponent<ContactProbe>()->collisions;
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject()->name(), "ground");
    EXPECT_EQ(hits[0].otherCollider, box->GetComponent<BoxCollider2D>());
    EXPECT_EQ(hits[0].otherRigidbody, BodyOf(box));
    ASSERT_GE(hits[0].contactCount, 1);
    EXPECT_NEAR(hits[0].contacts[0].normal.y, 1, 1e-3f);  // towards the box
    EXPECT_NEAR(hits[0].contacts[0].point.y, 0, 2);
    EXPECT_LT(hits[0].relativeVelocity.y, -500);  // it was falling when it met the ground
    auto& groundHits = world.Find("ground")->GetComponent<ContactProbe>()->collisions;
    ASSERT_EQ(groundHits.size(), 1u);
    EXPECT_NEAR(groundHits[0].contacts[0].normal.y, -1, 1e-3f);
    EXPECT_NEAR(Pos(box).y, 20, 2);
    EXPECT_NEAR(BodyOf(box)->velocity().y, 0, 1);
    EXPECT_TRUE(BodyOf(box)->IsSleeping());
}

// 981 units/s² is the Earth's pull at 100 units a metre: a unit dropped from the factory's
// probe height (540) lands after about a second, and the drop impulse of 0.2 × mass × gravity
// starts it at about 196 units/s.
TEST_F(PhysicsTest, FallingUnitsFollowTheConfiguredGravity) {
    EXPECT_EQ(Physics2D::gravity(), (Vector2{0, -981}));
    SceneObject* free = Box("free", {0, 1000}, {40, 40}, Body::Dynamic, kA);
    SceneObject* kicked = Box("kicked", {200, 1000}, {40, 40}, Body::Dynamic, kA);
    // A body whose gravity scale is 0 before it is first made, as a template gives it, hangs.
    SceneObject* hung = Make("hung", {400, 1000});
    hung->SetActive(false);
    hung->AddComponent<RigidBody2D>()->gravityScale(0);
    AddBox(hung, {40, 40}, false);
    hung->SetActive(true);
    BodyOf(free)->mass(3);
    BodyOf(kicked)->mass(3);
    BodyOf(kicked)->AddForce(Physics2D::gravity() * (0.2f * BodyOf(kicked)->mass()), ForceMode2D::Impulse);
    EXPECT_NEAR(BodyOf(kicked)->velocity().y, -196.2f, 0.1f);
    Step(50);  // one second
    EXPECT_NEAR(BodyOf(free)->velocity().y, -981, 5);
    EXPECT_NEAR(Pos(free).y, 1000 - 490.5f, 15);
    EXPECT_NEAR(Pos(kicked).y, 1000 - 490.5f - 196.2f, 15);
    EXPECT_FLOAT_EQ(Pos(hung).y, 1000);
    // Gravity scale 0 hangs, -1 rises.
    BodyOf(free)->gravityScale(0);
    BodyOf(free)->velocity({0, 0});
    float y = Pos(free).y;
    Step(10);
    EXPECT_FLOAT_EQ(Pos(free).y, y);
}

// A walking unit: moved along x by code each frame, pressed down by a force (100, the battle's
// DOWN_FORCE), on flat ground and up and down a gentle slope.
TEST_F(PhysicsTest, WalkingUnitKeepsToFlatAndSlopedGround) {
    const float slope = std::tan(12 * Mathf::Deg2Rad);
    SceneObject* ground = Make("ground", {0, 0}, Body::None, kTerrain);
    ground->AddComponent<EdgeCollider2D>()->points(
        {{-600, 0}, {0, 0}, {300, 300 * slope}, {600, 300 * slope}, {900, 0}, {1500, 0}});
    auto groundAt = [&](float x) {
        if (x < 0 || x >= 900) return 0.0f;
        if (x < 300) return x * slope;
        if (x < 600) return 300 * slope;
        return (900 - x) * slope;
    };
    const float halfHeight = 40;
    SceneObject* unit = Box("unit", {-500, halfHeight + 1}, {50, 80}, Body::Dynamic, kA);
    RigidBody2D* rb = BodyOf(unit);
    rb->freezeRotation(true);
    Step(30);                // settle
    const float speed = 90;  // units per second
    float worst = 0, maxStep = 0, lastGap = 0;
    for (int frame = 0; frame < 600; ++frame) {
        unit->transform()->Translate({speed / 30, 0, 0}, true);
        rb->AddForce({0, -100});
        world.Frame(1.0 / 30);
        Vector3 p = Pos(unit);
        if (p.x > 1400) break;
        // The box's lower corners: the one nearer the slope decides where the bottom must be.
        float support = std::max(groundAt(p.x - 25), groundAt(p.x + 25));
        float gap = p.y - halfHeight - support;
        worst = std::max(worst, std::fabs(gap));
        if (frame > 0) maxStep = std::max(maxStep, std::fabs(gap - lastGap));
        lastGap = gap;
    }
    EXPECT_GT(Pos(unit).x, 1000);
    // Neither sinks nor floats by more than a few units, and never jumps from frame to frame.
    EXPECT_LT(worst, 4.0f);
    EXPECT_LT(maxStep, 3.0f);
    EXPECT_NEAR(unit->transform()->eulerAngles().z, 0, 1e-3f);
}

// A mirrored parent (scale x = -1) holds a dynamic child: the pose written back keeps the child
// where it is, and a collider offset under the mirror is mirrored too.
TEST_F(PhysicsTest, MirroredParentsKeepChildPoses) {
    Ground();
    SceneObject* parent = world.CreateObject("parent");
    parent->transform()->position({100, 0, 5});
    parent->transform()->localScale({-1, 1, 1});
    SceneObject* child = world.CreateObject("child", parent->transform());
    child->transform()->localPosition({30, 20.5f, 2});
    child->layer(kA);
    auto* rb = child->AddComponent<RigidBody2D>();
    rb->freezeRotation(true);
    auto* box = child->AddComponent<BoxCollider2D>();
    box->size({10, 40});
    box->offset({20, 0});  // to the child's right, so to the world's left
    Step(60);
    Vector3 p = Pos(child);
    EXPECT_NEAR(p.x, 70, 0.01f);
    EXPECT_NEAR(p.y, 20, 1.0f);
    EXPECT_FLOAT_EQ(p.z, 7);
    EXPECT_NEAR(child->transform()->localPosition().x, 30, 0.01f);
    EXPECT_EQ(child->transform()->localScale(), (Vector3{1, 1, 1}));
    EXPECT_EQ(Physics2D::OverlapPoint({50, 20}), box);
    EXPECT_EQ(Physics2D::OverlapPoint({90, 20}), nullptr);
}

// A carrier flown by code holds its cargo (a body of its own, gravity off) under it; let go, the
// cargo falls and lands once. A mine sinks by code (gravity off) until it meets the ground.
TEST_F(PhysicsTest, CarriedCargoFollowsThenDropsAndSinkingMinesLand) {
    Ground();
    SceneObject* carrier = Box("carrier", {-300, 300}, {100, 40}, Body::Dynamic, kA);
    BodyOf(carrier)->gravityScale(0);
    SceneObject* cargo = world.CreateObject("cargo", carrier->transform());
    cargo->transform()->localPosition({0, -60, 0});
    cargo->layer(kA);  // A meets the ground, not the carrier
    cargo->AddComponent<RigidBody2D>()->gravityScale(0);
    cargo->AddComponent<BoxCollider2D>()->size({40, 40});
    cargo->AddComponent<ContactProbe>();
    SceneObject* mine = Box("mine", {200, 200}, {20, 20}, Body::Dynamic, kA);
    BodyOf(mine)->gravityScale(0);
    bool landed = false;
    mine->GetComponent<ContactProbe>()->onCollisionEnter = [&](ContactProbe& self, const Collision2D& c) {
        if (c.gameObject()->name() != "ground") return;
        landed = true;
        self.GetComponent<RigidBody2D>()->gravityScale(1);
    };
    for (int f = 0; f < 30; ++f) {
        carrier->transform()->Translate({10, 0, 0}, true);
        if (!landed) mine->transform()->Translate({0, -90.0f / 30, 0}, true);
        world.Frame(1.0 / 30);
    }
    EXPECT_NEAR(Pos(cargo).x, Pos(carrier).x, 0.01f);
    EXPECT_NEAR(Pos(cargo).y, 240, 0.01f);
    EXPECT_EQ(cargo->GetComponent<ContactProbe>()->collisions.size(), 0u);
    cargo->transform()->SetParent(nullptr, true);
    BodyOf(cargo)->gravityScale(1);
    for (int f = 0; f < 90; ++f) {
        if (!landed) mine->transform()->Translate({0, -90.0f / 30, 0}, true);
        world.Frame(1.0 / 30);
    }
    EXPECT_EQ(cargo->GetComponent<ContactProbe>()->collisions.size(), 1u);
    EXPECT_NEAR(Pos(cargo).y, 20, 1.5f);
    EXPECT_TRUE(landed);
    EXPECT_EQ(mine->GetComponent<ContactProbe>()->collisions.size(), 1u);
    EXPECT_NEAR(Pos(mine).y, 10, 1.5f);
}

TEST_F(PhysicsTest, ForcesActForOneStepAndMomentumStops) {
    SceneObject* a = Box("a", {0, 0}, {20, 20}, Body::Dynamic, kA);
    RigidBody2D* rb = BodyOf(a);
    rb->gravityScale(0);
    rb->mass(2);
    rb->AddForce({100, 0});  // 50 units/s² for 0.02 s
    Step();
    EXPECT_NEAR(rb->velocity().x, 1, 1e-3f);
    Step();
    EXPECT_NEAR(rb->velocity().x, 1, 1e-3f);
    rb->velocity({0, 0});
    rb->angularVelocity(0);
    Step();
    EXPECT_EQ(rb->velocity(), Vector2::Zero());
}

TEST_F(PhysicsTest, BodyRemovedLeavesItsCollidersStatic) {
    Ground();
    SceneObject* box = Box("box", {0, 200}, {40, 40}, Body::Dynamic, kA);
    Step(5);
    float y = Pos(box).y;
    EXPECT_LT(y, 200);
    World::Destroy(BodyOf(box));
    Step(20);
    EXPECT_FLOAT_EQ(Pos(box).y, y);
    EXPECT_EQ(box->GetComponent<BoxCollider2D>()->attachedRigidbody(), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({0, y}), box->GetComponent<BoxCollider2D>());
    // A body added later takes the static collider along again.
    box->AddComponent<RigidBody2D>();
    Step(60);
    EXPECT_EQ(box->GetComponent<BoxCollider2D>()->attachedRigidbody(), box->GetComponent<RigidBody2D>());
    EXPECT_NEAR(Pos(box).y, 20, 1.0f);
}

// Two runs of the same scene give the same positions, bit for bit.
TEST(PhysicsDeterminism, SameFramesSamePositions) {
    auto run = [] {
        Log::SetConsole(false);
        World world;
        SceneObject* ground = world.CreateObject("ground");
        ground->AddComponent<EdgeCollider2D>()->points({{-2000, 0}, {0, -50}, {2000, 0}});
        std::vector<SceneObject*> boxes;
        for (int i = 0; i < 40; ++i) {
            SceneObject* o = world.CreateObject("b");
            o->transform()->position({(i % 8) * 35.0f - 140, 100.0f + 45 * (i / 8), 0});
            o->transform()->eulerAngles({0, 0, 7.0f * i});
            o->AddComponent<RigidBody2D>();
            if (i % 3)
                o->AddComponent<BoxCollider2D>()->size({30, 30});
            else
                o->AddComponent<CircleCollider2D>()->radius(16);
            boxes.push_back(o);
        }
        for (int f = 0; f < 90; ++f) {
            boxes[f % 40]->GetComponent<RigidBody2D>()->AddForce({0, 300}, ForceMode2D::Impulse);
            world.Frame(1.0 / 30);
        }
        std::vector<float> out;
        for (SceneObject* o : boxes) {
            Vector3 p = o->transform()->position();
            out.insert(out.end(), {p.x, p.y, o->transform()->eulerAngles().z});
        }
        Log::SetConsole(true);
        return out;
    };
    std::vector<float> first = run(), second = run();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << i;
}

TEST_F(PhysicsTest, ComponentsLoadFromTemplates) {
    auto doc = std::make_shared<Json>(Json::parse(R"({
        "name": "Unit", "layer": 8, "position": [10, 300, 0],
        "components": [
            {"type": "RigidBody2D", "bodyType": "Dynamic", "mass": 4, "gravityScale": 0.5, "drag": 0.1,
             "angularDrag": 0.2, "freezeRotation": true, "allowSleep": false},
            {"type": "BoxCollider2D", "size": [40, 60], "offset": [-100, 30]},
            {"type": "CircleCollider2D", "radius": 12, "isTrigger": true},
            {"type": "PolygonCollider2D", "points": [[0, 0], [40, 0], [40, 40], [20, 10], [0, 40]]},
            {"type": "EdgeCollider2D", "points": [[-50, 0], [50, 0]]}]})"));
    std::vector<ContentProblem> problems;
    auto t = Template::Make("Prefab/Unit", "Unit.json", doc, problems);
    ASSERT_TRUE(t) << (problems.empty() ? "" : problems[0].Text());
    SceneObject* o = Instantiate(*t);
    auto* rb = o->GetComponent<RigidBody2D>();
    ASSERT_TRUE(rb);
    EXPECT_EQ(rb->mass(), 4);
    EXPECT_EQ(rb->gravityScale(), 0.5f);
    EXPECT_TRUE(rb->freezeRotation());
    EXPECT_FALSE(rb->allowSleep());
    EXPECT_EQ(o->GetComponent<BoxCollider2D>()->size(), (Vector2{40, 60}));
    EXPECT_TRUE(o->GetComponent<CircleCollider2D>()->isTrigger());
    EXPECT_EQ(o->GetComponent<PolygonCollider2D>()->points().size(), 5u);
    // The concave outline is solid where it is and hollow in its notch.
    EXPECT_EQ(Physics2D::OverlapPoint({25, 305}), o->GetComponent<PolygonCollider2D>());
    EXPECT_EQ(Physics2D::OverlapPoint({30, 335}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({-90, 350}), o->GetComponent<BoxCollider2D>());

    auto bad = std::make_shared<Json>(Json::parse(
        R"({"components": [{"type": "RigidBody2D", "bodyType": "Floating"}, {"type": "BoxCollider2D",
                        "size": 3}]})"));
    problems.clear();
    EXPECT_FALSE(Template::Make("Prefab/Bad", "Bad.json", bad, problems));
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].where, "/components/0/bodyType");
    EXPECT_EQ(problems[1].where, "/components/1/size");
}

}  // namespace
}  // namespace phystest
