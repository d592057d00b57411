/*
 * Keeps a clock that starts from a base time and advances with the engine's real time since
 * start-up. Init takes the base from the device clock, and ResetServerTime replaces it with the
 * server's; once that has happened, Init leaves the base alone. The current time is the base plus
 * the real time passed since localFlagTime, so the base and that mark must be set together. The
 * date methods build on this sum, some after adding a zone offset.
 */
#include "game/core/time/TimeManager.h"

#include <cmath>
#include <ctime>

#include "engine/scene/PerWorld.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/core/events/Messenger.h"

SK_REGISTER(TimeManager) {}

namespace {
Hook<double()> zoneOffset{"TimeManager.zoneOffset"};

// Real time since start-up: the engine's float clock widened to double.
double RealNow() {
    return static_cast<double>(engine::Time::realtimeSinceStartup());
}
}  // namespace

double TimeManager::RoundHalfEven(double v) {
    double r = std::round(v);  // halves away from zero
    // An exact half is rounded at half its size and doubled, which gives an even number: 2.5
    // becomes 1.25, then 1, then 2, while 3.5 becomes 1.75, then 2, then 4.
    if (std::fabs(v - std::trunc(v)) == 0.5) r = 2.0 * std::round(v / 2.0);
    return r;
}

void TimeManager::SetZoneOffsetReader(std::function<double()> reader) {
    zoneOffset.Install(std::move(reader));
}

double TimeManager::ZoneOffset() {
    return zoneOffset();
}

double TimeManager::DeviceUtcSeconds() {
    return deviceClock();
}

void TimeManager::Init() {
    if (gameObject() && !gameObject()->transform()->parent()) engine::World::DontDestroyOnLoad(gameObject());
    // A server base must not be half replaced: the milliseconds clock keeps it, so the seconds
    // clock keeps it too.
    if (serverTimeSet) return;
    serverStartTime = DeviceUtcSeconds();
    serverStartTime_MS = serverStartTime * 1000.0;
    localFlagTime = RealNow();
}

// Takes milliseconds. The new base is complete before the broadcast, so a listener that asks for
// the time gets the new one.
void TimeManager::ResetServerTime(double timeAtServer) {
    serverStartTime = timeAtServer / 1000.0;
    serverStartTime_MS = timeAtServer;
    localFlagTime = RealNow();
    serverTimeSet = true;
    Messenger<>::Broadcast(CoreEvents::ResetServerTime);
    RefreshAfterTimeZoneUpdated();
}

double TimeManager::ServerTime() const {
    return RoundHalfEven(serverStartTime + (RealNow() - localFlagTime));
}

double TimeManager::ServerTime_MS() const {
    // Scaled before rounding, so this keeps whole milliseconds where ServerTime keeps whole
    // seconds: 1005.6 s gives 1005600 here and 1006 there.
    return RoundHalfEven(serverStartTime_MS + (RealNow() - localFlagTime) * 1000.0);
}

DateTime TimeManager::FromUnixSeconds(double seconds) {
    return UNIX_START + std::chrono::milliseconds(static_cast<int64_t>(std::llround(seconds * 1000.0)));
}

DateTime TimeManager::Now() const {
    return FromUnixSeconds(ServerTime());
}

DateTime TimeManager::ZoomNow() const {
    return FromUnixSeconds(ServerTime() + ZoneOffset());
}

double TimeManager::ServerTimeAtServerTimeZoom() const {
    return ServerTime() + static_cast<double>(PRCZoomOffsetSeconds);
}

DateTime TimeManager::ServerDateTimeAtServerTimeZoom() const {
    return FromUnixSeconds(ServerTime() + static_cast<double>(PRCZoomOffsetSeconds));
}

double TimeManager::ServerTimeZoomNow() const {
    // The two offsets cancel out when the device's zone has the same offset as
    // PRCZoomOffsetSeconds, leaving plain ServerTime.
    return ServerTime() + ZoneOffset() - static_cast<double>(PRCZoomOffsetSeconds);
}

void TimeManager::RefreshAfterTimeZoneUpdated() {
    weekFirstDay = GetWeekFirstDay(ZoomNow());
}

namespace {
unsigned DayOfWeek(DateTime date) {  // Sunday 0 .. Saturday 6
    return std::chrono::weekday(std::chrono::floor<std::chrono::days>(date)).c_encoding();
}
}  // namespace

DateTime TimeManager::GetWeekFirstDay(DateTime date) {
    using namespace std::chrono;
    unsigned w = DayOfWeek(date);
    // Weeks start on Monday: a Wednesday (3) goes back 2 days, and a Sunday (0) goes back 6
    // because it closes the week.
    int add = w == 0 ? -6 : 1 - static_cast<int>(w);
    return floor<days>(date) + days(add);
}

DateTime TimeManager::GetSundayDate(DateTime date) {
    using namespace std::chrono;
    unsigned w = DayOfWeek(date);
    // A Wednesday (3) moves on 4 days and a Sunday stays; the time is then set to the last second
    // of that day.
    int add = w == 0 ? 0 : 7 - static_cast<int>(w);
    return floor<days>(date) + days(add) + hours(23) + minutes(59) + seconds(59);
}

int TimeManager::CalcTotalSeconds(int days, int hours, int minutes) {
    int64_t total = static_cast<int64_t>(days) * 86400 + static_cast<int64_t>(hours) * 3600 +
                    static_cast<int64_t>(minutes) * 60;
    // The sum is made in 64 bits and cut to its low 32, so a large total wraps round: 24856 days
    // are 2147558400 seconds and come out as -2147408896.
    return static_cast<int>(static_cast<uint32_t>(total));
}

bool TimeManager::IsSameDay(DateTime a, DateTime b) {
    using namespace std::chrono;
    // Same year and same day of the year is the same calendar day.
    return floor<days>(a) == floor<days>(b);
}

bool TimeManager::IsSameDay(double a, double b) {
    // No zone offset is added, so a caller comparing local days has to shift both values first.
    return IsSameDay(FromUnixSeconds(a), FromUnixSeconds(b));
}

float TimeManager::GetUnixTimeStamp(DateTime date) {
    return static_cast<float>(std::chrono::duration<double>(date - UNIX_START).count());
}
