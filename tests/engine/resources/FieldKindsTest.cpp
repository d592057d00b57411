/*
 * Exercises the conversion between JSON and component fields through the type data of Gun, and
 * then the curve type by itself. Set() finds a field by name and calls its set function; two
 * tables feed it JSON text, one with a check of the result and one with the expected FieldError.
 * The round trip passes what get returns for one Gun to set on another. The curve test builds its
 * curves in code and uses no JSON.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "TestComponents.h"
#include "engine/resources/AnimationCurve.h"
#include "engine/resources/Fields.h"

using namespace engine;
using restest::Gun;
using restest::Team;

namespace {

// The null last argument means there is no template being instanced, which is why object
// references are refused in the cases below. A failed ASSERT_NE leaves only this function, not the
// test that called it.
void Set(Gun& g, const char* field, const Json& value) {
    const FieldInfo* f = Gun::StaticType().FindField(field);
    ASSERT_NE(f, nullptr) << field;
    f->set(g, value, nullptr);
}

TEST(FieldKinds, ValuesFromTemplateJson) {
    struct Case {
        const char* field;
        const char* json;
        std::function<void(const Gun&)> check;
    };
    // Parts left out get defaults: {"y": 3} gives (0, 3), two numbers for a Vector3 leave z at 0,
    // and a colour without alpha is opaque. In "#ff000080" the last two digits are alpha, hex 80 =
    // 128, so 128 / 255. An enum takes its name or its number.
    const Case cases[] = {
        {"offset", "[1, 2]", [](const Gun& g) { EXPECT_EQ(g.offset, Vector2(1, 2)); }},
        {"offset", R"({"y": 3})", [](const Gun& g) { EXPECT_EQ(g.offset, Vector2(0, 3)); }},
        {"aim", "[1, 2]", [](const Gun& g) { EXPECT_EQ(g.aim, Vector3(1, 2, 0)); }},
        {"aim", R"({"x": 1, "z": -2})", [](const Gun& g) { EXPECT_EQ(g.aim, Vector3(1, 0, -2)); }},
        {"turn", "[0, 0, 90]", [](const Gun& g) { EXPECT_NEAR(g.turn.EulerAngles().z, 90, 1e-4); }},
        {"tint", R"("#ff000080")", [](const Gun& g) { EXPECT_EQ(g.tint, Color(1, 0, 0, 128 / 255.0f)); }},
        {"tint", R"("#00ff00")", [](const Gun& g) { EXPECT_EQ(g.tint, Color(0, 1, 0, 1)); }},
        {"tint", "[0.5, 0.25, 1]", [](const Gun& g) { EXPECT_EQ(g.tint, Color(0.5f, 0.25f, 1, 1)); }},
        {"tint", "[0.5, 0.25, 1, 0]", [](const Gun& g) { EXPECT_EQ(g.tint, Color(0.5f, 0.25f, 1, 0)); }},
        {"team", R"("Neutral")", [](const Gun& g) { EXPECT_EQ(g.team, Team::Neutral); }},
        {"team", "1", [](const Gun& g) { EXPECT_EQ(g.team, Team::B); }},
        {"bursts", "[]", [](const Gun& g) { EXPECT_TRUE(g.bursts.empty()); }},
        {"bursts", "[4, 0, -1]",
         [](const Gun& g) {
             EXPECT_EQ(g.bursts, (std::vector<int>{4, 0, -1}));
         }},
        {"recoil", R"([[1, 10], {"time": 0, "value": 0}])",  // keys are put in time order
         [](const Gun& g) {
             // Halfway between 0 at time 0 and 10 at time 1 is 5, so both ways of writing a key,
             // the pair and the object, must have been read.
             ASSERT_EQ(g.recoil.length(), 2);
             EXPECT_EQ(g.recoil.Evaluate(0.5f), 5.0f);
         }},
        {"barrel", "null", [](const Gun& g) { EXPECT_FALSE(g.barrel); }},
        {"bullet", "null", [](const Gun& g) { EXPECT_TRUE(g.bullet.path().empty()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.json);
        // A new Gun for each case keeps one case's value from satisfying the next.
        Gun g;
        Set(g, c.field, Json::parse(c.json));
        c.check(g);
    }
}

TEST(FieldKinds, ValuesThatDoNotFitSayWhereAndWhy) {
    struct Case {
        const char* field;
        const char* json;
        const char* where;
        const char* message;
    };
    // The where text is a path inside the field's own value: "/1" is the second list element,
    // "/ref" a member, and empty means the value as a whole. The message need only occur somewhere
    // in the error's text.
    const Case cases[] = {
        {"offset", "[1]", "", "expected a Vector2"},
        {"offset", "[1, 2, 3]", "", "expected a Vector2"},
        {"offset", R"([1, "2"])", "/1", "expected a number"},
        {"offset", R"({"x": 1, "z": 2})", "", "unknown key \"z\""},
        {"aim", "5", "", "expected a Vector3"},
        {"tint", R"("red")", "", "not a colour"},
        {"tint", R"("ff0000")", "", "not a colour"},
        {"tint", "[1, 0]", "", "expected a colour"},
        {"team", R"("Purple")", "", "\"Purple\" is not one of A, B, Neutral"},
        {"team", "1.5", "", "expected the name"},
        {"bursts", "3", "", "expected a list"},
        {"bursts", R"([1, [2]])", "/1", "expected a number"},
        {"recoil", "[[0]]", "/0", "expected [time, value]"},
        {"recoil", R"([{"time": 0}])", "/0", "needs \"time\" and \"value\""},
        {"recoil", R"([{"time": 0, "value": 1, "slope": 2}])", "/0", "unknown key \"slope\""},
        {"barrel", R"("Arm")", "", "expected a reference"},
        {"barrel", R"({"ref": 3})", "/ref", "expected a path"},
        {"barrel", R"({"ref": "Arm", "extra": 1})", "", "unknown key \"extra\""},
        {"barrel", R"({"ref": "Arm"})", "", "only be set from a template"},
        {"points", R"([null, {"ref": "Arm"}])", "/1", "only be set from a template"},
        {"bullet", R"({"template": ""})", "/template", "expected a resource path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.json);
        Gun g;
        // Sets the field and keeps a copy in one go. For [1, [2]] the first element is fine and
        // the second is not; a setter that filled the field as it read would leave {1} behind
        // instead of {7}.
        const std::vector<int> before = g.bursts = {7};
        try {
            Set(g, c.field, Json::parse(c.json));
            // Reached only when the setter accepted the value. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const FieldError& e) {
            EXPECT_EQ(e.where(), c.where);
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(g.bursts, before);  // a list that does not fit leaves the field as it was
    }
}

TEST(FieldKinds, EveryValueSurvivesATripThroughJson) {
    Gun a;
    a.offset = {1.25f, -3};
    a.aim = {0.1f, 0.2f, 0.3f};
    a.tint = Color(0.3f, 0.1f, 0.7f, 0.9f);
    a.team = static_cast<Team>(5);  // no name: stays a number
    a.bursts = {1, 2};
    // After time and value come the tangents before and after the key. The keys have none, one and
    // both of them, so a tangent that was not given has to stay not given on the way through JSON.
    a.recoil = AnimationCurve({{0, 1, {}, {}}, {1, 2, 0.5f, {}}, {2, 0, 1.0f, -1.0f}});
    Gun b;
    for (const FieldInfo* f : Gun::StaticType().AllFields()) {
        // Reference fields are left out, since setting one needs a template being instanced and
        // the call below passes null.
        if (std::string(f->kind).rfind("ref", 0) == 0 || f->kind == std::string("list<ref<Transform>>"))
            continue;
        SCOPED_TRACE(f->name);
        f->set(b, f->get(a), nullptr);
    }
    EXPECT_EQ(b.offset, a.offset);
    EXPECT_EQ(b.aim, a.aim);
    EXPECT_EQ(b.tint, a.tint);
    EXPECT_EQ(b.team, a.team);
    EXPECT_EQ(b.bursts, a.bursts);
    EXPECT_EQ(b.recoil, a.recoil);
    EXPECT_EQ(b.label, a.label);
    EXPECT_EQ(b.speed, a.speed);
}

TEST(AnimationCurve, Evaluate) {
    // A NaN time must still give a usable number. A NaN result would fail the check below, as no
    // comparison with NaN is true.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const AnimationCurve line({{0, 0, {}, {}}, {2, 10, {}, {}}});
    // Flat tangents at both ends make the smooth step 3u^2 - 2u^3.
    const AnimationCurve smooth({{0, 0, {}, 0.0f}, {1, 1, 0.0f, {}}});
    // Only one tangent given: the other side follows the straight line (slope 1).
    const AnimationCurve half({{0, 0, {}, 0.0f}, {1, 1, {}, {}}});
    // Two keys at time 1 make a jump: the curve stays at 1 up to there and is 5 from the second
    // key on.
    const AnimationCurve step({{0, 1, {}, {}}, {1, 1, {}, {}}, {1, 5, {}, {}}, {2, 5, {}, {}}});
    // The curve is held by reference, so the curves above must outlive the table. Smooth at 0.25
    // is 3/16 - 2/64 = 0.15625. For half at 0.5 the smooth step gives 0.5 and the end slope of 1
    // takes off 0.125, which makes 0.375.
    struct Case {
        const char* name;
        const AnimationCurve& curve;
        float t, want;
    } cases[] = {
        {"line middle", line, 1, 5},
        {"line quarter", line, 0.5f, 2.5f},
        {"before the first key", line, -3, 0},
        {"after the last key", line, 9, 10},
        {"NaN time", line, nan, 0},
        {"smooth middle", smooth, 0.5f, 0.5f},
        {"smooth quarter", smooth, 0.25f, 0.15625f},
        {"one tangent", half, 0.5f, 0.375f},
        {"keys at one time jump", step, 1.5f, 5},
        {"just before the jump", step, 0.999f, 1},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.want, 1e-5) << c.name;
    // An empty curve gives 0, and a curve with one key gives that key's value at any time, even
    // before the key.
    EXPECT_EQ(AnimationCurve().Evaluate(1), 0);
    EXPECT_EQ(AnimationCurve({{3, 7, {}, {}}}).Evaluate(-1), 7);

    // Keys are added out of order on purpose: the one at time 1 comes last but must end up in the
    // middle. Halfway from 10 to 20 is then 15.
    AnimationCurve built;
    built.AddKey(2, 20);
    built.AddKey(0, 0);
    built.AddKey(1, 10);
    ASSERT_EQ(built.length(), 3);
    EXPECT_EQ(built.keys()[1].time, 1);
    EXPECT_EQ(built.Evaluate(1.5f), 15);
}

}  // namespace
