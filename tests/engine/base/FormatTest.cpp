/*
 * Runs format strings through Format and compares the text, covering number formats, custom
 * patterns, composite strings, errors and items with no argument. The expected texts pin down the
 * rounding rules, which differ between the lettered formats and the patterns. Bad formats must
 * throw invalid_argument with a message that quotes the format.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/base/Format.h"

using engine::Format;
using engine::FormatArg;
using engine::FormatValue;

namespace {

// One argument and the text one format string must give for it. The type of the argument matters:
// X on -1 gives 8 digits for an int and 16 for a 64-bit value.
struct Case {
    const char* format;
    FormatArg arg;
    const char* expected;
};

TEST(Format, NumericFormats) {
    // F rounds the exact stored value, so 2.675 gives 2.67. A pattern first takes 15 significant
    // digits, which turns the same double back into 2.675 and then 2.68; a float takes 7, so
    // 16777216 becomes 16777220. Sections are chosen after rounding: -0.04 under 0.0;(0.0) is zero
    // and uses the first. Each trailing comma divides by 1000, so 1500000000 with two becomes
    // 1,500.
    const Case cases[] = {
        // integers
        {"{0:D2}", 5, "05"},
        {"{0:D2}", -5, "-05"},
        {"{0:D}", 123, "123"},
        {"{0:D3}", 12345, "12345"},
        {"{0:D}", LLONG_MIN, "-9223372036854775808"},
        {"{0:X}", 255, "FF"},
        {"{0:x4}", 255, "00ff"},
        {"{0:X}", -1, "FFFFFFFF"},
        {"{0:X}", std::int64_t{-1}, "FFFFFFFFFFFFFFFF"},
        // fixed and grouped, half away from zero on the exact value
        {"{0:F2}", 3.14159, "3.14"},
        {"{0:F2}", 2.675, "2.67"},  // the double is 2.67499999...
        {"{0:F2}", 0.125, "0.13"},  // exact tie
        {"{0:F0}", 2.5, "3"},
        {"{0:F0}", -2.5, "-3"},
        {"{0:F}", 1.0, "1.00"},
        {"{0:F1}", 7, "7.0"},
        {"{0:F2}", 0.1f, "0.10"},
        {"{0:F2}", -0.001, "0.00"},  // no sign on a zero result
        {"{0:N0}", 1234567, "1,234,567"},
        {"{0:N2}", -1234.567, "-1,234.57"},
        {"{0:N}", 999.999, "1,000.00"},
        {"{0:N0}", 100, "100"},
        {"{0:P0}", 0.125, "13 %"},
        {"{0:P}", -0.5, "-50.00 %"},
        {"{0:E2}", 12345.0, "1.23E+004"},
        {"{0:e}", 0.0, "0.000000e+000"},
        {"{0:G}", 0.1, "0.1"},
        {"{0:G}", 1e20, "1E+20"},
        {"{0:G3}", 12345, "1.23E+04"},
        {"{0:G3}", 0.000123456, "0.000123"},
        {"{0:G2}", 0.125, "0.13"},
        {"{0:R}", 0.1f, "0.1"},
        {"{0:R}", 0.1 + 0.2, "0.30000000000000004"},
        {"{0:R}", 1.0f / 3.0f, "0.33333334"},
        {"{0:G}", 0.1 + 0.2, "0.3"},
        // custom patterns
        {"{0:0.#}", 2.25, "2.3"},
        // patterns see 15 significant digits of a double, 7 of a float, then round again
        {"{0:0.##}", 1.005, "1.01"},  // the double is 1.00499999...
        {"{0:0.#}", 1.45, "1.5"},
        {"{0:0.#}", 12.45f, "12.5"},
        {"{0:0.##}", 2.675, "2.68"},
        {"{0:0}", 16777216.0f, "16777220"},
        {"{0:0.00}", 0.125f, "0.13"},
        {"{0:0.###}", 1.0 / 3.0, "0.333"},
        {"{0:0.##}", 1.5, "1.5"},
        {"{0:0.00}", 2.0, "2.00"},
        {"{0:0.00}", -0.004, "0.00"},
        {"{0:00.0}", 5, "05.0"},
        {"{0:#,##0}", 1234567, "1,234,567"},
        {"{0:#,##0}", 0, "0"},
        {"{0:#,##0}", -1234, "-1,234"},
        {"{0:#,##0.00}", 1234.5, "1,234.50"},
        {"{0:#}", 0, ""},
        {"{0:.00}", 0.5, ".50"},
        {"{0:0%}", 0.256, "26%"},
        {"{0:0.0%}", 0.5, "50.0%"},
        {"{0:0,}", 1234567, "1235"},  // trailing comma divides by 1000
        {"{0:#,##0,,}", 1500000000, "1,500"},
        {"{0:+0;-0;zero}", 5, "+5"},
        {"{0:+0;-0;zero}", -5, "-5"},
        {"{0:+0;-0;zero}", 0, "zero"},
        {"{0:0.0;(0.0)}", -0.04, "0.0"},  // rounds to zero: first section, no sign
        {"{0:0;;none}", -3, "-3"},        // empty negative section falls back to the first
        {"{0:'No.'0}", 7, "No.7"},
        {"{0:\\#0}", 7, "#7"},
        {"{0:x0}", 7, "7"},  // hex, not a literal x
        {"{0:0x}", 7, "7x"},
        {"{0:Lv 0}", 12, "Lv 12"},
        {"{0:0}", 1e20, "100000000000000000000"},
        // specials and non-numbers
        {"{0:F2}", NAN, "NaN"},
        {"{0:0.0}", -INFINITY, "-Infinity"},
        {"{0:F2}", "text", "text"},
        {"{0:0.##}", "12.345", "12.345"},
        {"{0:D2}", true, "True"},
    };
    for (const Case& c : cases) {
        std::string got;
        // Needed beside the comparison: if the call threw, got would stay empty, which is just
        // what the {0:#} case expects.
        EXPECT_NO_THROW(got = Format(c.format, std::vector<FormatArg>{c.arg})) << c.format;
        EXPECT_EQ(got, c.expected) << c.format;
    }
}

TEST(Format, CompositeText) {
    EXPECT_EQ(Format("{0} has {1} gold", "Ann", 30), "Ann has 30 gold");
    EXPECT_EQ(Format("{1}{0}{1}", "a", "b"), "bab");
    // Read from the left: {{ is a brace, {0} is 1, }} is a brace, and the last two pairs give }
    // and {.
    EXPECT_EQ(Format("{{{0}}} }}{{", 1), "{1} }{");
    EXPECT_EQ(Format("{0}|{1}|{2}|{3}", true, 0.1, 0.1f, 1e20), "True|0.1|0.1|1E+20");
    // The plain text of a number is its general 15 (double) or 7 (float) digit form.
    EXPECT_EQ(Format("{0}|{1}|{2}", 0.1 + 0.2, 1.0f / 3.0f, 16777216.0f), "0.3|0.3333333|1.677722E+07");
    // The 16 digits are cut to 15, and the final 5 is a tie that rounds up to ...265.
    EXPECT_EQ(Format("{0}", 2173505166602645.0), "2.17350516660265E+15");
    // A positive width pads on the left and a negative one on the right; 42 already fills a width
    // of 2.
    EXPECT_EQ(Format("[{0,5}][{0,-5}][{0,2}]", 42), "[   42][42   ][42]");
    EXPECT_EQ(Format("[{0,6:F1}]", 3.14159), "[   3.1]");
    // Width counts UTF-16 units: one CJK character is one.
    EXPECT_EQ(Format("[{0,3}]", "\xE4\xB8\xAD"), "[  \xE4\xB8\xAD]");
    EXPECT_EQ(Format("no items"), "no items");
    EXPECT_EQ(Format("{0}", std::string("s")), "s");
    EXPECT_EQ(FormatValue(2.5, "F3"), "2.500");
}

TEST(Format, ErrorsNameTheFormat) {
    struct Bad {
        const char* format;
        const char* mentions;
    };
    // Each case gets the single double 1.5, so {1} has no argument and D2 meets a number that is
    // not an integer. A far too large index counts as malformed, not as missing.
    const Bad cases[] = {
        {"{1}", "missing"},
        {"{0:Q}", "unknown"},
        {"{0:Z2}", "unknown"},
        {"{0:D2}", "D2"},  // a real number with an integer-only format
        {"{0", "malformed"},
        {"{x}", "malformed"},
        {"{0,}", "malformed"},
        {"{0:F2", "malformed"},
        {"a } b", "'}'"},
        {"{0:F9999}", "precision"},
        {"{0:0.00E+00}", "exponent"},
        {"{99999999}", "malformed"},
    };
    for (const Bad& b : cases) {
        try {
            Format(b.format, 1.5);
            ADD_FAILURE() << b.format << " did not throw";
        } catch (const std::invalid_argument& e) {
            std::string what = e.what();
            EXPECT_NE(what.find(b.mentions), std::string::npos) << what;
            EXPECT_NE(what.find(b.format), std::string::npos) << what;
        }
    }
    // R is refused for an integer; it stands outside the table because the loop passes a double.
    EXPECT_THROW(Format("{0:R}", 5), std::invalid_argument);
}

TEST(Format, KeepingMissingLeavesUngivenItemsAsWritten) {
    bool missing = false;
    // The ungiven item comes back whole, with its width and format, while {{x}} is still unescaped
    // to {x}.
    EXPECT_EQ(engine::FormatKeepingMissing("{0} gold, {1,4:N0} gems, {{x}}", {5}, &missing),
              "5 gold, {1,4:N0} gems, {x}");
    EXPECT_TRUE(missing);
    // Cleared before the next call, so that each check sees what its own call did to the flag.
    missing = false;
    EXPECT_EQ(engine::FormatKeepingMissing("{0} gold", {}, &missing), "{0} gold");
    EXPECT_TRUE(missing);
    missing = false;
    EXPECT_EQ(engine::FormatKeepingMissing("{0:F1}", {2.25}, &missing), "2.3");
    EXPECT_FALSE(missing);
    // A malformed string still throws; only a missing argument is tolerated.
    EXPECT_THROW(engine::FormatKeepingMissing("{0", {1}, nullptr), std::invalid_argument);
}

}  // namespace
