#include <box2d/box2d.h>
#include <gtest/gtest.h>

namespace {

// The library's own step timer is replaced by one that reads no clock. A crowded step takes far
// more than the microsecond the library's timer resolves, so with that timer every part of the
// profile would read above zero.
TEST(StepTimer, ACrowdedStepLeavesTheProfileAtZero) {
    b2World world({0, -10});
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    b2PolygonShape floor;
    floor.SetAsBox(40, 0.5f);
    ground->CreateFixture(&floor, 0);
    b2PolygonShape box;
    box.SetAsBox(0.25f, 0.25f);
    for (int i = 0; i < 300; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(-15.0f + 0.55f * static_cast<float>(i % 60),
                         1.0f + 0.6f * static_cast<float>(i / 60));
        def.bullet = i % 10 == 0;  // time-of-impact solving too
        world.CreateBody(&def)->CreateFixture(&box, 1);
    }
    for (int step = 0; step < 30; ++step) {
        world.Step(1.0f / 60, 8, 3);
        const b2Profile& p = world.GetProfile();
        for (float part : {p.step, p.collide, p.solve, p.solveInit, p.solveVelocity, p.solvePosition,
                           p.broadphase, p.solveTOI})
            ASSERT_EQ(part, 0.0f) << "step " << step;
    }
}

}  // namespace
