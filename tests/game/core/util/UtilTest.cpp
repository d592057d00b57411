/*
 * Checks the game's general helpers: camera visibility, ranges, angles, weighted choice, easing
 * curves and the log level they share. Most tests pass a table of inputs to a static function,
 * with values on both sides of each boundary to fix whether it is inclusive. The rest depends on
 * process-wide state, namely the random seed, the time scale, the script host and the log level. A
 * test sets that state before the calls, and where it would affect later tests it is put back at
 * the end.
 */
#include "game/core/util/Util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "engine/base/Random.h"
#include "engine/scene/World.h"
#include "engine/script/LuaHost.h"
#include "engine/time/Time.h"
#include "game/core/base/Errors.h"
#include "game/core/base/MyDebug.h"
#include "game/core/json/DataUtil.h"
#include "game/core/text/CSVParse.h"
#include "game/core/text/TextFileHelper.h"
#include "game/core/util/EasingCurvesUtil.h"
#include "game/core/util/MathUtil.h"
#include "game/core/util/RandomUtils.h"
#include "tests/game/core/support/LogCapture.h"
#include "tests/game/core/support/MainCamera.h"

namespace {

using engine::Vector2;
using engine::Vector3;

TEST(Util, VisibilityBandAroundTheCamera) {
    engine::World world;  // the camera hooks are the World's
    // Default view: 1920 wide at x = 0, so the band with margin is -1110 .. 1110.
    const std::pair<float, int> cases[] = {
        {-1110.5f, -1}, {-1110.0f, 0}, {0.0f, 0}, {1110.0f, 0}, {1111.0f, 1}};
    for (auto [x, where] : cases) {
        // The large y and z values show that only x counts.
        EXPECT_EQ(Util::WhereThePos({x, 99, 99}), where) << x;
        EXPECT_EQ(Util::IsVisiableInMainCamera({x, 0, 0}), where == 0) << x;
    }
    // The exact test has no margin: half of 1920 is 960, and the edge itself is still inside.
    EXPECT_TRUE(Util::IsExactVisiableInMainCamera({960, 0, 0}));
    EXPECT_FALSE(Util::IsExactVisiableInMainCamera({960.5f, 0, 0}));

    // A view 1000 wide around 500 spans 0 to 1000, and the margin of 150 on each side makes the
    // band -150 to 1150.
    engine::Camera* camera = core_test::MakeMainCamera(world, 500, 1000);
    EXPECT_EQ(Util::WhereThePos({-150.5f, 0, 0}), -1);
    EXPECT_EQ(Util::WhereThePos({-150, 0, 0}), 0);
    EXPECT_EQ(Util::WhereThePos({1150, 0, 0}), 0);
    EXPECT_EQ(Util::WhereThePos({1150.5f, 0, 0}), 1);

    // The battle camera starts at 960 and follows the clash: the band goes with it.
    camera->orthographicSize(1920 / (2 * camera->aspect()));
    // The view now spans 1440 to 3360, or 1290 to 3510 with the margin. So 1500 is inside, 3360 is
    // the exact edge and the old centre at 0 is out.
    camera->transform()->position({2400, 0, -10});
    EXPECT_TRUE(Util::IsVisiableInMainCamera({1500, 0, 0}));
    EXPECT_TRUE(Util::IsExactVisiableInMainCamera({3360, 0, 0}));
    EXPECT_FALSE(Util::IsVisiableInMainCamera({0, 0, 0}));
}

TEST(Util, RangeTestsCompareXOnlyWithTheirOwnBoundaries) {
    // The reach is 1.2 times the range, here 12, and the limit itself is already out. A height
    // difference of 500 does not matter.
    EXPECT_TRUE(Util::IsInAttackRange({0, 0, 0}, {11.9f, 500, 0}, 10));
    EXPECT_FALSE(Util::IsInAttackRange({0, 0, 0}, {-12, 0, 0}, 10));
    EXPECT_FALSE(Util::IsInAttackRange({0, 0, 0}, {420, 0, 0}, 350));  // 1.2f * 350 is above 420
    EXPECT_TRUE(Util::IsInAttackRange({0, 0, 0}, {419.99f, 0, 0}, 350));
    // For 3D points, near means at most 1 apart in x, the limit included, whatever y and z are.
    EXPECT_TRUE(Util::IsNearPos(Vector3{5, 0, 0}, Vector3{6, 300, 9}));
    EXPECT_FALSE(Util::IsNearPos(Vector3{5, 0, 0}, Vector3{6.01f, 0, 0}));
    // The 2D overload measures the full distance and not only x: (24,32) is exactly 40 away, and
    // the limit is excluded.
    EXPECT_TRUE(Util::IsNearPos(Vector2{0, 0}, Vector2{39.9f, 0}));
    EXPECT_FALSE(Util::IsNearPos(Vector2{0, 0}, Vector2{24, 32}));  // exactly 40
    // "Visiable" means out of range of each other.
    EXPECT_TRUE(Util::IsVisiable({0, 0, 0}, {10.5f, 0, 0}, 10));
    // At exactly the range the two still count as in range.
    EXPECT_FALSE(Util::IsVisiable({0, 0, 0}, {10, 0, 0}, 10));
}

TEST(Util, AngleTests) {
    // Small means less than 5 degrees from 0 in either direction, with the limits excluded. 355.5
    // passes because it is the same direction as -4.5.
    const std::pair<float, bool> small[] = {{-4, true}, {-5, false},  {4.9f, true},
                                            {5, false}, {355, false}, {355.5f, true}};
    for (auto [an, expected] : small) EXPECT_EQ(Util::IsSmallAngle(an), expected) << an;
    // 350 and -10 are the same direction, so there is nothing to turn, although the plain
    // difference is 360.
    EXPECT_FALSE(Util::IsNeedToRotateSmooth(350, -10));
    // Smooth turning starts at a difference of exactly 5, which IsSmallAngle() no longer calls
    // small.
    EXPECT_TRUE(Util::IsNeedToRotateSmooth(0, 5));
    EXPECT_FALSE(Util::IsNeedToRotateSmooth(0, 4.9f));
}

TEST(Util, GunElevation) {
    // The last argument is the facing, 1 for right and -1 for left. A target behind the gun gives
    // 0.
    EXPECT_EQ(Util::CalAng({0, 0, 0}, {-10, 10, 0}, 1), 0.0f);  // behind
    // The angle is the arctangent of height over distance: 1 over 10 gives about 5.71 degrees.
    EXPECT_NEAR(Util::CalAng({0, 0, 0}, {10, 1, 0}, 1), 5.7105932f, 1e-4f);
    EXPECT_NEAR(Util::CalAng({0, 1, 0}, {10, 0, 0}, 1), -5.7105932f, 1e-4f);
    // Facing left turns the sign around, so a higher target gives a negative angle.
    EXPECT_NEAR(Util::CalAng({0, 0, 0}, {-10, 1, 0}, -1), -5.7105932f, 1e-4f);
    // The raw angle would be about 84 degrees; the elevation stops at 30.
    EXPECT_EQ(Util::CalAng({0, 0, 0}, {10, 100, 0}, 1), 30.0f);
    // A facing of 0 gives 0, wherever the target is.
    EXPECT_EQ(Util::CalAng({0, 0, 0}, {10, 1, 0}, 0), 0.0f);
}

TEST(Util, FixedAnswersAndHelpers) {
    EXPECT_TRUE(Util::GetStarInSave(3).is_null());
    EXPECT_EQ(Util::GetAverageLevel(), 0);
    EXPECT_EQ(Util::Md5Sum("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // The time scale is shared by the whole process, so it is read here and put back after the
    // check.
    float scale = engine::Time::timeScale();
    engine::Time::timeScale(2.0f);
    EXPECT_EQ(Util::GetGunFireInterval(), 0.75f);
    engine::Time::timeScale(scale);

    engine::World world;
    auto* o = world.CreateObject("gun");
    o->transform()->localPosition({5, 6, 7});
    // Only the local x is set to 0; y and z keep their values.
    Util::Center(o->transform());
    EXPECT_EQ(o->transform()->localPosition(), Vector3(0, 6, 7));
}

TEST(Util, ConvertOldColor) {
    LogCapture log;
    // Each component becomes two hex digits, with the fraction cut off: 0.5 is 127.5 and gives 7F.
    // A fourth component adds alpha digits. A colour is closed with [-] before the next one and at
    // the end of the text, and a tag with only two components stays as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"plain text", "plain text"},
        {"Hi RGBA(1,0,0) there", "Hi [FF0000] there[-]"},
        {"RGBA(0.5,1,0,1)a RGBA(0,0,1)b", "[7FFF00FF]a [-][0000FF]b[-]"},
        {"RGBA(2,0,0)", "[1FE0000][-]"},
        {"RGBA(1,0)", "RGBA(1,0)"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(Util::ConvertOldColor(in), out) << in;
    // The number of tags found is logged for each text, and just one text in the table has two.
    EXPECT_EQ(log.Count(engine::LogKind::Info, "count=2"), 1);
}

TEST(Util, GetRealNamesDrawsDifferentNamesPerGroup) {
    // A fixed seed makes the draws the same on each run.
    engine::Random::InitState(7);
    LogCapture log;
    const std::vector<std::vector<std::string>> groups{{"a", "b", "c"}, {"x", "y"}};
    for (int round = 0; round < 50; ++round) {
        // The counts go with the groups by position, and the result keeps that order: three names
        // from the first group, then one from the second.
        auto names = Util::GetRealNames(groups, {3, 1});
        ASSERT_EQ(names.size(), 4u);
        // Three different names out of three must be the whole group, so the set has one possible
        // value while the order may vary.
        EXPECT_EQ(std::set<std::string>(names.begin(), names.begin() + 3),
                  (std::set<std::string>{"a", "b", "c"}));
        EXPECT_TRUE(names[3] == "x" || names[3] == "y");
    }
    EXPECT_EQ(log.Count(engine::LogKind::Info, "i:1    "), 50);
    // Asking a group for more different names than it holds could never finish.
    EXPECT_THROW(Util::GetRealNames(groups, {4, 0}), KV::ArgumentError);
    // More counts than groups, or a negative count, is refused like a count that is too large.
    EXPECT_THROW(Util::GetRealNames(groups, {1, 1, 1}), KV::ArgumentError);
    EXPECT_THROW(Util::GetRealNames(groups, {-1, 0}), KV::ArgumentError);
}

TEST(RandomUtils, WithoutRepetitionEveryPairOccursAndCountIsCapped) {
    engine::Random::InitState(11);
    LogCapture log;
    const std::vector<std::string> items{"A", "B", "C"};
    const std::vector<float> weights{1, 1, 1};
    // The inner set forgets the order of a draw, so A,B and B,A are one pair, and three items give
    // three pairs.
    std::set<std::set<std::string>> pairs;
    for (int i = 0; i < 300; ++i) {
        auto picked = RandomUtils::RandomChoose(items, weights, 2, false);
        ASSERT_EQ(picked.size(), 2u);
        EXPECT_NE(picked[0], picked[1]);
        pairs.insert({picked[0], picked[1]});
    }
    EXPECT_EQ(pairs.size(), 3u);
    // Five different items cannot come from three, so the call warns and draws each of the three.
    auto all = RandomUtils::RandomChoose(items, weights, 5, false);
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), 3u);
    EXPECT_EQ(log.Count(engine::LogKind::Warning, "chooseCnt is too big!"), 1);
}

TEST(RandomUtils, BadArgumentsGiveAnEmptyResult) {
    LogCapture log;
    // Both an empty list and a list with fewer weights than items are refused with the same error.
    EXPECT_TRUE(RandomUtils::RandomChoose(std::vector<int>{}, {}, 1, true).empty());
    EXPECT_TRUE(RandomUtils::RandomChoose(std::vector<int>{1, 2}, {1.0f}, 1, true).empty());
    EXPECT_EQ(log.Count(engine::LogKind::Error, "invalid args!"), 2);
}

TEST(RandomUtils, WeightsDecideAndEveryDrawPicks) {
    engine::Random::InitState(3);
    std::map<int, int> tally;
    for (int i = 0; i < 20000; ++i)
        for (int v : RandomUtils::RandomChoose(std::vector<int>{0, 1, 2}, {1.0f, 0.0f, 3.0f}, 1, true))
            ++tally[v];
    // Item 1 is left out of this sum on purpose: reading tally[1] would insert it and make the
    // count check below fail.
    EXPECT_EQ(tally[0] + tally[2], 20000);
    EXPECT_EQ(tally.count(1), 0u);
    // Weight 3 out of 4 should give a share of 0.75. Over 20000 draws the standard deviation is
    // about 0.003, so 0.02 leaves ample room.
    EXPECT_NEAR(tally[2] / 20000.0, 0.75, 0.02);
    // A single item carrying all the weight is picked every time, including a draw at the very top.
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(RandomUtils::RandomChoose(std::vector<int>{5, 6}, {0.0f, 1e-30f}, 3, true).size(), 3u);
    // With repetition the same item may come again.
    EXPECT_EQ(RandomUtils::RandomChoose(std::vector<int>{9}, {1.0f}, 4, true),
              (std::vector<int>{9, 9, 9, 9}));
}

TEST(RandomUtils, SelfCheckPasses) {
    LogCapture log;
    // The self-check reports only through the log, so the test has to count its messages: five
    // passes and no error.
    RandomUtils::UnitTest_RandomChoose();
    EXPECT_EQ(log.Count(engine::LogKind::Warning, "pass Test"), 5);
    EXPECT_EQ(log.Count(engine::LogKind::Error, "Test Error"), 0);
}

TEST(MathUtil, PruneAndArcs) {
    // 360 is left as it is, while other full turns such as 720 and -360 come out as 0.
    const std::pair<float, float> prune[] = {{-30, 330}, {370, 10}, {360, 360}, {720, 0},
                                             {-360, 0},  {-720, 0}, {0, 0},     {45, 45}};
    for (auto [in, out] : prune) EXPECT_EQ(MathUtil::PruneAngleTo_0_360(in), out) << in;
    // The arc runs upwards from the first bound to the second, so 350 to 20 crosses 0 and is 30
    // degrees long.
    EXPECT_TRUE(MathUtil::IsAngleBetween(10, 350, 20));
    EXPECT_FALSE(MathUtil::IsAngleBetween(180, 350, 20));
    // The ends belong to the arc, and 360 counts as 0, which lies between 350 and 20.
    EXPECT_TRUE(MathUtil::IsAngleBetween(20, 10, 20));
    EXPECT_TRUE(MathUtil::IsAngleBetween(360, 350, 20));
    EXPECT_EQ(MathUtil::CalcIncludedAngle(10, 30), 20.0f);
    // Measured upwards from the first angle to the second: 10 degrees to reach 360, then 20 more.
    EXPECT_EQ(MathUtil::CalcIncludedAngle(350, 20), 30.0f);
    // The result is the shorter way round to 0, without a sign.
    EXPECT_EQ(MathUtil::CalcClosedAn0_180(-30), 30.0f);
    EXPECT_EQ(MathUtil::CalcClosedAn0_180(180), 180.0f);
}

TEST(MathUtil, ClampAngleGoesToTheNearerEnd) {
    struct Case {
        float a, from, to, expected;
    };
    // The input is first brought into 0 to 360, so -10 is 350, which is 40 away from 30 but 100
    // from 90 and goes to 30. The side changes in the middle of the outer arc: for 30 to 90 that
    // arc runs from 90 to 390, with its middle at 240. An angle already on the arc comes back in
    // its normalised form, as -5 becomes 355.
    const Case cases[] = {
        {50, 30, 90, 50},   // on the arc
        {100, 30, 90, 90},  // just past the end
        {230, 30, 90, 90},  // nearer the end until the far midpoint at 240
        {250, 30, 90, 30},   {-10, 30, 90, 30},  {10, 350, 20, 10},  // arc across 0
        {100, 350, 20, 20},                                          // the far midpoint is 185
        {200, 350, 20, 350}, {-5, 350, 20, 355},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MathUtil::ClampAngle(c.a, c.from, c.to), c.expected) << c.a << " " << c.from << " " << c.to;
}

TEST(MathUtil, Rotations) {
    // Clockwise turns (x, y) into (y, -x), and the other way gives (-y, x); the length stays the
    // same.
    EXPECT_EQ(MathUtil::GetVerticalVec({1, 2}, true), Vector2(2, -1));
    EXPECT_EQ(MathUtil::GetVerticalVec({1, 2}, false), Vector2(-2, 1));
    // This overload returns a Vector3 with z at 0, while the one taking two floats below returns a
    // Vector2.
    Vector3 r = MathUtil::RotateVector2(Vector2{1, 0}, 90);
    EXPECT_NEAR(r.x, 0, 1e-6f);
    EXPECT_NEAR(r.y, 1, 1e-6f);
    EXPECT_EQ(r.z, 0.0f);
    Vector2 r2 = MathUtil::RotateVector2(0, 2, 90);
    EXPECT_NEAR(r2.x, -2, 1e-6f);
    EXPECT_NEAR(r2.y, 0, 1e-6f);
    // Right-handed about z matches the 2D rotation; about x turns y into z.
    Vector3 p = MathUtil::RotateVector3({1, 2, 3}, {0, 0, 1}, 90);
    EXPECT_NEAR(p.x, -2, 1e-5f);
    EXPECT_NEAR(p.y, 1, 1e-5f);
    EXPECT_NEAR(p.z, 3, 1e-5f);
    Vector3 q = MathUtil::RotateVector3({0, 1, 0}, {1, 0, 0}, 90);
    EXPECT_NEAR(q.y, 0, 1e-6f);
    EXPECT_NEAR(q.z, 1, 1e-6f);
}

TEST(MathUtil, AngleArithmeticCanBePatchedByScripts) {
    engine::LuaHost::Instance().Run(
        R"(patch.set("MathUtil", "CalcClosedAn0_180", function(a) return a * 2 end))", "patch");
    // The script's body doubles its input and fully replaces the native calculation, which would
    // give 100.
    EXPECT_EQ(MathUtil::CalcClosedAn0_180(100), 200.0f);
    EXPECT_EQ(MathUtil::ClampAngle(50, 30, 90), 50.0f);  // other methods keep their bodies
    // Destroying the host drops its patches. The native body is back below: 360 minus 200 is 160.
    engine::LuaHost::Destroy();
    EXPECT_EQ(MathUtil::CalcClosedAn0_180(200), 160.0f);
}

TEST(MathUtil, VectorMethodsCanBePatchedByScripts) {
    auto& host = engine::LuaHost::Instance();
    // Vectors reach the script as tables with named fields and are built again from the table it
    // returns. Since one patch serves both overloads of RotateVector2, the script tells them apart
    // by the type of the first argument.
    host.Run(R"(
      patch.set("MathUtil", "GetVerticalVec", function(v, clockwise)
        return {x = v.y * 10, y = clockwise and 1 or 0}
      end)
      -- Both overloads share the slot.
      patch.set("MathUtil", "RotateVector2", function(a, b, c)
        if type(a) == "table" then return {x = a.x + b, y = a.y, z = 7} end
        return {x = a + b + c, y = 0}
      end)
      patch.set("MathUtil", "RotateVector3", function(p, n, angle) return {x = p.z, y = n.x, z = angle} end)
    )",
             "patch");
    // 2 times 10 gives x, and the clockwise flag, which arrives as a boolean, selects 1 for y.
    EXPECT_EQ(MathUtil::GetVerticalVec({1, 2}, true), Vector2(20, 1));
    // The first argument is a table here, so x is 1 + 3, y is kept and z is 7. The call with three
    // numbers below returns their sum, 6, as x.
    EXPECT_EQ(MathUtil::RotateVector2(Vector2{1, 2}, 3), Vector3(4, 2, 7));
    EXPECT_EQ(MathUtil::RotateVector2(1, 2, 3), Vector2(6, 0));
    // Each result field comes from another argument, z of the point, x of the axis and the angle,
    // which shows that the three arrive in order.
    EXPECT_EQ(MathUtil::RotateVector3({1, 2, 3}, {4, 5, 6}, 90), Vector3(3, 4, 90));
    // This replaces the earlier patch on the same method. A missing field raises a script error
    // and is not taken as 0.
    host.Run(R"(patch.set("MathUtil", "RotateVector3", function() return {x = 1} end))", "patch");
    EXPECT_THROW(MathUtil::RotateVector3({}, {}, 0), engine::ScriptError) << "a vector needs all its fields";
    engine::LuaHost::Destroy();
    EXPECT_EQ(MathUtil::GetVerticalVec({1, 2}, true), Vector2(2, -1));
}

TEST(EasingCurvesUtil, CurvesMeetTheirEndsAndKnownPoints) {
    using E = EasingCurvesUtil::EaseType;
    // Every curve starts at start and ends at end.
    for (int t = 0; t <= 32; ++t) {
        // The loop goes through the curve types by number, so a curve added after 32 needs a
        // higher limit here.
        auto type = static_cast<E>(t);
        EXPECT_NEAR(EasingCurvesUtil::Easing(2, 12, 0, type), 2, 1e-4f) << t;
        EXPECT_NEAR(EasingCurvesUtil::Easing(2, 12, 1, type), 12, 1e-4f) << t;
    }
    struct Case {
        E type;
        float value, expected;
    };
    // With a range of 0 to 10, each expected value is ten times the curve's own value: easeInQuad
    // at 0.5 is 0.25 and gives 2.5, easeOutExpo is 1 - 2^-5 and gives 9.6875. Linear and spring
    // clamp progress above 1, but easeInQuad does not, so 2 gives 40. An unknown type behaves as
    // linear.
    const Case cases[] = {
        {E::easeInQuad, 0.5f, 2.5f},
        {E::easeOutQuad, 0.5f, 7.5f},
        {E::easeInOutQuad, 0.25f, 1.25f},
        {E::easeInCubic, 0.5f, 1.25f},
        {E::easeOutCubic, 0.5f, 8.75f},
        {E::easeInOutCubic, 0.75f, 9.375f},
        {E::easeInSine, 1.0f / 3, 1.339746f},
        {E::easeOutBounce, 0.5f, 7.65625f},
        {E::easeInBounce, 0.5f, 2.34375f},
        {E::easeInOutBounce, 0.5f, 5.0f},
        {E::easeInBack, 0.5f, -0.876975f},
        {E::easeOutBack, 0.5f, 10.876975f},
        {E::easeInOutQuint, 0.5f, 5.0f},
        {E::easeInOutExpo, 0.5f, 5.0f},
        {E::easeOutExpo, 0.5f, 9.6875f},
        {E::linear, 2.0f, 10.0f},
        {E::linear, -1.0f, 0.0f},
        {E::punch, 0.5f, 5.0f},
        {static_cast<E>(99), 0.3f, 3.0f},
        {E::spring, 2.0f, 10.0f},
        {E::easeInQuad, 2.0f, 40.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(EasingCurvesUtil::Easing(0, 10, c.value, c.type), c.expected, 1e-4f)
            << static_cast<int>(c.type) << " at " << c.value;
    // Spring overshoots on the way; elastic curves swing past their ends.
    EXPECT_GT(EasingCurvesUtil::Easing(0, 10, 0.5f, E::spring), 10.0f);
    // These two points are chosen where each elastic curve is outside the range, below the start
    // for easeIn and above the end for easeOut.
    EXPECT_LT(EasingCurvesUtil::Easing(0, 10, 0.9f, E::easeInElastic), 0.0f);
    EXPECT_GT(EasingCurvesUtil::Easing(0, 10, 0.1f, E::easeOutElastic), 10.0f);
}

// These helpers write through the game's logging front: with the level at ERROR only their error
// lines are left.
TEST(GameLogFront, HelpersFollowTheGameLogLevel) {
    LogCapture log;
    // The level is shared by the whole process, so it goes back to ALL after the calls, or later
    // tests would miss the information and warnings they count.
    MyDebug::Debug::logLevel(MyDebug::LogLevel::ERROR);
    // The calls below are picked by the kind of message they cause. Four of them log an error, and
    // their order here is the order expected at the end.
    Util::GetRealNames({{"a"}}, {1});                                                       // information
    Util::ConvertOldColor("RGBA(1,0,0)");                                                   // information
    RandomUtils::RandomChoose<int>({1}, {1.0f}, 3, false);                                  // warning
    RandomUtils::RandomChoose<int>({}, {}, 1, false);                                       // error
    CSVParse::ArrayToDictionary(CSVParse::SplitCsvGrid("Key,en\nhi,a\nhi,b"));              // warning
    CSVParse::ArrayToDictionary(CSVParse::SplitCsvGrid("Key,en,en\nhi,a,b"));               // error
    DataUtil::ParseVector2("x");                                                            // error
    TextFileHelper::ReadTextFromFileIgnoreSuffix(std::string(SK_SOURCE_DIR) + "/no-such");  // both
    MyDebug::Debug::logLevel(MyDebug::LogLevel::ALL);

    std::vector<std::string> errors;
    for (const auto& e : log.entries) {
        // A message of a lower kind that got past the level fails here and shows its text.
        EXPECT_EQ(e.kind, engine::LogKind::Error) << e.message;
        errors.push_back(e.message);
    }
    // Comparing the whole list checks both sides: no error was filtered out, and none was added or
    // moved.
    EXPECT_EQ(errors,
              (std::vector<std::string>{"invalid args!", "Double Language [en]", "ParseVector2 error :x",
                                        "ReadTextToFile ERROR:" + std::string(SK_SOURCE_DIR) + "/no-such"}));
}

}  // namespace
