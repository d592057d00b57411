/*
 * Checks how seconds turn into text, and date texts into seconds. The natural formats take their
 * unit texts from the language in use and fall back to the keys, while the clock forms are plain
 * digits. Tables run one input through the related functions side by side, because they round,
 * drop units and treat negatives differently.
 */
#include "game/data/texts/TimeFormatter.h"

#include <gtest/gtest.h>

#include "tests/game/data/texts/TextsTestSupport.h"

namespace {

using T = TimeFormatter::TimeUnitType;

// Unit texts read as their keys, so the tables show which key each slot used.
TEST_F(TextsTest, NaturalFormats) {
    // time1 and time2 come from FormatTime, which counts days and keeps two units at most; fly1
    // and fly2 come from FormatFlyTime, which lets hours grow past 24. So 90061 s reads "1d 1h" in
    // one and "25h 1m" in the other. Zero and negative input share one text. 1e12 is held at
    // 2147483647 s, which is 24855 days and 3 hours.
    struct Case {
        double seconds;
        const char *time1, *time2, *fly1, *fly2;
    } cases[] = {
        {0, "0 s", "0 SEC", "0 s", "0 SEC"},
        {-5, "0 s", "0 SEC", "0 s", "0 SEC"},
        {45, "45s", "45 SEC", "45s", "45 SEC"},
        {59.9, "59s", "59 SEC", "59s", "59 SEC"},
        {125, "2m", "2 MIN", "2m 5s", "2 MIN 5 SEC"},
        {3600, "1h", "1 H", "1h", "1 H"},
        {3725, "1h 2m", "1 H 2 MIN", "1h 2m", "1 H 2 MIN"},
        {86399, "23h 59m", "23 H 59 MIN", "23h 59m", "23 H 59 MIN"},
        {86400, "1d", "1 DAY", "24h", "24 H"},
        {86400 + 3600 + 61, "1d 1h", "1 DAY 1 H", "25h 1m", "25 H 1 MIN"},
        {86400 + 60, "1d", "1 DAY", "24h 1m", "24 H 1 MIN"},
        {1e12, "24855d 3h", "24855 DAY 3 H", "596523h 14m", "596523 H 14 MIN"},  // saturated
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeFormatter::FormatTime(c.seconds, T::t1), c.time1) << c.seconds;
        EXPECT_EQ(TimeFormatter::FormatTime(c.seconds, T::t2), c.time2) << c.seconds;
        EXPECT_EQ(TimeFormatter::FormatFlyTime(c.seconds, T::t1), c.fly1) << c.seconds;
        EXPECT_EQ(TimeFormatter::FormatFlyTime(c.seconds, T::t2), c.fly2) << c.seconds;
    }
}

TEST_F(TextsTest, NaturalFormatsUseTheLanguagesUnitTexts) {
    // The system language and its file must be in place before MakeManager, whose default is to
    // detect the language.
    engine::Platform::SetSystemLanguage("German");
    WriteLanguage("German", R"({"m": "Min", "s": "s", "MIN": "MIN", "SEC": "SEK"})");
    MakeManager();
    EXPECT_EQ(TimeFormatter::FormatFlyTime(125, T::t1), "2Min 5s");
    EXPECT_EQ(TimeFormatter::FormatFlyTime(125, T::t2), "2 MIN 5 SEK");
    EXPECT_EQ(TimeFormatter::FormatTime(0, T::t2), "0 SEK");
}

TEST(TimeFormatter, ClockFormsAndConversions) {
    // The clock forms round where the natural ones cut: 59.9 becomes a full minute here but "59s"
    // there. Hours take a third digit from 360000 s on, and the short form drops them altogether,
    // so 3725 s reads "02:05".
    struct Case {
        float seconds;
        const char *full, *noHours;
    } cases[] = {
        {0, "00:00:00", "00:00"},       {59.9f, "00:01:00", "01:00"}, {125, "00:02:05", "02:05"},
        {3600, "01:00:00", "00:00"},    {3725, "01:02:05", "02:05"},  {359999, "99:59:59", "59:59"},
        {360000, "100:00:00", "00:00"}, {-5, "00:00:-05", "00:-05"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeFormatter::ConvertToTime(c.seconds), c.full) << c.seconds;
        EXPECT_EQ(TimeFormatter::ConvertToTimeIgnoreHours(c.seconds), c.noHours) << c.seconds;
    }
    EXPECT_EQ(TimeFormatter::SecToMin(119.9f), 1);
    // Minutes are rounded down, not towards zero, so one second below zero already gives -1.
    EXPECT_EQ(TimeFormatter::SecToMin(-1), -1);
    EXPECT_EQ(TimeFormatter::DateTimeStrToSeconds("1970-01-02 00:00:01"), 86401);
    // Slashes and a time without seconds are accepted, and the result is counted in UTC: 19782
    // days * 86400 + 45000 s.
    EXPECT_EQ(TimeFormatter::DateTimeStrToSeconds("2024/02/29 12:30"), 1709209800);
    EXPECT_EQ(TimeFormatter::DateTimeStrToSeconds("1969-12-31"), -86400);
    EXPECT_THROW(TimeFormatter::DateTimeStrToSeconds("yesterday"), std::invalid_argument);
    EXPECT_THROW(TimeFormatter::DateTimeStrToSeconds("2024-13-01"), std::invalid_argument);
}

}  // namespace
