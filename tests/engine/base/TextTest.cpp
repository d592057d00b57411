/*
 * Checks text helpers that take UTF-8 strings but measure and index them in UTF-16 code units, and
 * the conversion of numbers to and from text. Malformed input is not rejected: broken bytes are
 * read as U+FFFD, and lengths, searches and case mapping all work on that repaired text. Number
 * output comes in two forms, one that parses back to the same value and a shorter one for display.
 * Parsing reports failure through its return value and leaves the output variable alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/base/Text.h"

using namespace engine;

namespace {

const std::string kHan = "\xE4\xB8\xAD";        // U+4E2D, one UTF-16 unit
const std::string kSmile = "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 units
// U+FFFD, the replacement character that stands in for broken input; one UTF-16 unit.
const std::string kFffd = "\xEF\xBF\xBD";

TEST(Utf16, LengthCountsCodeUnits) {
    struct Case {
        std::string text;
        int length;
    };
    // A sequence that starts correctly but is cut short is replaced as a whole, so E4 B8 counts 1.
    // Bytes that cannot form the start of a valid sequence are replaced one by one: C0 never
    // begins one and AF cannot stand alone, which makes 2.
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"\xC3\xA9", 1},  // é
        {kHan + kHan, 2},
        {kSmile, 2},
        {"a" + kSmile + kHan, 4},
        {"\xFF", 1},              // stray byte
        {"\xE4\xB8", 1},          // truncated sequence counts once
        {"\xC0\xAF", 2},          // overlong: each byte replaced
        {"\xED\xA0\x80", 3},      // encoded surrogate
        {"\xF4\x90\x80\x80", 4},  // past U+10FFFF
    };
    for (const Case& c : cases) EXPECT_EQ(Utf16Length(c.text), c.length) << testing::PrintToString(c.text);
}

TEST(Utf16, RoundTripAndReplacement) {
    // Covers UTF-8 sequences of one, three, four and two bytes in turn.
    std::string mixed = "a" + kHan + kSmile + "\xD0\x96";
    EXPECT_EQ(ToUtf8(ToUtf16(mixed)), mixed);
    // 0x1F600 - 0x10000 = 0xF600; its upper ten bits, 0x3D, are added to D800 and its lower ten,
    // 0x200, to DC00.
    EXPECT_EQ(ToUtf16(kSmile), std::u16string(u"\xD83D\xDE00"));
    // The literal is split because a hex escape takes in every hex digit that follows, and b is
    // one.
    EXPECT_EQ(ToUtf8(ToUtf16("a\xFF"
                             "b")),
              "a" + kFffd + "b");
    // The cut sequence becomes a single U+FFFD and must not swallow the x after it.
    EXPECT_EQ(ToUtf8(ToUtf16("\xE4\xB8"
                             "x")),
              kFffd + "x");
    // Lone surrogates in UTF-16 come out as U+FFFD, never as invalid UTF-8.
    EXPECT_EQ(ToUtf8(std::u16string(u"x") + char16_t(0xD83D)), "x" + kFffd);
    EXPECT_EQ(ToUtf8(std::u16string(1, char16_t(0xDE00)) + u"y"), kFffd + "y");
}

TEST(Utf16, SubstringIndexAndCharAt) {
    const std::string s = "ab" + kHan + kSmile + "c";  // units: a b 中 D83D DE00 c
    // Start and length count units, not bytes or characters: the string has 6 units, with the
    // emoji at 3 and 4.
    EXPECT_EQ(Utf16Substring(s, 2, 1), kHan);
    EXPECT_EQ(Utf16Substring(s, 3, 2), kSmile);
    EXPECT_EQ(Utf16Substring(s, 5), "c");
    // A start equal to the length is allowed and gives an empty result; 7 is past the end and
    // throws below.
    EXPECT_EQ(Utf16Substring(s, 6), "");
    EXPECT_EQ(Utf16Substring(s, 0, 0), "");
    // Cutting an emoji in half keeps the other half as U+FFFD.
    EXPECT_EQ(Utf16Substring(s, 0, 4), "ab" + kHan + kFffd);
    EXPECT_EQ(Utf16Substring(s, 4), kFffd + "c");
    // Covers a negative start or length, a start past the end even with zero length, and ranges
    // that begin inside but run over, such as 6 + 1 > 6.
    for (auto [start, length] : {std::pair{-1, 1}, {0, 7}, {7, 0}, {2, -1}, {6, 1}}) {
        EXPECT_THROW(Utf16Substring(s, start, length), std::out_of_range) << start << "," << length;
    }
    EXPECT_THROW(Utf16Substring(s, 7), std::out_of_range);
    try {
        // The start is valid and just the length is too large, so the message has to name the
        // length.
        Utf16Substring(s, 3, 9);
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("length"), std::string::npos) << e.what();
    }

    // The result is in units as well: c is at unit 5, although it is byte 9 of the UTF-8 string.
    EXPECT_EQ(Utf16IndexOf(s, "c"), 5);
    EXPECT_EQ(Utf16IndexOf(s, kSmile), 3);
    // The search begins after the one match at unit 2, and not finding it gives -1.
    EXPECT_EQ(Utf16IndexOf(s, kHan, 3), -1);
    EXPECT_EQ(Utf16IndexOf(s, "z"), -1);
    EXPECT_EQ(Utf16IndexOf(s, "", 6), 6);
    // A start past the end is an error, not a plain miss.
    EXPECT_THROW(Utf16IndexOf(s, "a", 7), std::out_of_range);
    // The stray byte takes one unit, so y is at 2.
    EXPECT_EQ(Utf16IndexOf("x\xFFy", "y"), 2);

    EXPECT_EQ(Utf16CharAt(s, 2), u'\u4E2D');
    // Returns a single unit, even when it is half of a surrogate pair.
    EXPECT_EQ(Utf16CharAt(s, 4), char16_t(0xDE00));
    // Unlike a substring start, an index equal to the length is rejected, since there is no unit
    // to return.
    EXPECT_THROW(Utf16CharAt(s, 6), std::out_of_range);
    EXPECT_THROW(Utf16CharAt(s, -1), std::out_of_range);
}

TEST(Text, CaseMapping) {
    struct Case {
        std::string lower, upper;
    };
    // Each pair is checked in both directions, so it must map one to one. Characters that share a
    // counterpart with another, or have none, are checked separately after the loop.
    const Case cases[] = {
        {"hello, world 1", "HELLO, WORLD 1"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"},  // été
        {"\xC3\xB7\xC3\x97", "\xC3\xB7\xC3\x97"},    // ÷ × have no case
        {"\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
         "\xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2"},
        {"\xD1\x91", "\xD0\x81"},                                  // ё
        {"\xCE\xB1\xCE\xB2\xCE\xAC", "\xCE\x91\xCE\x92\xCE\x86"},  // αβά
        {"\xC5\x82\xC5\xBC", "\xC5\x81\xC5\xBB"},                  // łż
        {kHan + kSmile, kHan + kSmile},
        {"\xEF\xBD\x81\xEF\xBD\x9A", "\xEF\xBC\xA1\xEF\xBC\xBA"},  // fullwidth a z
        {"\xC8\x99\xC8\x9B", "\xC8\x98\xC8\x9A"},                  // ș ț
        {"\xE1\xBA\xA1\xE1\xBB\x87", "\xE1\xBA\xA0\xE1\xBB\x86"},  // Vietnamese ạ ệ
        {"\xD5\xA1\xD5\xA2", "\xD4\xB1\xD4\xB2"},                  // Armenian
        {"\xE1\xB8\x81", "\xE1\xB8\x80"},                          // ḁ
        {"\xE1\xBC\x80", "\xE1\xBC\x88"},                          // extended Greek ἀ
        {"\xF0\x90\x90\xA8", "\xF0\x90\x90\x80"},                  // Deseret, outside the BMP
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToUpperInvariant(c.lower), c.upper);
        EXPECT_EQ(ToLowerInvariant(c.upper), c.lower);
    }
    // Final and ordinary sigma share one capital, so this mapping cannot be reversed.
    EXPECT_EQ(ToUpperInvariant("\xCF\x82"), "\xCE\xA3");  // final sigma
    // Georgian Mkhedruli has upper-case Mtavruli forms; ß has no one-to-one upper case.
    EXPECT_EQ(ToUpperInvariant("\xE1\x83\x90"), "\xE1\xB2\x90");
    EXPECT_EQ(ToUpperInvariant("\xC3\x9F"), "\xC3\x9F");
    // The capital of k is the ordinary K, so this one works in one direction as well.
    EXPECT_EQ(ToLowerInvariant("\xE2\x84\xAA"), "k");  // Kelvin sign
    EXPECT_EQ(ToUpperInvariant("a\xFF"), "A" + kFffd);
}

TEST(Text, TrimSplitJoinReplace) {
    const std::string nbsp = "\xC2\xA0", ideographic = "\xE3\x80\x80";
    // Trimming covers Unicode white space, here the no-break and ideographic spaces, and leaves
    // the space between a and b.
    EXPECT_EQ(Trim(" \t\r\n" + nbsp + "a b" + ideographic + " "), "a b");
    EXPECT_EQ(TrimStart("  a  "), "a  ");
    EXPECT_EQ(TrimEnd("  a  "), "  a");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim(kHan), kHan);

    using V = std::vector<std::string>;
    // The second argument is a set of separator characters, not one string. Two separators in a
    // row leave an empty piece between them unless the third argument drops empty pieces.
    EXPECT_EQ(Split("a,b;;c", ",;"), (V{"a", "b", "", "c"}));
    EXPECT_EQ(Split("a,b;;c", ",;", true), (V{"a", "b", "c"}));
    EXPECT_EQ(Split("", ","), (V{""}));
    EXPECT_EQ(Split("", ",", true), V{});
    EXPECT_EQ(Split(",", ","), (V{"", ""}));
    EXPECT_EQ(Split("a b\tc", ""), (V{"a", "b", "c"}));
    // The separator is matched as a whole character, not as three separate bytes.
    EXPECT_EQ(Split("x" + kHan + "y", kHan), (V{"x", "y"}));
    // Here separators are whole strings, so a single bar does not split.
    EXPECT_EQ(SplitStrings("a||b|c", {"||"}), (V{"a", "b|c"}));
    EXPECT_EQ(SplitStrings("a<>b<c", {"<", "<>"}), (V{"a", ">b", "c"}));  // earlier listed wins
    // Four dashes are two separators with an empty piece between them, which the flag removes.
    EXPECT_EQ(SplitStrings("a--b----c", {"--"}, true), (V{"a", "b", "c"}));
    EXPECT_EQ(SplitStrings("a b", {""}), (V{"a", "b"}));

    EXPECT_EQ(Join(", ", {"a", "b", "c"}), "a, b, c");
    EXPECT_EQ(Join(", ", {}), "");
    EXPECT_EQ(Join("-", {"x"}), "x");

    // Replaced text is not searched again, so three letters become six and the call ends.
    EXPECT_EQ(Replace("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(Replace("abcabc", "bc", ""), "aa");
    EXPECT_EQ(Replace("x" + kSmile + "x", kSmile, "**"), "x**x");
    EXPECT_THROW(Replace("abc", "", "x"), std::invalid_argument);

    EXPECT_TRUE(StartsWith("hello", "he"));
    EXPECT_TRUE(StartsWith("hello", ""));
    EXPECT_FALSE(StartsWith("he", "hello"));
    EXPECT_TRUE(EndsWith("hello", "llo"));
    EXPECT_TRUE(Contains(kHan + kSmile, kSmile));
    EXPECT_FALSE(Contains("abc", "abd"));
    // Broken input is compared after repair, so a stray byte matches U+FFFD.
    EXPECT_TRUE(Contains("a\xFF", kFffd));
}

TEST(NumberText, ShortestRoundTripForms) {
    struct Case {
        double value;
        const char* text;
    };
    // The form depends on the digits needed. 1e15 has one significant digit and switches to an
    // exponent, while 9007199254740992 needs all 16 of its digits and stays plain. Small values
    // switch between 0.0001 and 1.5e-5. Exponents have at least two digits, and negative zero
    // keeps its sign.
    const Case doubles[] = {
        {0.1, "0.1"},
        {1e20, "1E+20"},
        {1.5e-5, "1.5E-05"},
        {0.0001, "0.0001"},
        {1e15, "1E+15"},
        {123456789012345.0, "123456789012345"},
        {9007199254740992.0, "9007199254740992"},
        {1.0 / 3.0, "0.3333333333333333"},
        {-2.5, "-2.5"},
        {100.0, "100"},
        {0.0, "0"},
        {-0.0, "-0"},
        {1.7976931348623157e308, "1.7976931348623157E+308"},
        {5e-324, "5E-324"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const Case& c : doubles) EXPECT_EQ(engine::RoundTripText(c.value), c.text);
    struct FloatCase {
        float value;
        const char* text;
    };
    // Floats need their own shortest form: 0.1f widened to double would print as
    // 0.10000000149011612.
    const FloatCase floats[] = {
        {0.1f, "0.1"},   {1.0f / 3.0f, "0.33333334"},      {16777216.0f, "16777216"}, {1e7f, "1E+07"},
        {-60.0f, "-60"}, {3.4028235e38f, "3.4028235E+38"}, {1e-5f, "1E-05"},          {0.25f, "0.25"},
    };
    for (const FloatCase& c : floats) EXPECT_EQ(engine::RoundTripText(c.value), c.text);
    // The sum is not the same double as 0.3, so the extra digits are needed to tell them apart.
    EXPECT_EQ(engine::RoundTripText(0.1 + 0.2), "0.30000000000000004");
}

// What the player reads: at most 15 significant digits of a double, 7 of a float.
TEST(NumberText, GeneralFormsForDisplay) {
    struct Case {
        double value;
        const char* text;
    };
    // Rounding to 15 digits loses information, so this form does not always parse back to the same
    // value. 2173505166602645 has 16 digits; the last 5 is rounded up, giving 2.17350516660265,
    // and the number moves to exponent form.
    const Case doubles[] = {
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {2173505166602645.0, "2.17350516660265E+15"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {9007199254740992.0, "9.00719925474099E+15"},
        {1.5e-5, "1.5E-05"},
        {0.0001, "0.0001"},
        {-2.5, "-2.5"},
        {0.0, "0"},
        {1.7976931348623157e308, "1.79769313486232E+308"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const Case& c : doubles) EXPECT_EQ(ToText(c.value), c.text) << c.text;
    struct FloatCase {
        float value;
        const char* text;
    };
    // The same rule with 7 digits: 1234567 just fits, while 16777216 has 8 and becomes
    // 1.677722E+07.
    const FloatCase floats[] = {
        {1.0f / 3.0f, "0.3333333"},
        {16777216.0f, "1.677722E+07"},
        {0.1f, "0.1"},
        {1e7f, "1E+07"},
        {1234567.0f, "1234567"},
        {12.45f, "12.45"},
        {-60.0f, "-60"},
        {3.4028235e38f, "3.402823E+38"},
    };
    for (const FloatCase& c : floats) EXPECT_EQ(ToText(c.value), c.text) << c.text;
    EXPECT_EQ(ToText(true), "True");
    EXPECT_EQ(ToText(false), "False");
    EXPECT_EQ(ToText(-42), "-42");
    // The extremes must print exactly; the minimum has no positive counterpart in 64 bits, so
    // negating it first would overflow.
    EXPECT_EQ(ToText(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(ToText(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
}

TEST(NumberText, ParseIntegers) {
    struct Case {
        const char* text;
        bool ok;
        std::int64_t value;
    };
    // White space is accepted around the number but not after its sign. Leading zeros do not mean
    // octal, and one step past either int limit fails.
    const Case ints[] = {
        {"42", true, 42},
        {" -17 ", true, -17},
        {"+5", true, 5},
        {"\t007\n", true, 7},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483648LL},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"1,000", false, 0},
        {"1.0", false, 0},
        {"0x10", false, 0},
        {"- 5", false, 0},
        {"5a", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const Case& c : ints) {
        // A recognisable starting value shows that a failed parse does not write to v.
        int v = 1234;
        EXPECT_EQ(TryParseInt(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : 1234) << c.text;
    }
    std::int64_t l = 0;
    EXPECT_TRUE(TryParseLong("-9223372036854775808", l));
    EXPECT_EQ(l, std::numeric_limits<std::int64_t>::min());
    EXPECT_TRUE(TryParseLong("9223372036854775807", l));
    EXPECT_FALSE(TryParseLong("9223372036854775808", l));
    // Still the value from the successful parse two lines earlier, because the failed one left l
    // alone.
    EXPECT_EQ(l, std::numeric_limits<std::int64_t>::max());
}

TEST(NumberText, ParseReals) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // Too small and too large are treated differently: 1e-400 succeeds as 0, while 1e400 fails
    // instead of becoming infinity. Infinity is accepted when spelled out in full, but inf is not.
    const Case cases[] = {
        {"0.1", true, 0.1},
        {" -2.5e3 ", true, -2500},
        {"+.5", true, 0.5},
        {"5.", true, 5},
        {"1E+20", true, 1e20},
        {"1.5E-05", true, 1.5e-5},
        {"1e-400", true, 0},
        {"1e400", false, 0},
        {"", false, 0},
        {".", false, 0},
        {"e5", false, 0},
        {"1e", false, 0},
        {"1,5", false, 0},
        {"1 000", false, 0},
        {"0x1p3", false, 0},
        {"Infinity", true, INFINITY},
        {"-Infinity", true, -INFINITY},
        {"inf", false, 0},
        {"1.5f", false, 0},
    };
    for (const Case& c : cases) {
        double d = 99;
        EXPECT_EQ(TryParseDouble(c.text, d), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(d, c.value) << c.text;
        else
            EXPECT_EQ(d, 99) << c.text;
    }
    double nan = 0;
    EXPECT_TRUE(TryParseDouble("NaN", nan));
    // NaN is not equal to itself, so it cannot go through the table's equality check.
    EXPECT_TRUE(std::isnan(nan));
    float f = 0;
    EXPECT_TRUE(TryParseFloat("0.1", f));
    EXPECT_EQ(f, 0.1f);
    // 1e39 fits a double but exceeds the largest float, about 3.4e38, so the limit applied is that
    // of the target type.
    EXPECT_FALSE(TryParseFloat("1e39", f));
    EXPECT_TRUE(TryParseFloat("1e-50", f));
    EXPECT_EQ(f, 0.0f);
    // Values round-trip through their round-trip text.
    for (double v : {0.1, 1.0 / 3.0, 1e-300, 123456.789, 5e-324}) {
        double back = 0;
        // Uses the round-trip form on purpose: the display form of 1.0 / 3.0 stops at 15 digits
        // and would read back as a different double.
        ASSERT_TRUE(TryParseDouble(engine::RoundTripText(v), back));
        EXPECT_EQ(back, v);
    }
}

}  // namespace
