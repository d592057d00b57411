/*
 * Checks the conversion of Json nodes into C++ values, the sorts driven by a predicate, and the
 * replacement of both by Lua functions. ReadType answers with an optional: null nodes and
 * unsupported targets give an absent value, while content that cannot be converted throws.
 * Containers convert their items by the scalar rules, so rounding and parsing behave alike at each
 * depth. The patch tests install functions under "KV.Utils" in an interpreter that is rebuilt
 * around each test, then call the same C++ entry points. The cast helper comes last and follows
 * different rules for rounding and range.
 */
#include "game/core/json/KVUtils.h"

#include <gtest/gtest.h>

#include "engine/script/LuaHost.h"
#include "game/core/json/KVCastHelper.h"
#include "game/core/json/KVJsonHelper.h"
#include "tests/game/core/support/LogCapture.h"

namespace {

// The members are powers of two, so a union has a value of its own: Fire with Poison is 1 + 4 = 5.
enum class Flags { None = 0, Fire = 1, Ice = 2, Poison = 4 };

}  // namespace

// A specialisation has to stand in a namespace that encloses KV, which is why the unnamed
// namespace is closed before it and reopened after it. It must also precede the first
// ReadType<Flags>.
template <>
struct KV::EnumMembers<Flags> {
    static constexpr std::pair<std::string_view, Flags> members[] = {
        {"None", Flags::None}, {"Fire", Flags::Fire}, {"Ice", Flags::Ice}, {"Poison", Flags::Poison}};
};

