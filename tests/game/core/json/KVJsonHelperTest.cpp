#include "game/core/json/KVJsonHelper.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/core/json/DataUtil.h"
#include "game/core/json/JsonHelper.h"
#include "tests/game/core/support/LogCapture.h"
#include "tests/support/HostileJson.h"

namespace {

TEST(KVJsonHelper, ObjectsKeepDocumentOrderAndTheLastRepeatedValue) {
    Json v = KVJsonHelper::Deserialize(R"({"z":1,"a":2,"m":{"y":0,"b":0},"a":3})");
    std::vector<std::string> keys;
    for (auto& [k, _] : v.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"z", "a", "m"}));
    EXPECT_EQ(v["a"], 3);
    EXPECT_EQ(v["m"].begin().key(), "y");
}

TEST(KVJsonHelper, NumbersAreIntegersWithoutAPointAndDoublesWithOne) {
    struct Case {
        const char* text;
        Json::value_t kind;
        double value;
    };
    const Case cases[] = {
        {"3", Json::value_t::number_integer, 3},
        {"-42", Json::value_t::number_integer, -42},
        {"9223372036854775807", Json::value_t::number_integer, 9223372036854775807.0},
        {"3.0", Json::value_t::number_float, 3.0},
        {"-0.5e1", Json::value_t::number_float, -5.0},
        // Words that do not fit their kind read as 0 of that kind.
        {"1e5", Json::value_t::number_integer, 0},
        {"9223372036854775808", Json::value_t::number_integer, 0},
        {"1.5e400", Json::value_t::number_float, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Json v = KVJsonHelper::Deserialize(std::string("[") + c.text + "]")[0];
        EXPECT_EQ(v.type(), c.kind);
        EXPECT_EQ(v.get<double>(), c.value);
    }
}

TEST(KVJsonHelper, MalformedOrEmptyTextGivesNullAndTrailingTextIsIgnored) {
    for (const char* bad : {"", "   ", "{", R"({"a":})", "[1,]", "{'a':1}", "tru", R"(["a)", "[01]",
                            "\"tab\there\"", R"("\x")", "[1 2]"}) {
        EXPECT_TRUE(KVJsonHelper::Deserialize(bad).is_null()) << bad;
    }
    EXPECT_EQ(KVJsonHelper::Deserialize(R"({"a":1} trailing {garbage)"), Json({{"a", 1}}));
    EXPECT_EQ(KVJsonHelper::Deserialize("12 34"), 12);
}

TEST(KVJsonHelper, ExcessiveNestingIsRefusedInsteadOfOverflowingTheStack) {
    std::string deep(100000, '[');
    EXPECT_TRUE(KVJsonHelper::Deserialize(deep).is_null());
    std::string ok = std::string(100, '[') + std::string(100, ']');
    EXPECT_TRUE(KVJsonHelper::Deserialize(ok).is_array());
}

TEST(KVJsonHelper, StringEscapesAreDecoded) {
    Json v = KVJsonHelper::Deserialize(R"(["\"\\\/\b\f\n\r\t", "\u00e9\u4e2d", "\ud83d\ude00", "\ud800x"])");
    EXPECT_EQ(v[0], "\"\\/\b\f\n\r\t");
    EXPECT_EQ(v[1], "é中");
    EXPECT_EQ(v[2], "😀");
    EXPECT_EQ(v[3], "\xEF\xBF\xBDx");  // a lone surrogate has no UTF-8 form
}

TEST(KVJsonHelper, SerializeWritesCompactTextWithTheNamedEscapesAndRawNonAscii) {
    Json v = Json::object();
    v["name"] = "张三 \"q\" \\ \b\f\n\r\t";
    v["n"] = 12;
    v["f"] = 0.1 + 0.2;
    v["b"] = false;
    v["nil"] = nullptr;
    v["list"] = Json::array({1, "x", Json::array()});
    EXPECT_EQ(KVJsonHelper::Serialize(v),
              R"({"name":"张三 \"q\" \\ \b\f\n\r\t","n":12,"f":0.3,"b":false,"nil":null,"list":[1,"x",[]]})");
}

TEST(KVJsonHelper, EveryWrittenTextParsesBack) {
    std::string controls;
    for (int c = 0; c < 0x20; ++c) controls += static_cast<char>(c);
    controls += "\x7F end";
    Json v = Json::array({controls, std::nan(""), HUGE_VAL, 1e20, -1.5e-7});
    std::string text = KVJsonHelper::Serialize(v);
    EXPECT_NE(text.find("\\u0001"), std::string::npos);
    EXPECT_NE(text.find("\\u001f"), std::string::npos);
    Json back = KVJsonHelper::Deserialize(text);
    ASSERT_TRUE(back.is_array()) << text;
    EXPECT_EQ(back[0], controls);
    // JSON has no word for a non-finite number.
    EXPECT_TRUE(back[1].is_null());
    EXPECT_TRUE(back[2].is_null());
    // Exponent forms keep their value (a bare "1E+20" would read as the integer 0).
    EXPECT_EQ(back[3], 1e20);
    EXPECT_TRUE(back[3].is_number_float());
    EXPECT_EQ(back[4], -1.5e-7);
    EXPECT_EQ(KVJsonHelper::Serialize(Json(1e-5)), "1.0E-05");
}

