// The engine clocks: deltas, cap, time scale, pause, fixed steps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/engine/time/TimeTestSupport.h"

using namespace engine;

namespace {

using TimeTest = sktest::ClockTest;

TEST_F(TimeTest, DeltasFollowRealTimeAndTheScale) {
    struct Row {
        double real;
        float scale;
        double realDelta, gameDelta;
    };
    const Row rows[] = {
        {1.0 / 30, 1, 1.0 / 30, 1.0 / 30},
        {0.05, 2, 0.05, 0.1},
        {2.0, 1, 1.0 / 3, 1.0 / 3},  // a long stall is capped
        {-1.0, 1, 0, 0},             // a clock going backwards counts as no time
        {std::numeric_limits<double>::quiet_NaN(), 1, 0, 0},
        {0.1, 0, 0.1, 0},
        {0.1, 0.00001f, 0.1, 0.1 * static_cast<double>(0.00001f)},
    };
    double real = 0, game = 0;
    int64_t frame = 0;
    for (const Row& r : rows) {
        Time::timeScale(r.scale);
        Frame(r.real);
        real += r.realDelta;
        game += r.gameDelta;
        ++frame;
        EXPECT_DOUBLE_EQ(Time::unscaledDeltaTime(), static_cast<float>(r.realDelta)) << r.real;
        EXPECT_NEAR(Time::deltaTimeAsDouble(), r.gameDelta, 1e-15) << r.real;
        EXPECT_NEAR(Time::realtimeAsDouble(), real, 1e-12);
        EXPECT_NEAR(Time::timeAsDouble(), game, 1e-12);
        EXPECT_EQ(Time::frameCount(), frame);
    }
    Time::timeScale(-3);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Time::timeScale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(TimeTest, ThirtyFramesOfAThirtiethReachOneSecondAndFiftyFixedSteps) {
    Frames(30);
    EXPECT_NEAR(Time::timeAsDouble(), 1.0, 1e-12);
    EXPECT_EQ(fixedSteps, 50);
    EXPECT_NEAR(Time::fixedTime(), 1.0, 1e-9);
    Frames(270);
    EXPECT_EQ(fixedSteps, 500);
}

TEST_F(TimeTest, FixedStepsFollowGameTime) {
    Time::timeScale(0.5f);
    Frames(30);  // half a second of game time
    EXPECT_EQ(fixedSteps, 25);
    Time::timeScale(0.00001f);
    Frames(300);  // ten real seconds, 0.1 ms of game time
    EXPECT_EQ(fixedSteps, 25);
    // A stall is capped, so one frame never runs more than a third of a second of steps.
    Time::timeScale(1);
    fixedSteps = 0;
    Frame(5.0);
    EXPECT_EQ(fixedSteps, 16);
}

TEST_F(TimeTest, DeltaInsideAFixedStepIsTheFixedDelta) {
    Time::BeginFrame(0.1);
    EXPECT_NEAR(Time::deltaTime(), 0.1f, 1e-7f);
    ASSERT_TRUE(Time::NextFixedStep());
    Time::SetInFixedStep(true);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
    EXPECT_TRUE(Time::inFixedStep());
    Time::SetInFixedStep(false);
    EXPECT_NEAR(Time::deltaTime(), 0.1f, 1e-7f);
}

TEST_F(TimeTest, PausedGameTimeStillAdvancesLateInALongRun) {
    // Two hours in, a float clock could no longer take steps of a third of a microsecond.
    Frames(216000);
    const double before = Time::timeAsDouble();
    const double realBefore = Time::realtimeAsDouble();
    Time::timeScale(0.00001f);
    Frames(30);
    EXPECT_NEAR(Time::timeAsDouble() - before, static_cast<double>(0.00001f), 1e-10);
    EXPECT_NEAR(Time::realtimeAsDouble() - realBefore, 1.0, 1e-9);
    float f = static_cast<float>(before);
    EXPECT_EQ(f + static_cast<float>(1.0 / 30 * 0.00001f), f);  // what a float accumulator would do
}

}  // namespace
