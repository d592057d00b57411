#include <gtest/gtest.h>

#include <array>

#include "PhysicsTestSupport.h"

namespace phystest {
namespace {

std::vector<std::string> Names(std::span<Collider2D*> found, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(found[i]->gameObject()->name());
    return out;
}

// Twelve circles of radius 10 on a line at x = 30, 60, ... 360, made far to near, plus one at
// the same distance as the nearest (made last) and one trigger.
class Overlap : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        for (int i = 12; i >= 1; --i) Circle("c" + std::to_string(i), {30.0f * i, 0}, kA);
        Circle("twin", {-30, 0}, kA);
        Circle("trigger", {15, 0}, kA)->GetComponent<CircleCollider2D>()->isTrigger(true);
        Circle("other layer", {10, 0}, kB);
    }
    SceneObject* Circle(const std::string& name, Vector2 at, int layer) {
        SceneObject* o = Make(name, at, Body::None, layer);
        o->AddComponent<CircleCollider2D>()->radius(10);
        return o;
    }
};

struct CapacityCase {
    int capacity;
    std::vector<std::string> expected;
};

TEST_F(Overlap, NearestFirstTiesByCreationCappedByTheBuffer) {
    const CapacityCase cases[] = {
        {4, {"c1", "twin", "c2", "c3"}},
        {10, {"c1", "twin", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9"}},
    };
    for (const auto& c : cases) {
        std::array<Collider2D*, 16> buffer{};
        std::span<Collider2D*> results(buffer.data(), c.capacity);
        int n = Physics2D::OverlapCircle({0, 0}, 1000, results, 1 << kA);
        EXPECT_EQ(n, c.capacity);
        EXPECT_EQ(Names(results, n), c.expected) << "capacity " << c.capacity;
    }
    std::array<Collider2D*, 4> few{};
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 0, few, 1 << kA), 0);
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 25, few, 1 << kA), 2);  // reaches c1 and twin at 20
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 25, few, 1 << kA, true), 3);
    EXPECT_EQ(Names(few, 3), (std::vector<std::string>{"trigger", "c1", "twin"}));
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 1000, std::span<Collider2D*>{}, 1 << kA), 0);
}

TEST_F(PhysicsTest, ABodyWithTwoCollidersIsCountedTwice) {
    SceneObject* unit = Box("unit", {0, 0}, {40, 40}, Body::Dynamic, kA);
    AddBox(unit, {10, 10}, false, {0, 30});  // a second collider of the same body
    SceneObject* child = world.CreateObject("turret", unit->transform());
    child->layer(kA);
    child->AddComponent<CircleCollider2D>()->radius(5);  // below the body: also part of it
    Box("far", {500, 0}, {40, 40}, Body::Dynamic, kA);
    std::array<Collider2D*, 8> found{};
    int n = Physics2D::OverlapCircle({0, 0}, 100, found, 1 << kA);
    ASSERT_EQ(n, 3);
    for (int i = 0; i < n; ++i) EXPECT_EQ(found[i]->attachedRigidbody(), BodyOf(unit));
    EXPECT_NE(found[0], found[1]);
    EXPECT_NE(found[1], found[2]);
}

TEST_F(PhysicsTest, RaysAndLinesAgainstTheGround) {
    Ground(-1000, 1000);
    Box("wall", {300, 100}, {20, 200}, Body::None, kTerrain);
    Box("unit", {100, 50}, {20, 20}, Body::Dynamic, kA);
    const int terrain = 1 << kTerrain;
    struct RayCase {
        Vector2 from, direction;
        float distance;
        int mask;
        bool hits;
        Vector2 point;
        const char* what;
    };
    const RayCase rays[] = {
        {{250, 540}, {0, -1}, 1080, terrain, true, {250, 0}, "ground"},
        {{-900, 540}, {0, -1}, 1080, terrain, true, {-900, 0}, "ground"},
        {{1500, 540}, {0, -1}, 1080, terrain, false, {}, "past the end of the ground"},
        {{250, 540}, {0, -1}, 500, terrain, false, {}, "too short"},
        {{100, 540}, {0, -1}, 1080, terrain, true, {100, 0}, "the unit is on another layer"},
        {{100, 540}, {0, -1}, 1080, kAllLayers, true, {100, 60}, "the unit first"},
        {{0, 100}, {1, 0}, 1000, terrain, true, {290, 100}, "the wall's face"},
    };
    for (const auto& r : rays) {
        RaycastHit2D hit = Physics2D::Raycast(r.from, r.direction, r.distance, r.mask);
        EXPECT_EQ(static_cast<bool>(hit), r.hits) << r.what;
        if (!hit || !r.hits) continue;
        EXPECT_NEAR(hit.point.x, r.point.x, 1.5f) << r.what;
        EXPECT_NEAR(hit.point.y, r.point.y, 1.5f) << r.what;
        EXPECT_NEAR(hit.distance, Vector2::Distance(r.from, hit.point), 0.01f) << r.what;
    }
    RaycastHit2D down = Physics2D::Raycast({250, 540}, {0, -1}, 1080, terrain);
    EXPECT_EQ(down.gameObject()->name(), "ground");
    EXPECT_NEAR(down.normal.y, 1, 1e-4f);
    // Line of sight: the wall blocks, over it is clear, the ground under the line does not count.
    EXPECT_TRUE(Physics2D::Linecast({0, 100}, {600, 100}, terrain));
    EXPECT_FALSE(Physics2D::Linecast({0, 300}, {600, 300}, terrain));
    EXPECT_FALSE(Physics2D::Linecast({-500, 50}, {200, 50}, terrain));
    EXPECT_FALSE(Physics2D::Linecast({5, 5}, {5, 5}, terrain));
}

