/*
 * Checks the server clock, its calendar helpers and the pause switch against fixed times. The
 * fixture replaces the device clock with a field, so a test sets the device's time, makes a
 * TimeManager, resets it to a server time and moves real time on with Frame(). Server time is a
 * base plus the real time passed since, kept in seconds and in milliseconds, and many tests check
 * that the two agree. Clock readers, listeners and the time scale are shared state outside the
 * component.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "engine/time/Time.h"
#include "game/core/events/Messenger.h"
#include "game/core/time/TimeEx.h"
#include "game/core/time/TimeManager.h"
#include "tests/game/core/support/ContentFixture.h"

using namespace std::chrono;

namespace {

class Clocks : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        // The hook captures this fixture, so TearDown has to uninstall it before the fixture is
        // destroyed.
        TimeManager::deviceClock.Install([this] { return deviceSeconds; });
    }
    void TearDown() override {
        TimeManager::deviceClock.Install(nullptr);
        // A test may have installed its own zone reader, which would otherwise carry over into the
        // next test.
        TimeManager::SetZoneOffsetReader(nullptr);
        ContentFixture::TearDown();
    }
    TimeManager* MakeClock() { return world->CreateObject("TimeManager")->AddComponent<TimeManager>(); }

    // The quarter second is exact in a double, so the milliseconds clock can be compared with
    // equality.
    double deviceSeconds = 1700000000.25;
};

DateTime Day(int y, unsigned m, unsigned d, int h = 0, int min = 0, int s = 0) {
    return sys_days{year{y} / month{m} / day{d}} + hours{h} + minutes{min} + seconds{s};
}

TEST_F(Clocks, ServerTimeRoundsHalvesToEvenAndTheBasesAgree) {
    struct Case {
        double ms;
        double seconds, milliseconds;
    };
    // A half goes to the even neighbour: 10.5 s gives 10 but 11.5 s gives 12, and -2.5 s gives -2.
    // The milliseconds clock rounds on its own, so 1234.5 gives 1234 and 1235.5 gives 1236.
    const Case cases[] = {
        {10500, 10, 10500}, {11500, 12, 11500}, {1234.5, 1, 1234},
        {1235.5, 1, 1236},  {-2500, -2, -2500}, {1700000000123.0, 1700000000, 1700000000123.0},
        {2500, 2, 2500},    {3500, 4, 3500},
    };
    TimeManager* clock = MakeClock();
    for (const Case& c : cases) {
        // No frame runs between the reset and the reads, so the clocks show the bare base.
        clock->ResetServerTime(c.ms);
        EXPECT_EQ(clock->ServerTime(), c.seconds) << c.ms;
        EXPECT_EQ(clock->ServerTime_MS(), c.milliseconds) << c.ms;
        // The start time keeps its fraction; only the running clocks are rounded.
        EXPECT_EQ(clock->ServerStartTime(), c.ms / 1000) << c.ms;
    }
}

TEST_F(Clocks, BothClocksRunOnRealTimeAlsoWhilePaused) {
    TimeManager* clock = MakeClock();
    clock->ResetServerTime(5000);
    TimeEx::PauseTime();
    const float realBefore = engine::Time::realtimeSinceStartup();
    Frame(45);  // 1.5 s of real time, practically none of game time
    // The expected values come from the measured time, not from 1.5, so float error in the real
    // time clock cannot tip the rounding below.
    const double elapsed = static_cast<double>(engine::Time::realtimeSinceStartup()) - realBefore;
    EXPECT_NEAR(elapsed, 1.5, 1e-5);
    EXPECT_LT(engine::Time::time(), 0.001f);
    EXPECT_EQ(clock->ServerTime_MS(), TimeManager::RoundHalfEven(5000 + elapsed * 1000));
    EXPECT_EQ(clock->ServerTime(), TimeManager::RoundHalfEven(5 + elapsed));
}

// Requests made before the first reply carry the milliseconds clock: it must start on the device's
// true UTC time too, not at 0.
TEST_F(Clocks, BeforeAnyResetBothClocksFollowTheDevicesUtcClock) {
    // Real time has already reached 0.1 s when the clock is made, so the exact match below shows
    // that the device time counts from the clock's creation, not from startup.
    Frame(3);
    TimeManager* clock = MakeClock();
    EXPECT_EQ(clock->ServerTime_MS(), 1700000000250.0);
    EXPECT_EQ(clock->ServerTime(), 1700000000);
    Frame(30);
    EXPECT_NEAR(clock->ServerTime_MS(), 1700000001250.0, 1);
    EXPECT_EQ(clock->ServerTime(), 1700000001);
}

// The seconds clock going back to the device while the milliseconds clock stays on the server
// would make every request carry a time that disagrees with the seconds clock.
TEST_F(Clocks, ALaterClockComponentKeepsTheServerBase) {
    TimeManager* clock = MakeClock();
    clock->ResetServerTime(86400000.0 * 3);
    Frame(30);
    // If the second component rebased the seconds clock on the device, that clock would read about
    // 42 instead of 259201.
    deviceSeconds = 42;
    world->CreateObject("another clock")->AddComponent<TimeManager>();  // runs Init on the registered one
    ASSERT_EQ(TimeManager::inst(), clock);
    EXPECT_EQ(clock->ServerTime(), TimeManager::RoundHalfEven(clock->ServerTime_MS() / 1000));
    EXPECT_NEAR(clock->ServerTime_MS(), 86400000.0 * 3 + 1000, 1);
}

TEST_F(Clocks, ResetBroadcastsAndRefreshesTheWeekInThePlayersZone) {
    int heard = 0;
    Messenger<>::AddListener("ResetServerTime", Callback<>([&] { ++heard; }));
    TimeManager::SetZoneOffsetReader([] { return 3600.0 * 5; });
    TimeManager* clock = MakeClock();
    // Sunday 2024-01-07 22:00 UTC is Monday 03:00 in UTC+5.
    const double sunday22 = duration<double>(Day(2024, 1, 7, 22).time_since_epoch()).count();
    clock->ResetServerTime(sunday22 * 1000);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(clock->Now(), Day(2024, 1, 7, 22));
    // The player's zone only shifts the reading: Now() stays in UTC, and five hours more cross
    // midnight into Monday.
    EXPECT_EQ(clock->ZoomNow(), Day(2024, 1, 8, 3));
    EXPECT_EQ(clock->WeekFirstDay(), Day(2024, 1, 8));
    // This one uses a fixed UTC+8 whatever the player's zone is: 22:00 plus eight hours is 06:00
    // the next day.
    EXPECT_EQ(clock->ServerDateTimeAtServerTimeZoom(), Day(2024, 1, 8, 6));
    // Here the player's offset counts relative to UTC+8, so UTC+5 ends up three hours below the
    // UTC time.
    EXPECT_EQ(clock->ServerTimeZoomNow(), sunday22 + 5 * 3600 - 28800);
    // Changing the zone does not move the cached week until it is refreshed.
    TimeManager::SetZoneOffsetReader([] { return 0.0; });
    EXPECT_EQ(clock->WeekFirstDay(), Day(2024, 1, 8));
    clock->RefreshAfterTimeZoneUpdated();
    // At offset 0 the moment is still Sunday, which belongs to the week that began on 1 January.
    EXPECT_EQ(clock->WeekFirstDay(), Day(2024, 1, 1));
}

TEST_F(Clocks, CalendarHelpers) {
    struct WeekCase {
        DateTime date, monday, sunday;
    };
    // Weeks run from Monday 00:00:00 to Sunday 23:59:59, so a Sunday goes with the Monday six days
    // before it. The time of day in the input is dropped.
    const WeekCase weeks[] = {
        {Day(2024, 1, 7, 15, 30), Day(2024, 1, 1), Day(2024, 1, 7, 23, 59, 59)},    // a Sunday
        {Day(2024, 1, 8, 0, 0, 1), Day(2024, 1, 8), Day(2024, 1, 14, 23, 59, 59)},  // a Monday
        {Day(2024, 2, 29, 12), Day(2024, 2, 26), Day(2024, 3, 3, 23, 59, 59)},      // across a month
        {Day(2020, 12, 31), Day(2020, 12, 28), Day(2021, 1, 3, 23, 59, 59)},        // across a year
    };
    for (const WeekCase& w : weeks) {
        EXPECT_EQ(TimeManager::GetWeekFirstDay(w.date), w.monday);
        EXPECT_EQ(TimeManager::GetSundayDate(w.date), w.sunday);
    }

    struct SameDay {
        double a, b;
        bool same;
    };
    // Days change at multiples of 86400 seconds. The pair -1 and 0 needs rounding down, since a
    // division that cuts toward zero would put both in day 0.
    for (const SameDay& c : {SameDay{0, 86399, true}, SameDay{86399, 86400, false}, SameDay{-1, 0, false}}) {
        EXPECT_EQ(TimeManager::IsSameDay(c.a, c.b), c.same) << c.a << " " << c.b;
    }
    EXPECT_TRUE(TimeManager::IsSameDay(Day(2023, 5, 1, 0), Day(2023, 5, 1, 23, 59, 59)));
    // The same day and month in another year is a different day.
    EXPECT_FALSE(TimeManager::IsSameDay(Day(2023, 5, 1), Day(2024, 5, 1)));

    // The arguments are days, hours and minutes.
    EXPECT_EQ(TimeManager::CalcTotalSeconds(0, 1, 1), 3660);
    EXPECT_EQ(TimeManager::CalcTotalSeconds(2, 0, 0), 172800);
    // 30000 days are 2592000000 s; less 2^32 that is -1702967296.
    EXPECT_EQ(TimeManager::CalcTotalSeconds(30000, 0, 0), -1702967296);  // wraps like 32-bit ints
    EXPECT_EQ(TimeManager::GetUnixTimeStamp(Day(1970, 1, 2)), 86400.0f);
}

TEST_F(Clocks, PauseSwitchBroadcastsOnlyOnChange) {
    std::vector<bool> heard;
    Messenger<bool>::AddListener("ManualPauseGame", Callback<bool>([&](bool v) { heard.push_back(v); }));
    // The game is not paused yet, so this changes nothing and must stay silent, as must the second
    // PauseTime() below.
    TimeEx::ResumeTime();
    EXPECT_TRUE(heard.empty());
    TimeEx::PauseTime();
    TimeEx::PauseTime();
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_EQ(engine::Time::timeScale(), TimeEx::PAUSE_SCALE);
    EXPECT_TRUE(TimeEx::IsPaused());
    TimeEx::ResumeTime();
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_FALSE(TimeEx::IsPaused());
}

// The tolerance is relative to the pause scale: 0.0000100000055 is off by 0.55 millionths and
// counts as paused, 0.0000100001 is off by ten millionths and does not. A scale of 0 is not a
// pause in this sense.
TEST_F(Clocks, PausedMeansTheScaleIsThePauseScaleToOnePartInAMillion) {
    struct Case {
        float scale;
        bool paused;
    };
    for (const Case& c : {Case{0.00001f, true}, Case{0.0000100000055f, true}, Case{0.0000100001f, false},
                          Case{0.0f, false}, Case{1.0f, false}, Case{0.00002f, false}}) {
        // Setting the scale directly shows that IsPaused() reads the engine's scale and not a flag
        // kept by PauseTime().
        engine::Time::timeScale(c.scale);
        EXPECT_EQ(TimeEx::IsPaused(), c.paused) << c.scale;
    }
}

}  // namespace
