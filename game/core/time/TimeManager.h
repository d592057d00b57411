#pragma once
#include <chrono>
#include <cstdint>
#include <functional>

#include "engine/scene/PerWorld.h"
#include "game/core/base/Hook.h"
#include "game/core/singletons/ServiceSingleton.h"

// A calendar date and time. It carries no zone: its fields are read as they stand, so
// UNIX_START plus seconds gives the UTC fields and adding a zone's offset gives that zone's.
using DateTime = std::chrono::sys_time<std::chrono::milliseconds>;

// The server clock: seconds and milliseconds since 1970-01-01 00:00 UTC as the game server sees
// them, advanced on the device by real time (which keeps running while the game is paused).
class TimeManager : public ServiceSingleton<TimeManager> {
    SK_COMPONENT(TimeManager, ServiceSingleton<TimeManager>)
public:
    static constexpr DateTime UNIX_START{};
    // UTC+8, the server's zone.
    static constexpr float PRCZoomOffsetSeconds = 28800.0f;

    // First base point of both clocks from the device's UTC clock, so requests made before the
    // first server reply carry a true time. Once a server time has been set, the bases stay on
    // the server's.
    void Init() override;
    void Release() override {}

    // Server time in milliseconds; both clocks take it as their new base.
    void ResetServerTime(double timeAtServer);

    // Whole seconds / milliseconds since 1970, halves to the even neighbour.
    double ServerTime() const;
    double ServerTime_MS() const;
    double ServerStartTime() const { return serverStartTime; }
    double ServerStartTime_MS() const { return serverStartTime_MS; }

    DateTime Now() const;
    // In the player's zone (offset: ZoneOffset()).
    DateTime ZoomNow() const;
    double ServerTimeAtServerTimeZoom() const;
    DateTime ServerDateTimeAtServerTimeZoom() const;
    double ServerTimeZoomNow() const;
    // The Monday 00:00 of the current week in the player's zone, as of the last reset or zone change.
    DateTime WeekFirstDay() const { return weekFirstDay; }
    void RefreshAfterTimeZoneUpdated();

    static DateTime GetWeekFirstDay(DateTime date);
    static DateTime GetSundayDate(DateTime date);
    // Wraps like 32-bit arithmetic.
    static int CalcTotalSeconds(int days, int hours, int minutes);
    // Same year and same day of the year.
    static bool IsSameDay(DateTime a, DateTime b);
    // Seconds since 1970, compared by UTC calendar day.
    static bool IsSameDay(double a, double b);
    static float GetUnixTimeStamp(DateTime date);
    // UNIX_START + seconds (to the millisecond).
    static DateTime FromUnixSeconds(double seconds);

    // The player's offset from UTC in seconds (the profile's time zone), 0 until a reader is set.
    // The player profile installs its reader; the clock asks it on every use.
    static void SetZoneOffsetReader(std::function<double()> reader);
    static double ZoneOffset();
    // The device's clock as UTC seconds since 1970: the system clock unless a test installs its own.
    static inline Hook<double()> deviceClock{
        "TimeManager.deviceClock", [] {
            using namespace std::chrono;
            return duration<double>(system_clock::now().time_since_epoch()).count();
        }};
    static double DeviceUtcSeconds();

    // Nearest whole number, halves to the even one.
    static double RoundHalfEven(double v);

private:
    double serverStartTime = 0;
    double serverStartTime_MS = 0;
    double localFlagTime = 0;
    bool serverTimeSet = false;
    DateTime weekFirstDay{};
};