TEST(KVJsonHelper, DoublesAtTheEdgesOfTheRangeReadBackAsThemselves) {
    const std::pair<double, const char*> cases[] = {
        // 15 digits would round past the largest double ("1.79769313486232E+308" reads as 0).
        {1.7976931348623157e308, "1.7976931348623157E+308"},
        {-1.7976931348623157e308, "-1.7976931348623157E+308"},
        // 15 digits would make the smallest normal double a subnormal one.
        {2.2250738585072014e-308, "2.2250738585072014E-308"},
        // 15 digits read back as these: the short form stays.
        {1.797693134862e308, "1.797693134862E+308"},
        {4.9406564584124654e-324, "4.94065645841247E-324"},
    };
    for (auto [value, text] : cases) {
        EXPECT_EQ(KVJsonHelper::Serialize(Json(value)), text);
        Json back = KVJsonHelper::Deserialize(std::string("[") + text + "]");
        ASSERT_TRUE(back[0].is_number_float()) << text;
        EXPECT_EQ(back[0].get<double>(), value) << text;
    }
}

TEST(KVJsonHelper, HostileTextsReadAsValuesOrNullAndNeverThrow) {
    LogCapture log;  // the vector getter logs what does not read
    for (const std::string& text : test_support::HostileJsonTexts()) {
        Json v;
        ASSERT_NO_THROW(v = KVJsonHelper::Deserialize(text)) << text.substr(0, 40);
        EXPECT_NO_THROW(KVJsonHelper::Serialize(v)) << text.substr(0, 40);
        EXPECT_NO_THROW(JsonText(v)) << text.substr(0, 40);
        // The typed getters over whatever came out.
        for (const Json& dic : {v, Json{{"a", v}}}) {
            EXPECT_NO_THROW(DataUtil::TryGetInt(dic, "a", 0));
            EXPECT_NO_THROW(DataUtil::TryGetDouble(dic, "a", 0));
            EXPECT_NO_THROW(DataUtil::TryGetString(dic, "a", ""));
            EXPECT_NO_THROW(DataUtil::TryGetVector3(dic, "a", {}));
        }
    }
    // Out of range is 0 of the number's kind, not an error.
    EXPECT_EQ(KVJsonHelper::Deserialize("[1e400]"), Json::array({0}));
    EXPECT_EQ(KVJsonHelper::Deserialize("[1.5e99999]"), Json::array({0.0}));
    EXPECT_TRUE(KVJsonHelper::Deserialize(std::string(100000, '[')).is_null());
    // Bytes that are no UTF-8 are kept by the reader and the game's writer, and replaced in JsonText.
    EXPECT_EQ(KVJsonHelper::Serialize(KVJsonHelper::Deserialize("[\"\xff\"]")), "[\"\xff\"]");
    EXPECT_EQ(JsonText(KVJsonHelper::Deserialize("[\"\xff\"]")), "[\"\xEF\xBF\xBD\"]");
}

TEST(JsonHelper, FormatJsonIndentsOutsideStringsOnly) {
    EXPECT_EQ(JsonHelper::FormatJson(R"({"a":[1,2],"s":"x,{y}:\"z\\"})"),
              "{\n"
              "    \"a\": [\n"
              "        1,\n"
              "        2\n"
              "    ],\n"
              "    \"s\": \"x,{y}:\\\"z\\\\\"\n"
              "}");
    EXPECT_EQ(KVJsonHelper::FormatJson("[]"), "[\n    \n]");
}

TEST(JsonHelper, FormatJsonStopsIndentingPastSixteenLevels) {
    // 60 KB of brackets: at four blanks per level this would be 3.85 GB.
    const std::string deep = std::string(30000, '[') + std::string(30000, ']');
    const std::string formatted = JsonHelper::FormatJson(deep);
    EXPECT_LT(formatted.size(), deep.size() * 70);
    std::string expected;
    for (int level = 1; level <= 18; ++level) expected += "[\n" + std::string(4 * std::min(level, 16), ' ');
    EXPECT_EQ(JsonHelper::FormatJson(std::string(18, '[')), expected);
    // Unbalanced closing brackets indent as level 0.
    EXPECT_EQ(JsonHelper::FormatJson("]]"), "\n]\n]");
}

}  // namespace
