// Transforms: parenting with and without keeping world values, mirrored parents, Euler ranges.
#include <gtest/gtest.h>

#include "tests/engine/scene/SceneTestSupport.h"

using namespace engine;

namespace {

using TransformTest = sktest::WorldTest;

// Compares axis by axis with an absolute tolerance of 1e-4, since rotated values pass through
// float trigonometry and miss the round numbers slightly. The checks do not stop the test, so one
// bad row still lets the later rows report.
void ExpectNear(Vector3 a, Vector3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// One row gives the parent's transform, the flag handed to SetParent, and where the child must
// then be in both world and local space.
struct ParentCase {
    const char* name;
    Vector3 parentPos, parentEuler, parentScale;
    bool keepWorld;
    Vector3 childWorld;  // world position of a child placed at world (10, 0, 0) before parenting
    Vector3 childLocal;
};

TEST_F(TransformTest, SetParentKeepsOrKeepsNotTheWorldPosition) {
    // A local point is scaled, then rotated, then moved. In "mirrored rotated local" the local
    // (10, 0, 0) becomes (-10, 0, 0) by the scale and (0, -10, 0) by the turn of 90; the other
    // order would give (0, 10, 0). In "mirrored keep" the local x must be -9, because 1 + (-1 *
    // -9) = 10.
    const ParentCase cases[] = {
        {"plain keep", {5, 5, 0}, {0, 0, 0}, {1, 1, 1}, true, {10, 0, 0}, {5, -5, 0}},
        {"plain local", {5, 5, 0}, {0, 0, 0}, {1, 1, 1}, false, {15, 5, 0}, {10, 0, 0}},
        {"rotated keep", {0, 0, 0}, {0, 0, 90}, {1, 1, 1}, true, {10, 0, 0}, {0, -10, 0}},
        {"rotated local", {0, 0, 0}, {0, 0, 90}, {1, 1, 1}, false, {0, 10, 0}, {10, 0, 0}},
        {"scaled keep", {0, 0, 0}, {0, 0, 0}, {2, 4, 1}, true, {10, 0, 0}, {5, 0, 0}},
        {"mirrored keep", {1, 0, 0}, {0, 0, 0}, {-1, 1, 1}, true, {10, 0, 0}, {-9, 0, 0}},
        {"mirrored local", {1, 0, 0}, {0, 0, 0}, {-1, 1, 1}, false, {-9, 0, 0}, {10, 0, 0}},
        {"mirrored rotated local", {0, 0, 0}, {0, 0, 90}, {-1, 1, 1}, false, {0, -10, 0}, {10, 0, 0}},
    };
    for (const ParentCase& c : cases) {
        SceneObject* parent = world.CreateObject("p");
        parent->transform()->localPosition(c.parentPos);
        parent->transform()->localEulerAngles(c.parentEuler);
        parent->transform()->localScale(c.parentScale);
        SceneObject* child = world.CreateObject("c");
        // The child is still a root here, so its world and local positions are both (10, 0, 0).
        // The flag then decides which of the two survives the parenting and which is worked out
        // anew.
        child->transform()->position({10, 0, 0});
        child->transform()->SetParent(parent->transform(), c.keepWorld);
        EXPECT_EQ(child->transform()->parent(), parent->transform()) << c.name;
        ExpectNear(child->transform()->position(), c.childWorld, c.name);
        ExpectNear(child->transform()->localPosition(), c.childLocal, c.name);
        // Points go out and back through the mirrored, rotated, scaled chain unchanged.
        Vector3 p{3, -2, 1};
        // The three coordinates differ in size and sign, so a swapped or wrongly flipped axis
        // shows up.
        ExpectNear(child->transform()->InverseTransformPoint(child->transform()->TransformPoint(p)), p,
                   c.name);
        // Unparenting while keeping the world position leaves it where it is.
        Vector3 before = child->transform()->position();
        // Relies on the default of the second argument, which must be to keep the world values.
        child->transform()->SetParent(nullptr);
        ExpectNear(child->transform()->position(), before, c.name);
        // The child is a root again by now, so it needs a destroy call of its own. Clearing both
        // keeps the rows independent of each other.
        World::DestroyImmediate(parent);
        World::DestroyImmediate(child);
    }
}

// Builds the chain p, c, g and changes only p, so whatever g reports must have come down through
// two levels.
TEST_F(TransformTest, MovingAParentMovesItsChildrenThroughAMirror) {
    SceneObject* p = world.CreateObject("p");
    SceneObject* c = world.CreateObject("c", p->transform());
    SceneObject* g = world.CreateObject("g", c->transform());
    c->transform()->localPosition({2, 1, 0});
    g->transform()->localPosition({1, 0, 0});
    ExpectNear(g->transform()->position(), {3, 1, 0}, "before");
    // Nothing is written to g before the next comparison, so a new version number shows that a
    // change two levels up also reaches whoever watches the grandchild.
    uint64_t v = g->transform()->version();
    p->transform()->localScale({-1, 1, 1});  // face the other way
    EXPECT_NE(g->transform()->version(), v);
    // The x offsets add up to 2 + 1 = 3 and the mirror at p turns that into -3, while y stays 1.
    ExpectNear(g->transform()->position(), {-3, 1, 0}, "mirrored");
    ExpectNear(g->transform()->lossyScale(), {-1, 1, 1}, "scale");
    p->transform()->position({10, 0, 0});
    ExpectNear(g->transform()->position(), {7, 1, 0}, "moved");
    // Setting the world position of a child under a mirror lands it there.
    g->transform()->position({0, 0, 0});
    ExpectNear(g->transform()->position(), {0, 0, 0}, "placed");
    // With p at x = 10 and mirrored, world x is 10 - (2 + local x), so world 0 needs local 8. For
    // y, 1 + local y = 0 gives -1.
    ExpectNear(g->transform()->localPosition(), {8, -1, 0}, "placed local");
    // Moving the grandchild leaves the parent alone.
    ExpectNear(p->transform()->position(), {10, 0, 0}, "parent");
}

// The world angle is the sum of both local angles brought into the half-open range from 0 up to
// but not including 360: 200 + 200 = 400 reads 40, and -10 - 10 = -20 reads 340.
TEST_F(TransformTest, WorldZEulerReadsBackInRange) {
    struct Case {
        float parentZ, childZ, expected;
    };
    const Case cases[] = {{0, -90, 270},   {200, 200, 40}, {0, 720, 0},
                          {-10, -10, 340}, {90, 0, 90},    {359.5f, 1, 0.5f}};
    SceneObject* p = world.CreateObject("p");
    SceneObject* c = world.CreateObject("c", p->transform());
    for (const Case& k : cases) {
        p->transform()->localEulerAngles({0, 0, k.parentZ});
        c->transform()->localEulerAngles({0, 0, k.childZ});
        float z = c->transform()->eulerAngles().z;
        EXPECT_GE(z, 0.0f);
        EXPECT_LT(z, 360.0f);
        // Measures the distance around the circle. A reading of 359.9999 where 0 is expected
        // differs by 359.9999, but 360 minus that is only 0.0001, so the row passes.
        float diff = std::fmod(std::fabs(z - k.expected), 360.0f);
        EXPECT_LT(std::min(diff, 360.0f - diff), 1e-3f) << k.parentZ << " + " << k.childZ << " read " << z;
    }
    // Setting the world rotation under a rotated parent.
    p->transform()->localEulerAngles({0, 0, 30});
    c->transform()->eulerAngles({0, 0, 10});
    // A world angle of 10 under a parent turned by 30 needs a local angle of -20, which reads back
    // as 340.
    EXPECT_NEAR(c->transform()->localEulerAngles().z, 340.0f, 1e-3f);
}

TEST_F(TransformTest, ParentingRulesAndSiblingOrder) {
    SceneObject* a = world.CreateObject("a");
    SceneObject* b = world.CreateObject("b", a->transform());
    SceneObject* c = world.CreateObject("c", a->transform());
    SceneObject* d = world.CreateObject("d", a->transform());
    // Cycles are refused.
    a->transform()->SetParent(b->transform());
    EXPECT_EQ(a->transform()->parent(), nullptr);
    a->transform()->SetParent(a->transform());
    EXPECT_EQ(a->transform()->parent(), nullptr);
    // A refused SetParent leaves the parent as it was and reports through the error log. It does
    // not throw, so the calls above need no guard.
    EXPECT_TRUE(Logged(LogKind::Error, "child of itself"));

    // Joins the child names in sibling order and reads the list afresh on each call, so every move
    // can be checked with one short string.
    auto names = [&] {
        std::string s;
        for (Transform* t : a->transform()->children()) s += t->gameObject()->name();
        return s;
    };
    EXPECT_EQ(names(), "bcd");
    d->transform()->SetAsFirstSibling();
    EXPECT_EQ(names(), "dbc");
    // An index past the end is clamped: with three children, 99 puts d in the last place, index 2.
    // GetChild is stricter and throws for index 3.
    d->transform()->SetSiblingIndex(99);
    EXPECT_EQ(names(), "bcd");
    EXPECT_EQ(c->transform()->GetSiblingIndex(), 1);
    EXPECT_EQ(a->transform()->GetChild(2), d->transform());
    EXPECT_THROW(a->transform()->GetChild(3), std::out_of_range);
    EXPECT_TRUE(d->transform()->IsChildOf(a->transform()));
    EXPECT_FALSE(a->transform()->IsChildOf(d->transform()));
    EXPECT_EQ(d->transform()->root(), a->transform());

    // A root leaving the root list and coming back keeps the list consistent.
    b->transform()->SetParent(nullptr);
    // An object that becomes a root goes to the end of the list, behind a.
    EXPECT_EQ(world.roots(), (std::vector<SceneObject*>{a, b}));
    a->transform()->SetParent(b->transform());
    EXPECT_EQ(world.roots(), (std::vector<SceneObject*>{b}));
    // The root is found through all levels: d is under a, which is now under b.
    EXPECT_EQ(d->transform()->root(), b->transform());
}

TEST_F(TransformTest, ReparentingUnderAnInactiveObjectDeactivates) {
    SceneObject* off = world.CreateObject("off", nullptr, false);
    sktest::Probe* p = MakeProbe("a");
    // The loop has no end of its own, so only the deactivation can stop the task. The lambda
    // captures nothing, because the lambda object is gone after this statement while the coroutine
    // lives on.
    TaskHandle task = p->StartTask([]() -> Task {
        for (;;) co_await NextFrame();
    }());
    Step(1);
    p->transform()->SetParent(off->transform());
    // The probe is off only because of its new parent, so going back to the root is enough to
    // enable it again. That is the second OnEnable; the first came when it was created active.
    EXPECT_FALSE(p->gameObject()->activeInHierarchy());
    EXPECT_EQ(p->disables, 1);
    EXPECT_TRUE(task->stopped());
    p->transform()->SetParent(nullptr);
    EXPECT_EQ(p->enables, 2);
}

TEST_F(TransformTest, TranslateAndRotateInLocalOrWorldSpace) {
    SceneObject* p = world.CreateObject("p");
    p->transform()->localEulerAngles({0, 0, 90});
    SceneObject* c = world.CreateObject("c", p->transform());
    c->transform()->Translate({1, 0, 0});  // along its own right, which points up in the world
    ExpectNear(c->transform()->position(), {0, 1, 0}, "local translate");
    // The second argument selects world axes, so the parent's turn of 90 no longer matters and x
    // grows by 1.
    c->transform()->Translate({1, 0, 0}, true);
    ExpectNear(c->transform()->position(), {1, 1, 0}, "world translate");
    // The turn adds to the inherited 90, giving 135 in the world, and the right axis becomes (cos
    // 135, sin 135).
    c->transform()->Rotate({0, 0, 45});
    EXPECT_NEAR(c->transform()->eulerAngles().z, 135.0f, 1e-3f);
    ExpectNear(c->transform()->right(), {-0.70710677f, 0.70710677f, 0}, "right");
}

}  // namespace