// Box2D keeps a box a skin smaller than its outline. What a ray hits stays Box2D's answer (the skin
// alone is not hit: bodies resting on the ground sink into it); where it hits is the outline.
TEST_F(PhysicsTest, RaysReportTheOutlineOfABoxNotItsCore) {
    Box("block", {100, 37.5f}, {200, 75}, Body::None, kTerrain);  // x 0..200, y 0..75
    Box("cell", {-300, 50}, {4, 4}, Body::None, kTerrain);        // too small to be shrunk
    SceneObject* tilted = Box("tilted", {600, 0}, {100, 100}, Body::None, kTerrain);
    tilted->transform()->eulerAngles({0, 0, 45});  // a corner up at 50√2
    const int terrain = 1 << kTerrain;
    struct RayCase {
        Vector2 from, to;
        bool hits;
        Vector2 point, normal;
        const char* what;
    };
    const RayCase rays[] = {
        {{120, 500}, {120, -500}, true, {120, 75}, {0, 1}, "down onto the top"},
        {{-400, 30}, {400, 30}, true, {0, 30}, {-1, 0}, "onto the left side"},
        {{300, 30}, {-200, 30}, true, {200, 30}, {1, 0}, "onto the right side"},
        {{-400, 74.5f}, {400, 74.5f}, false, {}, {}, "through the skin only"},
        {{-400, 75.5f}, {400, 75.5f}, false, {}, {}, "just over the top"},
        {{100, 40}, {100, 500}, false, {}, {}, "from inside"},
        {{-300, 500}, {-300, -500}, true, {-300, 52}, {0, 1}, "a box kept whole"},
        {{600, 500}, {600, -500}, true, {600, 70.710678f}, {}, "the tilted corner"},
    };
    for (const auto& r : rays) {
        RaycastHit2D hit = Physics2D::Linecast(r.from, r.to, terrain);
        ASSERT_EQ(static_cast<bool>(hit), r.hits) << r.what;
        if (!hit) continue;
        EXPECT_NEAR(hit.point.x, r.point.x, 1e-4f) << r.what;
        EXPECT_NEAR(hit.point.y, r.point.y, 1e-4f) << r.what;
        EXPECT_NEAR(hit.distance, Vector2::Distance(r.from, r.point), 1e-3f) << r.what;
        EXPECT_NEAR(hit.fraction, hit.distance / Vector2::Distance(r.from, r.to), 1e-6f) << r.what;
        if (r.normal != Vector2{}) {  // a corner has no one normal
            EXPECT_NEAR(hit.normal.x, r.normal.x, 1e-5f) << r.what;
            EXPECT_NEAR(hit.normal.y, r.normal.y, 1e-5f) << r.what;
        }
    }
}

TEST_F(PhysicsTest, QueriesSeeTransformsMovedSinceTheLastStep) {
    SceneObject* unit = Box("unit", {0, 0}, {20, 20}, Body::Dynamic, kA);
    BodyOf(unit)->gravityScale(0);
    Step();
    MoveTo(unit, {400, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({400, 0}), unit->GetComponent<BoxCollider2D>());
    // Made this frame, before any step: also there.
    SceneObject* late = Box("late", {-400, 0}, {20, 20});
    EXPECT_EQ(Physics2D::OverlapPoint({-400, 0}), late->GetComponent<BoxCollider2D>());
    // A collider on a child moved under its body, or resized: where it is now.
    SceneObject* arm = world.CreateObject("arm", unit->transform());
    arm->layer(kA);
    auto* hand = arm->AddComponent<CircleCollider2D>();
    hand->radius(5);
    arm->transform()->localPosition({0, 100, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({400, 100}), hand);
    arm->transform()->localPosition({0, 200, 0});
    hand->radius(8);
    EXPECT_EQ(Physics2D::OverlapPoint({400, 100}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({400, 207}), hand);
    EXPECT_EQ(hand->attachedRigidbody(), BodyOf(unit));
    // Destroyed ones are not, at once.
    World::Destroy(late);
    EXPECT_EQ(Physics2D::OverlapPoint({-400, 0}), nullptr);
}

}  // namespace
}  // namespace phystest
