/*
 * Turns seconds into unit texts or clock texts, and date texts into seconds. Durations are first
 * brought to a whole int, truncated for the unit forms and rounded up for the clock forms, then
 * split by division. FormatTime and FormatFlyTime put the parts in slots, largest unit first, with
 * -1 for a hidden one, and Natural joins what remains. The date reader stands apart and works by
 * integer calendar arithmetic.
 */
#include "game/data/texts/TimeFormatter.h"

#include <array>
#include <cmath>
#include <ctime>
#include <limits>
#include <stdexcept>

#include "engine/base/Format.h"
#include "engine/base/Text.h"
#include "game/data/texts/LanguageManager.h"

namespace {

using Type = TimeFormatter::TimeUnitType;

// Truncated toward zero, negatives as 0; saturating like every float-to-int conversion.
int WholeSeconds(double total) {
    // Written as a negated test so that NaN, which fails the comparison, also gives 0.
    if (!(total > 0)) return 0;
    // Checked before the cast, because converting an out-of-range double to int is undefined
    // behaviour.
    if (total >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(total);
}

// Up to the next whole number, saturating.
int CeilSeconds(float seconds) {
    if (std::isnan(seconds)) return 0;
    const double up = std::ceil(static_cast<double>(seconds));
    if (up >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (up <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(up);
}

template <size_t N>
std::string Natural(std::array<int, N> slots, const std::array<const char*, N>& keys, Type type) {
    // Trailing zeros are not shown, up to the first unit above zero.
    for (size_t i = N; i-- > 0;) {
        // Stops at the smallest unit above zero: in FormatTime 3600 seconds arrive as -1, 1, 0, -1
        // and the 0 minutes are hidden.
        if (slots[i] > 0) break;
        slots[i] = -1;
    }
    std::string out;
    for (size_t i = 0; i < N; ++i) {
        if (slots[i] == -1) continue;
        out += std::to_string(slots[i]);
        if (type == Type::t2) out += ' ';
        out += LanguageManager::Text(keys[i]);
        out += ' ';
    }
    if (out.empty()) out = "0 " + LanguageManager::Text(keys[N - 1]);
    return engine::TrimEnd(out);
}

void ClockFields(int s, int& minutes, int& seconds) {
    const int hours = s / 3600;
    minutes = s < 3600 ? s / 60 : s / 60 - hours * 60;
    seconds = s % 60;
}

}  // namespace

std::string TimeFormatter::FormatTime(double totalSeconds, TimeUnitType type) {
    SKIRMISH_PATCHABLE_STATIC(TimeFormatter, FormatTime, totalSeconds, type);
    const int s = WholeSeconds(totalSeconds);
    std::array<int, 4> slots{-1, -1, -1, -1};
    if (s > 86399) slots[0] = s / 86400;
    if (s >= 3600) slots[1] = s / 3600 % 24;
    if (s >= 60) slots[2] = s / 60 % 60;
    slots[3] = s % 60;
    // Keeps two units at most: 93784 seconds split into 1, 2, 3, 4 and end as 1 day 2 hours.
    if (slots[0] > 0) slots[2] = slots[3] = -1;
    if (slots[1] > 0 || slots[2] > 0) slots[3] = -1;
    static constexpr std::array<const char*, 4> shortKeys{"d", "h", "m", "s"};
    static constexpr std::array<const char*, 4> longKeys{"DAY", "H", "MIN", "SEC"};
    return Natural(slots, type == Type::t1 ? shortKeys : longKeys, type);
}

std::string TimeFormatter::FormatFlyTime(double totalSeconds, TimeUnitType type) {
    SKIRMISH_PATCHABLE_STATIC(TimeFormatter, FormatFlyTime, totalSeconds, type);
    const int s = WholeSeconds(totalSeconds);
    std::array<int, 3> slots{-1, -1, -1};
    if (s >= 3600) slots[0] = s / 3600;
    if (s >= 60) slots[1] = s / 60 % 60;
    slots[2] = s % 60;
    // Seconds go once there are hours, but stay beside minutes: 90061 gives 25 hours 1 minute, 125
    // gives 2 minutes 5 seconds.
    if (slots[0] > 0) slots[2] = -1;
    static constexpr std::array<const char*, 3> shortKeys{"h", "m", "s"};
    static constexpr std::array<const char*, 3> longKeys{"H", "MIN", "SEC"};
    return Natural(slots, type == Type::t1 ? shortKeys : longKeys, type);
}

std::string TimeFormatter::ConvertToTime(float seconds) {
    SKIRMISH_PATCHABLE_STATIC(TimeFormatter, ConvertToTime, seconds);
    // Rounded before the split so the carry reaches the higher fields: 3599.2 becomes 3600 and
    // shows 01:00:00.
    const int s = CeilSeconds(seconds);
    int minutes = 0, secs = 0;
    ClockFields(s, minutes, secs);
    return engine::Format("{0:D2}:{1:D2}:{2:D2}", s / 3600, minutes, secs);
}

std::string TimeFormatter::ConvertToTimeIgnoreHours(float seconds) {
    SKIRMISH_PATCHABLE_STATIC(TimeFormatter, ConvertToTimeIgnoreHours, seconds);
    int minutes = 0, secs = 0;
    ClockFields(CeilSeconds(seconds), minutes, secs);
    return engine::Format("{0:D2}:{1:D2}", minutes, secs);
}

int TimeFormatter::SecToMin(float seconds) {
    SKIRMISH_PATCHABLE_STATIC(TimeFormatter, SecToMin, seconds);
    // Unlike a cast, floor goes down for negatives: -1 second gives -1 minute.
    const double m = std::floor(static_cast<double>(seconds) / 60.0);
    if (std::isnan(m)) return 0;
    if (m >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (m <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(m);
}

double TimeFormatter::DateTimeStrToSeconds(const std::string& text) {
    SKIRMISH_PATCHABLE_STATIC(TimeFormatter, DateTimeStrToSeconds, text);
    const std::string t = engine::Trim(text);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char sep1 = 0, sep2 = 0;
    int read = 0;
    // %n stores how many characters were read and does not add to the result, so 5 means three
    // numbers and two separators.
    const int fields = std::sscanf(t.c_str(), "%d%c%d%c%d%n", &y, &sep1, &mo, &sep2, &d, &read);
    if (fields != 5 || sep1 != sep2 || (sep1 != '-' && sep1 != '/') || mo < 1 || mo > 12 || d < 1 || d > 31)
        throw std::invalid_argument("not a date: " + text);
    std::string rest = t.substr(static_cast<size_t>(read));
    if (!rest.empty()) {
        int more = 0;
        const char* r = rest.c_str();
        if (*r == 'T') ++r;
        // The leading blank in the format skips any white space, including none, so both
        // "2024-01-02 10:20" and the T form pass.
        if (std::sscanf(r, " %d:%d%n", &h, &mi, &more) != 2)
            throw std::invalid_argument("not a date: " + text);
        r += more;
        if (*r == ':') {
            if (std::sscanf(r, ":%d%n", &s, &more) != 1) throw std::invalid_argument("not a date: " + text);
            r += more;
        }
        if (*r != '\0' || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0)
            throw std::invalid_argument("not a date: " + text);
    }
    // Days from the civil date (proleptic Gregorian), no time zone.
    const int yy = y - (mo <= 2 ? 1 : 0);
    // Years run from March, putting the leap day last. Subtracting 399 first makes the division
    // round down for negative years.
    const int era = (yy >= 0 ? yy : yy - 399) / 400;
    const int yoe = yy - era * 400;
    // Day number counted from 1 March, which is 0; 1 January is (153 * 10 + 2) / 5 = 306.
    const int doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days. For 1970-01-01 era is 4 and doe 135080, and 584388 +
    // 135080 - 719468 = 0.
    const double days = static_cast<double>(era) * 146097 + doe - 719468;
    return days * 86400 + h * 3600 + mi * 60 + s;
}