namespace {

using KV::Utils;

// Takes JSON source, so a string node needs its own quotes inside the literal. Json("...") is used
// elsewhere to build a string node directly.
Json J(const char* text) {
    return KVJsonHelper::Deserialize(text);
}

TEST(KVUtils, ScalarTargets) {
    struct Case {
        const char* node;
        // An empty optional in a row means that the read must throw FormatError, not that it gives
        // an absent value.
        std::optional<int> i;
        std::optional<float> f;
        std::optional<bool> b;
        const char* s;
    };
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Text is stricter than a number
    // node: "1e2" is a float but no int, and " 12 " is a number but no bool. Blanks around a text
    // are ignored except when the target is a string, which keeps them.
    const Case cases[] = {
        {"7", 7, 7.0f, true, "7"},
        {"0", 0, 0.0f, false, "0"},
        {"-12", -12, -12.0f, true, "-12"},
        {"2.5", 2, 2.5f, true, "2.5"},
        {"3.5", 4, 3.5f, true, "3.5"},
        {"-2.5", -2, -2.5f, true, "-2.5"},
        {"2147483647.4", 2147483647, 2147483648.0f, true, "2147483647.4"},
        {"true", 1, 1.0f, true, "True"},
        {"false", 0, 0.0f, false, "False"},
        {"\" 12 \"", 12, 12.0f, std::nullopt, " 12 "},
        {"\"1e2\"", std::nullopt, 100.0f, std::nullopt, "1e2"},
        {"\" TRUE \"", std::nullopt, std::nullopt, true, " TRUE "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        Json node = J(c.node);
        if (c.i)
            EXPECT_EQ(Utils::ReadType<int>(node), c.i);
        else
            EXPECT_THROW(Utils::ReadType<int>(node), KV::FormatError);
        if (c.f)
            EXPECT_EQ(Utils::ReadType<float>(node), c.f);
        else
            EXPECT_THROW(Utils::ReadType<float>(node), KV::FormatError);
        if (c.b)
            EXPECT_EQ(Utils::ReadType<bool>(node), c.b);
        else
            EXPECT_THROW(Utils::ReadType<bool>(node), KV::FormatError);
        EXPECT_EQ(Utils::ReadType<std::string>(node), c.s);
    }
    EXPECT_EQ(Utils::ReadType<double>(J("0.1")), 0.1);
    // 9007199254740993 is 2^53 + 1, which a double cannot hold; the nearest even neighbour is
    // 2^53.
    EXPECT_EQ(Utils::ReadType<double>(J("9007199254740993")), 9007199254740992.0);
}

TEST(KVUtils, ScalarFailures) {
    EXPECT_THROW(Utils::ReadType<int>(J("2147483648")), KV::OverflowError);
    EXPECT_THROW(Utils::ReadType<int>(J("-2147483649")), KV::OverflowError);
    // Rounding comes before the range check: the half goes to the even 2147483648, one too many.
    // In the next line -2147483648.5 goes to the even -2147483648, which still fits.
    EXPECT_THROW(Utils::ReadType<int>(J("2147483647.5")), KV::OverflowError);
    EXPECT_EQ(Utils::ReadType<int>(J("-2147483648.5")), -2147483648);
    EXPECT_THROW(Utils::ReadType<int>(J("\"99999999999\"")), KV::OverflowError);
    // A text is not rounded. The number node 1.5 would read as 2, but the same digits in quotes
    // are a format error.
    EXPECT_THROW(Utils::ReadType<int>(J("\"1.5\"")), KV::FormatError);
    EXPECT_THROW(Utils::ReadType<int>(J("\"\"")), KV::FormatError);
    EXPECT_THROW(Utils::ReadType<double>(J("\"1,5\"")), KV::FormatError);
    // A node of the wrong shape raises a cast error, which callers can tell apart from bad text.
    EXPECT_THROW(Utils::ReadType<int>(J("[1]")), KV::InvalidCastError);
    EXPECT_THROW(Utils::ReadType<bool>(J("{}")), KV::InvalidCastError);
}

// Absent differs from zero here. Inside a list, by contrast, a null item turns into the zero value
// of the element type.
TEST(KVUtils, NullGivesAbsentForEveryTarget) {
    EXPECT_FALSE(Utils::ReadType<int>(Json()));
    EXPECT_FALSE(Utils::ReadType<bool>(Json()));
    EXPECT_FALSE(Utils::ReadType<std::string>(Json()));
    EXPECT_FALSE(Utils::ReadType<KV::List<int>>(Json()));
    EXPECT_FALSE(Utils::ReadType<KV::Array<int>>(Json()));
    EXPECT_FALSE(Utils::ReadType<Flags>(Json()));
}

TEST(KVUtils, VectorsAndQuaternionsUseTabTexts) {
    EXPECT_EQ(Utils::ReadType<engine::Vector3>(Json("1\t2\t3")), engine::Vector3(1, 2, 3));
    // A wrong number of cells gives zero without an exception, and commas do not separate cells
    // here. With three cells present, a bad or empty one throws.
    EXPECT_EQ(Utils::ReadType<engine::Vector3>(Json("1\t2")), engine::Vector3::Zero());
    EXPECT_EQ(Utils::ReadType<engine::Vector3>(Json("1,2,3")), engine::Vector3::Zero());
    EXPECT_THROW(Utils::ReadType<engine::Vector3>(Json("1\tx\t3")), KV::FormatError);
    EXPECT_THROW(Utils::ReadType<engine::Vector3>(Json("1\t\t3")), KV::FormatError);
    auto q = Utils::ReadType<engine::Quaternion>(Json("1\t2\t3\t4"));
    ASSERT_TRUE(q);
    EXPECT_EQ((std::array{q->x, q->y, q->z, q->w}), (std::array{1.0f, 2.0f, 3.0f, 4.0f}));
    // The fallback for a quaternion is the identity (0, 0, 0, 1), not four zeros.
    auto id = Utils::ParseQuaternion("1,2,3,4");
    EXPECT_EQ((std::array{id.x, id.y, id.z, id.w}), (std::array{0.0f, 0.0f, 0.0f, 1.0f}));

    engine::Vector3 v(1.0f, 0.5f, -1.0f / 3.0f);
    // Components are written with seven significant digits, so -1/3 is cut to -0.3333333.
    EXPECT_EQ(Utils::Vector3ToString(v), "1\t0.5\t-0.3333333");
    EXPECT_EQ(Utils::QuaternionToString({0, 0, 0, 1}), "0\t0\t0\t1");
    // These components need few digits, so the text form holds them fully and the round trip can
    // be compared exactly.
    engine::Vector3 exact(123.25f, -7.0f, 1e-3f);
    EXPECT_EQ(Utils::ParseVector3(Utils::Vector3ToString(exact)), exact);
}

TEST(KVUtils, EnumerationsByNameNumberOrUnion) {
    EXPECT_EQ(Utils::ReadType<Flags>(Json("Ice")), Flags::Ice);
    EXPECT_EQ(Utils::ReadType<Flags>(Json(" Poison ")), Flags::Poison);
    // Names separated by commas are combined with blanks ignored: 1 and 4 give 5, a value no
    // member has.
    EXPECT_EQ(Utils::ReadType<Flags>(Json("Fire, Poison")), static_cast<Flags>(5));
    EXPECT_EQ(Utils::ReadType<Flags>(Json(2)), Flags::Ice);
    // A number is taken as it is, even when no member carries it.
    EXPECT_EQ(Utils::ReadType<Flags>(Json("42")), static_cast<Flags>(42));
    EXPECT_THROW(Utils::ReadType<Flags>(Json("ice")), KV::ArgumentError);
    // One unknown name rejects the whole union, and "ice" above fails because names are matched by
    // case.
    EXPECT_THROW(Utils::ReadType<Flags>(Json("Fire,Water")), KV::ArgumentError);
    EXPECT_THROW(Utils::ReadType<Flags>(Json("")), KV::ArgumentError);
}

TEST(KVUtils, ListsAndArraysConvertEveryItem) {
    Json mixed = J(R"([1, 2.6, "3", true, null])");
    // Item by item: 1 stays, 2.6 rounds to 3, "3" is parsed, true is 1 and null is 0.
    EXPECT_EQ(Utils::ReadType<KV::List<int>>(mixed), (KV::List<int>{1, 3, 3, 1, 0}));
    EXPECT_EQ(Utils::ReadType<KV::List<float>>(mixed), (KV::List<float>{1, 2.6f, 3, 1, 0}));
    EXPECT_EQ(Utils::ReadType<KV::List<std::string>>(mixed),
              (KV::List<std::string>{"1", "2.6", "3", "True", ""}));
    EXPECT_EQ(Utils::ReadType<KV::Array<bool>>(J("[0, 1, \"False\"]")),
              (KV::Array<bool>{false, true, false}));
    // One bad item drops the whole read.
    EXPECT_THROW(Utils::ReadType<KV::List<int>>(J(R"([1, "x"])")), KV::FormatError);
    EXPECT_THROW(Utils::ReadType<KV::Array<int>>(J(R"([1, [2]])")), KV::InvalidCastError);
    // Unsupported element types, and containers of the wrong shape, read as absent.
    EXPECT_FALSE(Utils::ReadType<KV::List<double>>(J("[1]")));
    EXPECT_FALSE(Utils::ReadType<KV::Array<double>>(J("[1]")));
    // A list target answers a node of another shape with an absent value, whereas an array target
    // throws for the same nodes.
    EXPECT_FALSE(Utils::ReadType<KV::List<int>>(J(R"({"a":1})")));
    EXPECT_FALSE(Utils::ReadType<KV::List<int>>(J("5")));
    EXPECT_FALSE(Utils::ReadType<KV::Dict<int>>(J("[1]")));
    // An array target insists on a list node.
    EXPECT_THROW(Utils::ReadType<KV::Array<int>>(J(R"({"a":1})")), KV::InvalidCastError);
    EXPECT_THROW(Utils::ReadType<KV::Array<int>>(J("5")), KV::InvalidCastError);
}

TEST(KVUtils, MapsKeepSourceOrderAndNestedWrongShapesBecomeAbsent) {
    auto flat = Utils::ReadType<KV::Dict<int>>(J(R"({"z": "4", "a": 1.5, "m": false})"));
    ASSERT_TRUE(flat);
    // Values follow the scalar rules: "4" is parsed, 1.5 rounds to the even 2 and false is 0.
    EXPECT_EQ(*flat, (KV::Dict<int>{{"z", 4}, {"a", 2}, {"m", 0}}));

    using ListMap = KV::Dict<std::optional<KV::List<int>>>;
    // The optional around the inner list gives a key with the wrong shape somewhere to go: "b",
    // "c" and "d" stay in the map without a value.
    auto lists = Utils::ReadType<ListMap>(J(R"({"a": [1, 2], "b": "text", "c": {"x": 1}, "d": null})"));
    ASSERT_TRUE(lists);
    EXPECT_EQ(
        *lists,
        (ListMap{{"a", KV::List<int>{1, 2}}, {"b", std::nullopt}, {"c", std::nullopt}, {"d", std::nullopt}}));

    using Deep = KV::Dict<std::optional<KV::Dict<std::optional<KV::List<std::string>>>>>;
    auto deep = Utils::ReadType<Deep>(J(R"({"u": {"tags": ["x", 1], "no": 3}, "v": [1]})"));
    ASSERT_TRUE(deep);
    ASSERT_TRUE(deep->at("u"));
    EXPECT_EQ(deep->at("u")->at("tags"), (KV::List<std::string>{"x", "1"}));
    EXPECT_FALSE(deep->at("u")->at("no"));
    EXPECT_FALSE(deep->at("v"));

    // Only the wrong shape is forgiven. A list with a bad item still throws and takes the whole
    // map with it.
    EXPECT_THROW(Utils::ReadType<ListMap>(J(R"({"a": [1, "bad"]})")), KV::FormatError);
    // Not one of the supported maps.
    EXPECT_FALSE(Utils::ReadType<KV::Dict<double>>(J(R"({"a": 1})")));
    // Without the optional around the inner list this is a different type, and it is not supported
    // although ListMap is.
    EXPECT_FALSE(Utils::ReadType<KV::Dict<KV::List<int>>>(J(R"({"a": [1]})")));
}

TEST(KVUtils, SortsPutItemsInOrderOfTheComesAfterPredicate) {
    // Answers whether a belongs behind b. It is false for equal items, which makes it a strict
    // order and the result ascending.
    auto after = [](int a, int b) { return a > b; };
    const std::vector<std::vector<int>> inputs = {
        {},
        {1},
        {2, 1},
        {1, 2, 3, 4, 5},
        {5, 4, 3, 2, 1},
        {3, 1, 3, 2, 3, 1},
        {7, 7, 7},
        {9, -1, 8, 0, 4, 4, 2, 10, -5, 3},
    };
    for (const auto& input : inputs) {
        auto expected = input;
        std::sort(expected.begin(), expected.end());
        // Each sort gets its own copy, so neither sees input that the other has already ordered.
        auto quick = input, bubble = input;
        Utils::QuikSort(quick, after);
        Utils::BubbleSort(bubble, after);
        EXPECT_EQ(quick, expected);
        EXPECT_EQ(bubble, expected);
    }
    // A predicate that puts an item after itself (no order promised) must not run the scans
    // off the list, and must not lose or duplicate items.
    for (const auto& input : inputs) {
        auto v = input;
        // With >= equal items each claim to come after the other; for {7, 7, 7} every comparison
        // is true, so no comparison would halt a scan that waits for a false. Only the set of
        // items is compared, as no order can be expected.
        Utils::QuikSort(v, [](int a, int b) { return a >= b; });
        EXPECT_TRUE(std::is_permutation(v.begin(), v.end(), input.begin(), input.end()));
    }
}

// Patches live in the interpreter; closing it empties every slot again.
class KVUtilsPatchTest : public ::testing::Test {
protected:
    void SetUp() override { engine::LuaHost::Reset(); }
    void TearDown() override { engine::LuaHost::Destroy(); }
    static void Run(const std::string& code) { engine::LuaHost::Instance().Run(code, "patch"); }
};

TEST_F(KVUtilsPatchTest, ReadersArePatchedWithTheTargetNamed) {
    // The patch notes each target name it receives and returns a different shape per name, so one
    // function shows how results are converted back for scalars, vectors and containers.
    Run(R"(
        seen = {}
        patch.set("KV.Utils", "ReadType", function(node, target)
            seen[#seen + 1] = target
            if target == "int" then return node * 10 end
            if target == "Vector3" then return {x = 1, y = 2, z = 3} end
            if target == "List<int>" then return {"7", 8.4, true} end
            if target == "Dict<int>" then return {1, 2} end
            return nil
        end)
    )");
    EXPECT_EQ(Utils::ReadType<int>(J("4")), 40);
    // The node itself would read as three zeros, so (1, 2, 3) can come only from the patch.
    EXPECT_EQ(Utils::ReadType<engine::Vector3>(Json("0\t0\t0")), engine::Vector3(1, 2, 3));
    // A container comes back as Json and is read by the unpatched rules.
    EXPECT_EQ(Utils::ReadType<KV::List<int>>(J("[]")), (KV::List<int>{7, 8, 1}));
    EXPECT_FALSE(Utils::ReadType<KV::Dict<int>>(J("{}"))) << "a value of the wrong shape is absent";
    EXPECT_FALSE(Utils::ReadType<std::string>(J("1")));
    EXPECT_FALSE(Utils::ReadType<Flags>(J("1")));
    EXPECT_FALSE(Utils::ReadType<KV::Array<bool>>(J("[]")));
    EXPECT_FALSE((Utils::ReadType<KV::Dict<std::optional<KV::List<std::string>>>>(J("{}"))));
    // The names are joined before the recording patch is replaced. Globals live on from one Run to
    // the next, so the assertion below can still read them.
    Run(R"(
        names = table.concat(seen, " ")
        patch.set("KV.Utils", "ReadType", function() return {"x"} end)
    )");
    // The names are in the order of the calls above. An enumeration is announced as "enum"
    // whatever its type, and the optional inside a map is left out of the name.
    Run("assert(names == 'int Vector3 List<int> Dict<int> string enum Array<bool> Dict<List<string>>', "
        "names)");
    EXPECT_THROW(Utils::ReadType<KV::List<int>>(J("[1]")), KV::FormatError) << "the read-back rules apply";
    EXPECT_THROW(Utils::ReadType<int>(J("1")), engine::ScriptError) << "a table is no int";
}

TEST_F(KVUtilsPatchTest, ContainerStepsArePatchedOnTheirOwn) {
    // ReadType itself stays unpatched here: it picks the step for the container, and what the
    // patched step returns is then converted to the C++ target.
    Run(R"(
        patch.set("KV.Utils", "ReadListType", function(list, target) return {#list, target} end)
        patch.set("KV.Utils", "ReadArrayType", function(items, target) return {items[2], items[1]} end)
        patch.set("KV.Utils", "ReadDictType", function(object, target)
            return {total = (object.a or 0) + (object.b or 0), target = target}
        end)
    )");
    // The list has three items, so #list is 3 and arrives as the text "3", followed by the name of
    // the target.
    EXPECT_EQ(Utils::ReadType<KV::List<std::string>>(J("[5, 6, 7]")),
              (KV::List<std::string>{"3", "List<string>"}));
    // Lua tables count from 1, so items[2] and items[1] exchange the two values.
    EXPECT_EQ(Utils::ReadType<KV::Array<int>>(J("[1, 2]")), (KV::Array<int>{2, 1}));
    EXPECT_EQ((Utils::ReadType<KV::Dict<std::string>>(J(R"({"a": 1, "b": 2})"))),
              (KV::Dict<std::string>{{"target", "Dict<string>"}, {"total", "3"}}));
}

TEST_F(KVUtilsPatchTest, SortsAndSwapReorderTheListThroughIt) {
    auto after = [](int a, int b) { return a > b; };
    // A selection sort in the script, asking the C++ predicate.
    Run(R"(
        function selection(list)
            for i = 0, list:Count() - 2 do
                for j = i + 1, list:Count() - 1 do
                    if list:After(i, j) then list:Swap(i, j) end
                end
            end
        end
        patch.set("KV.Utils", "BubbleSort", selection)
        patch.set("KV.Utils", "QuikSort", function(list) list:Swap(0, list:Count() - 1) end)
        patch.set("KV.Utils", "QuikSortMethod", function(list, left, right) list:Swap(left, right) end)
        patch.set("KV.Utils", "Swap", function(list, i, j) swapped = i .. "," .. j end)
    )");
    std::vector<int> v{3, 1, 2, 5, 4};
    Utils::BubbleSort(v, after);
    EXPECT_EQ(v, (std::vector<int>{1, 2, 3, 4, 5}));
    // Exchanges the ends only, turning 1, 2, 3, 4, 5 into 5, 2, 3, 4, 1. The list's own Swap still
    // moves items although "Swap" is patched, so it does not go through that patch.
    Utils::QuikSort(v, after);
    EXPECT_EQ(v, (std::vector<int>{5, 2, 3, 4, 1}));
    // The bounds reach the script unchanged: items 1 and 3 change places, which gives 5, 4, 3, 2,
    // 1.
    Utils::QuikSortMethod(v, 1, 3, after);
    EXPECT_EQ(v, (std::vector<int>{5, 4, 3, 2, 1}));
    Utils::Swap(v, 0, 4);
    EXPECT_EQ(v, (std::vector<int>{5, 4, 3, 2, 1})) << "the patch ran instead of the exchange";

    struct Case {
        const char* code;
        const char* message;
    };
    for (const Case& c :
         {Case{"list:Swap(0, 5)", "KV.SortList.Swap: index 5 is outside 0..4"},
          Case{"list:After(-1, 0)", "KV.SortList.After: index -1 is outside 0..4"},
          Case{"list:Swap(0.5, 1)", "KV.SortList.Swap: argument 1 must be an integer index"}}) {
        // Installs a new BubbleSort for each case, replacing the one before. The list has five
        // items, which is where 0..4 in the messages comes from.
        Run(std::string("patch.set('KV.Utils', 'BubbleSort', function(list) ") + c.code + " end)");
        try {
            Utils::BubbleSort(v, after);
            // Reached only when the bad argument raised nothing.
            ADD_FAILURE() << c.code;
        } catch (const engine::ScriptError& e) {
            // Searches for the text instead of comparing the whole, so the message may carry more
            // around it.
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
        }
    }
    // The rejected calls moved nothing: the list is still as the patched QuikSortMethod left it.
    EXPECT_EQ(v, (std::vector<int>{5, 4, 3, 2, 1}));
}

TEST_F(KVUtilsPatchTest, TextFormsAndScalarRulesArePatchable) {
    Run(R"(
        patch.set("KV.Utils", "ParseVector3", function(text) return {x = #text, y = 0, z = 0} end)
        patch.set("KV.Utils", "Vector3ToString", function(v) return v.x .. "|" .. v.y end)
        patch.set("KV.Utils", "ToInt", function(node) return -1 end)
        patch.set("KV.Utils", "TextOf", function(node) return "text" end)
    )");
    EXPECT_EQ(Utils::ParseVector3("abc"), engine::Vector3(3, 0, 0));
    // The node 1 is first turned into "text" by one patch, and the other takes its length, 4, as
    // x.
    EXPECT_EQ(Utils::ReadType<engine::Vector3>(J("1")), engine::Vector3(4, 0, 0))
        << "TextOf, then ParseVector3";
    // The components reach Lua as floats, which print with their fraction.
    EXPECT_EQ(Utils::Vector3ToString({1, 2, 3}), "1.0|2.0");
    // Replacing the int rule affects list items as well as the direct read below, since both go
    // through ToInt.
    EXPECT_EQ(Utils::ReadType<KV::List<int>>(J("[1, 2]")), (KV::List<int>{-1, -1}));
    EXPECT_EQ(Utils::ReadType<int>(J("5")), -1);
}

TEST(KVCastHelper, NativeConversionsTruncateAndSaturate) {
    // Cuts towards zero, unlike ReadType, which rounds to the nearest value.
    EXPECT_EQ(KV::CastHelper::Float2Int(-1.7f), -1);
    EXPECT_EQ(KV::CastHelper::Float2Int(1.7f), 1);
    EXPECT_EQ(KV::CastHelper::Float2Int(3e9f), 2147483647);
    // The smallest int is written as a difference because 2147483648 does not fit an int literal.
    // Values out of range stop at the nearest limit, and NaN, below, gives 0.
    EXPECT_EQ(KV::CastHelper::Double2Int(-1e300), -2147483647 - 1);
    EXPECT_EQ(KV::CastHelper::Double2Int(std::nan("")), 0);
}

TEST(KVCastHelper, SaveCastsNeverFail) {
    LogCapture log;
    EXPECT_EQ(KV::CastHelper::SaveCast2Int(Json("42")), 42);
    EXPECT_EQ(KV::CastHelper::SaveCast2Int(Json(7)), 7);
    // A double without a fraction is accepted; 1.5 further down is neither cut nor rounded but
    // counts as a failure.
    EXPECT_EQ(KV::CastHelper::SaveCast2Int(Json(2.0)), 2);
    EXPECT_EQ(KV::CastHelper::SaveCast2Float(Json(" 1.25 ")), 1.25f);
    EXPECT_EQ(KV::CastHelper::SaveCast2Double(Json(0.1)), 0.1);
    // Checked before the failing calls begin, so the later counts belong to those alone.
    EXPECT_TRUE(log.entries.empty());

    EXPECT_EQ(KV::CastHelper::SaveCast2Int(Json("abc")), 0);
    EXPECT_EQ(KV::CastHelper::SaveCast2Int(Json(1.5)), 0);
    // 2^40 is out of range and gives 0 here, where Double2Int would stop at the limit.
    EXPECT_EQ(KV::CastHelper::SaveCast2Int(Json(std::int64_t{1} << 40)), 0);
    EXPECT_EQ(KV::CastHelper::SaveCast2Float(Json::array()), 0.0f);
    EXPECT_EQ(KV::CastHelper::SaveCast2Double(Json()), 0.0);
    EXPECT_EQ(log.Count(engine::LogKind::Warning, "数值转换失败:string   val abc"), 1);
    EXPECT_EQ(log.Count(engine::LogKind::Warning, "数值转换失败:float   val 1.5"), 1);
    // One warning for each of the five failing casts; null is among them, so it does not pass
    // silently as zero.
    EXPECT_EQ(log.entries.size(), 5u);
}

}  // namespace
