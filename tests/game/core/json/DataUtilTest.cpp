/*
 * Checks how loosely typed table rows are turned into numbers, texts, vectors and lists. The
 * getters look a key up in one shared row and fall back to the caller's default, whereas the parse
 * functions take the text itself. Failures take two routes: vectors log an error and give zero,
 * while number lists and ParseFloat throw FormatError.
 */
#include "game/core/json/DataUtil.h"

#include <gtest/gtest.h>

#include "game/core/base/Errors.h"
#include "game/core/json/KVJsonHelper.h"
#include "tests/game/core/support/LogCapture.h"

namespace {

// Parsed once and shared read-only by the tests. "big" is one above the largest int and "neg" is
// exactly the smallest, so the pair marks both edges of the range.
const Json kRow = KVJsonHelper::Deserialize(R"j({
    "int": 3, "half": 3.5, "text": "12", "blank": " 7 ", "nil": null, "yes": true, "big": 2147483648,
    "neg": -2147483648, "word": "abc", "float": 0.25, "obj": {"k": 1}, "list": [1, 2],
    "v3": "(1,2,3)", "v3bare": "1, 2 ,3,9", "v2": "(64,32)", "short": "1,2"
})j");

TEST(DataUtil, TryGetReadsThroughTheTextFormWithDefaults) {
    struct Case {
        const char* key;
        int i;
        float f;
        double d;
        const char* s;
    };
    // A value counts as a number when its text reads as one: "12" gives 12, but 3.5 is no int and
    // true reads as "True", so both fall back to -1. Null behaves like a missing key.
    const Case cases[] = {
        {"int", 3, 3.0f, 3.0, "3"},
        {"half", -1, 3.5f, 3.5, "3.5"},
        {"text", 12, 12.0f, 12.0, "12"},
        {"blank", 7, 7.0f, 7.0, " 7 "},
        {"nil", -1, -1.0f, -1.0, "dflt"},
        {"missing", -1, -1.0f, -1.0, "dflt"},
        {"yes", -1, -1.0f, -1.0, "True"},
        {"big", -1, 2147483648.0f, 2147483648.0, "2147483648"},
        {"neg", -2147483648, -2147483648.0f, -2147483648.0, "-2147483648"},
        {"word", -1, -1.0f, -1.0, "abc"},
        {"float", -1, 0.25f, 0.25, "0.25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(DataUtil::TryGetInt(kRow, c.key, -1), c.i);
        EXPECT_EQ(DataUtil::TryGetFloat(kRow, c.key, -1.0f), c.f);
        EXPECT_EQ(DataUtil::TryGetDouble(kRow, c.key, -1.0), c.d);
        EXPECT_EQ(DataUtil::TryGetString(kRow, c.key, "dflt"), c.s);
    }
    // Not a map at all.
    EXPECT_EQ(DataUtil::TryGetInt(Json::array({1}), "int", 9), 9);
}

TEST(DataUtil, TryGetDictionaryOnlyGivesMaps) {
    EXPECT_EQ(DataUtil::TryGetDictionary(kRow, "obj"), Json({{"k", 1}}));
    for (const char* key : {"list", "text", "nil", "missing"})
        EXPECT_TRUE(DataUtil::TryGetDictionary(kRow, key).is_null()) << key;
    EXPECT_TRUE(DataUtil::TryGetDictionary(Json(), "obj").is_null());
}

TEST(DataUtil, VectorsReadFromCommaTextsAndLogFailures) {
    LogCapture log;
    EXPECT_EQ(DataUtil::TryGetVector3(kRow, "v3", {}), engine::Vector3(1, 2, 3));
    // Brackets are optional, blanks around a cell are dropped and a fourth cell is ignored.
    EXPECT_EQ(DataUtil::TryGetVector3(kRow, "v3bare", {}), engine::Vector3(1, 2, 3));
    EXPECT_EQ(DataUtil::TryGetVector3(kRow, "missing", {7, 8, 9}), engine::Vector3(7, 8, 9));
    EXPECT_EQ(DataUtil::TryGetVector2(kRow, "v2", {}), engine::Vector3(64, 32, 0));
    // The z of the default is dropped too: {7, 8, 9} comes back as (7, 8, 0).
    EXPECT_EQ(DataUtil::TryGetVector2(kRow, "nil", {7, 8, 9}), engine::Vector3(7, 8, 0));
    EXPECT_TRUE(log.entries.empty());

    // The default serves missing or null values only; a text with too few cells gives zero and a
    // log entry.
    EXPECT_EQ(DataUtil::TryGetVector3(kRow, "short", {7, 8, 9}), engine::Vector3::Zero());
    EXPECT_EQ(DataUtil::ParseVector2("x,1"), engine::Vector2::Zero());
    EXPECT_EQ(DataUtil::ParseVector3(""), engine::Vector3::Zero());
    EXPECT_EQ(log.Count(engine::LogKind::Error, "ParseVector3 error :1,2"), 1);
    EXPECT_EQ(log.Count(engine::LogKind::Error, "ParseVector2 error :x,1"), 1);
    EXPECT_EQ(log.Count(engine::LogKind::Error, "ParseVector3 error :"), 1);
}

TEST(DataUtil, ListCells) {
    EXPECT_EQ(DataUtil::ParseIntList("1, 2,-3", ','), (std::vector<int>{1, 2, -3}));
    EXPECT_EQ(DataUtil::ParseFloatList("0.5,2", ','), (std::vector<float>{0.5f, 2.0f}));
    EXPECT_EQ(DataUtil::ParseStringList("a,,b,", ','), (std::vector<std::string>{"a", "", "b", ""}));
    // Empty text is one empty cell, not an empty list. For numbers, below, it throws.
    EXPECT_EQ(DataUtil::ParseStringList("", ','), (std::vector<std::string>{""}));
    EXPECT_THROW(DataUtil::ParseIntList("", ','), KV::FormatError);
    EXPECT_THROW(DataUtil::ParseIntList("1,,2", ','), KV::FormatError);
    EXPECT_THROW(DataUtil::ParseIntList("1.5", ','), KV::FormatError);
    EXPECT_THROW(DataUtil::ParseFloatList("1,x", ','), KV::FormatError);
}

TEST(DataUtil, ParseFloatReadsPercentages) {
    EXPECT_EQ(DataUtil::ParseFloat(""), 0.0f);
    EXPECT_EQ(DataUtil::ParseFloat("50%"), 0.5f);
    // The part before the first percent sign is divided by 100 and the rest is ignored, so 12.5
    // becomes 0.125.
    EXPECT_EQ(DataUtil::ParseFloat("12.5%junk%"), 0.125f);
    EXPECT_EQ(DataUtil::ParseFloat("-1.25"), -1.25f);
    EXPECT_THROW(DataUtil::ParseFloat("%"), KV::FormatError);
    EXPECT_THROW(DataUtil::ParseFloat("abc"), KV::FormatError);
}

}  // namespace
