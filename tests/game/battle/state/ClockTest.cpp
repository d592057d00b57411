/*
 * Checks the fight clock by playing frames: the tests start it with Timing, advance the World
 * through Seconds, then read GameTime, DisplayTime and the broadcast values in timeUpdates. Time
 * moves in steps of 0.5 s and the first step falls within Timing itself, so the expected times run
 * half a second ahead of the frames played. SetUp has the base build the World before it asks Inst
 * for the clock.
 */
#include "engine/time/Time.h"
#include "game/battle/state/FightTimeMgr.h"
#include "tests/game/battle/state/FieldFixture.h"

namespace {

using field_test::FieldFixture;

class ClockTest : public FieldFixture {
protected:
    FightTimeMgr* clock = nullptr;
    void SetUp() override {
        FieldFixture::SetUp();
        clock = FightTimeMgr::Inst();
    }
    // Adding 0.5 before the cut rounds to the nearest frame, so a product that lands just under a
    // whole number does not lose one: 0.5 s gives 15.5, cut to 15.
    void Seconds(double s) { Frames(static_cast<int>(s * 30 + 0.5)); }
};

TEST_F(ClockTest, FirstStepComesAtOnceAndCountDownEndsHalfAStepEarly) {
    clock->Timing(180);
    ASSERT_EQ(timeUpdates, std::vector<float>{0.5f});
    EXPECT_FLOAT_EQ(clock->DisplayTime(), 179.5f);
    EXPECT_TRUE(clock->IsCountDown());

    Seconds(179.0);
    EXPECT_FALSE(clock->IsTimeOut());
    // The step at the start and the 358 steps in 179 s leave the clock at 179.5; these 15 frames
    // bring step 360 and the limit.
    Seconds(0.5);
    EXPECT_TRUE(clock->IsTimeOut());
    EXPECT_FLOAT_EQ(clock->GameTime(), 180);
    EXPECT_EQ(clock->DisplayTime(), 0);
    EXPECT_EQ(timeUpdates.size(), 360u);
    Seconds(2);
    EXPECT_EQ(clock->DisplayTime(), 0) << "never below 0 past the limit";
}

TEST_F(ClockTest, NoLimitCountsUpAndNeverTimesOut) {
    for (float limit : {0.0f, -5.0f}) {
        clock->Timing(limit);
        Seconds(10);
        EXPECT_FALSE(clock->IsTimeOut()) << limit;
        EXPECT_FALSE(clock->IsCountDown()) << limit;
        EXPECT_FLOAT_EQ(clock->GameTime(), 10.5f) << limit;
        EXPECT_FLOAT_EQ(clock->DisplayTime(), clock->GameTime()) << limit;
    }
}

TEST_F(ClockTest, PausedGameDoesNotTick) {
    clock->Timing();
    engine::Time::timeScale(0.00001f);
    // At this scale 30 s are 0.0003 s of game time, far short of a step.
    Seconds(30);
    EXPECT_FLOAT_EQ(clock->GameTime(), 0.5f);
    engine::Time::timeScale(1);
    Seconds(1);
    EXPECT_FLOAT_EQ(clock->GameTime(), 1.5f);
}

TEST_F(ClockTest, StopAndResume) {
    clock->Timing();
    clock->StopTiming();
    clock->ResumeTiming();  // before the next step: the task goes on
    Seconds(1);
    EXPECT_FLOAT_EQ(clock->GameTime(), 1.5f);

    clock->StopTiming();
    Seconds(1);  // the task ends at its next step
    clock->ResumeTiming();
    Seconds(2);
    EXPECT_FLOAT_EQ(clock->GameTime(), 1.5f) << "a resumed clock whose task ended stays still";

    clock->Timing(10);
    EXPECT_FLOAT_EQ(clock->GameTime(), 0.5f) << "a new run starts from 0";
}

TEST_F(ClockTest, ReTimingExtendsFromNowAndStoredTimeCountsInTotal) {
    clock->Timing(10);
    Seconds(2);  // 2.5
    // The new limit is the 2.5 s already played plus 5, so 7.5; the step to 3.0 leaves 4.5.
    clock->ReTiming(5);
    EXPECT_FLOAT_EQ(clock->GameTime(), 3.0f) << "the restarted task steps at once";
    EXPECT_FLOAT_EQ(clock->DisplayTime(), 4.5f);
    clock->StorePassedFightTime(60);
    EXPECT_FLOAT_EQ(clock->TotalFightTime(), 63.0f);
}

TEST_F(ClockTest, InstFindsOrMakesTheClock) {
    EXPECT_EQ(FightTimeMgr::Inst(), clock);
    EXPECT_EQ(clock->gameObject()->name(), "FightTimeMgr");
    auto* second = world_->CreateObject("other")->AddComponent<FightTimeMgr>();
    EXPECT_EQ(FightTimeMgr::Inst(), second) << "the last clock made wins";
    engine::World::DestroyImmediate(second->gameObject());
    EXPECT_EQ(FightTimeMgr::Inst(), clock) << "then the first found in the scene";
}

}  // namespace
