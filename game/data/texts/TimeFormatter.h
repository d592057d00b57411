#pragma once
#include <string>
#include <utility>

#include "engine/resources/EnumNames.h"
#include "engine/script/Patch.h"
#include "game/core/script/ScriptValues.h"

// Durations as display texts: natural forms with the language's unit words (the two most
// significant units that are not zero) and clock forms with two-digit fields.
class TimeFormatter {
    SKIRMISH_PATCHABLE_CLASS(TimeFormatter);

public:
    // t1: short unit keys written right after the number ("5m"); t2: long keys after a space ("5 MIN").
    enum class TimeUnitType { t1 = 0, t2 = 1 };

    // Days and hours, or hours and minutes, or minutes, or seconds.
    static std::string FormatTime(double totalSeconds, TimeUnitType type);
    // Hours (not wrapped at a day) and minutes, or minutes and seconds, or one of them.
    static std::string FormatFlyTime(double totalSeconds, TimeUnitType type);
    // hh:mm:ss of the seconds taken up to the next whole number.
    static std::string ConvertToTime(float seconds);
    // mm:ss, hours dropped.
    static std::string ConvertToTimeIgnoreHours(float seconds);
    // Whole minutes, rounded down.
    static int SecToMin(float seconds);
    // Seconds from 1970-01-01 00:00 to the date ("yyyy-MM-dd HH:mm:ss", "yyyy/MM/dd", ...), read
    // as written (no time zone applied). Throws std::invalid_argument when the text is no date.
    static double DateTimeStrToSeconds(const std::string& text);
};

template <>
struct engine::EnumNames<TimeFormatter::TimeUnitType> {
    static constexpr std::pair<TimeFormatter::TimeUnitType, const char*> values[] = {
        {TimeFormatter::TimeUnitType::t1, "t1"},
        {TimeFormatter::TimeUnitType::t2, "t2"},
    };
};
