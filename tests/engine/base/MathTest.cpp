/*
 * Pins down the numeric conventions of the engine's maths types: rotation order and Euler ranges,
 * vector edge cases, scalar rounding and wrapping, colour bytes and rectangle edges. Many tests
 * walk a table of inputs and expected results. Rotations are mostly compared with a tolerance or
 * as whole rotations, since different angles can describe the same one, while exact equality marks
 * results that must carry no float noise. The printers below make failures and traces show
 * components.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/base/Math.h"

namespace engine {
// These printers sit in namespace engine because GoogleTest finds PrintTo by argument-dependent
// lookup, in the namespace of the argument's type.
void PrintTo(Vector3 v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
void PrintTo(Quaternion q, std::ostream* os) {
    *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
}  // namespace engine

using namespace engine;

namespace {

// Compares plain numbers, axis by axis, without wrapping: 359.9999 and 0 count as far apart even
// when they are angles.
void expectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol) << "x";
    EXPECT_NEAR(a.y, b.y, tol) << "y";
    EXPECT_NEAR(a.z, b.z, tol) << "z";
}

TEST(Euler, ReadsBackInZeroTo360) {
    struct Case {
        Vector3 in, out;
    };
    // Expected angles are the inputs brought into [0, 360): -90 + 360 = 270 and 370 - 360 = 10.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{0, 0, -90}, {0, 0, 270}},
        {{0, 0, 360}, {0, 0, 0}},
        {{360, 360, 360}, {0, 0, 0}},
        {{0, 720, 0}, {0, 0, 0}},
        {{0, -360, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{45, 370, 0}, {45, 10, 0}},
        {{0, 0, 180}, {0, 0, 180}},
        {{80, 100, 200}, {80, 100, 200}},
        // Past the pole the same rotation is read as x in [0,90], y and z flipped by 180.
        {{100, 0, 0}, {80, 180, 180}},
    };
    for (const Case& c : cases) {
        // Failures inside expectNear report the helper's own line, so the trace is what identifies
        // the failing case.
        SCOPED_TRACE(testing::PrintToString(c.in));
        Vector3 e = Quaternion::Euler(c.in).EulerAngles();
        expectNear(e, c.out);
        // The tolerance above would accept -0.0005 for 0, so the half-open range is checked
        // separately.
        for (float a : {e.x, e.y, e.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
    }
    // A full turn reads exactly zero, not 360 or float noise.
    EXPECT_EQ(Quaternion::Euler(0, 0, 360).EulerAngles(), Vector3::Zero());
    EXPECT_EQ(Quaternion::Euler(0, -360, 0).EulerAngles(), Vector3::Zero());
}

TEST(Euler, GimbalPoleKeepsTheRotation) {
    // With x at 90 or -90, y and z turn about the same axis and many pairs give one rotation. The
    // test therefore compares rotations, not angles, and expects the reading that puts the whole
    // turn in y and leaves z exactly 0.
    for (Vector3 in : {Vector3(90, 30, 40), Vector3(-90, 30, 40), Vector3(90, 0, 0)}) {
        SCOPED_TRACE(testing::PrintToString(in));
        Quaternion q = Quaternion::Euler(in);
        Quaternion back = Quaternion::Euler(q.EulerAngles());
        EXPECT_LT(Quaternion::Angle(q, back), 0.05f);
        EXPECT_EQ(q.EulerAngles().z, 0.0f);
    }
}

TEST(Euler, AppliesZThenXThenY) {
    Quaternion q = Quaternion::Euler(30, 40, 50);
    // The rightmost factor acts first, so this product turns about z, then x, then y.
    Quaternion composed = Quaternion::AngleAxis(40, Vector3::Up()) *
                          Quaternion::AngleAxis(30, Vector3::Right()) *
                          Quaternion::AngleAxis(50, Vector3::Forward());
    EXPECT_TRUE(q == composed);
    // Composition applies the right operand first: z then x differs from x then z.
    Vector3 v(1, 0, 0);
    // The z turn takes (1, 0, 0) to (0, 1, 0), and the x turn takes that to (0, 0, 1).
    Quaternion zThenX = Quaternion::Euler(90, 0, 0) * Quaternion::Euler(0, 0, 90);
    expectNear(zThenX * v, Vector3(0, 0, 1));
    // The x turn leaves (1, 0, 0) where it is, as it lies on the axis, and the z turn then takes
    // it to (0, 1, 0).
    Quaternion xThenZ = Quaternion::Euler(0, 0, 90) * Quaternion::Euler(90, 0, 0);
    expectNear(xThenZ * v, Vector3(0, 1, 0));
}

TEST(QuaternionOps, RotateInverseAngleAndInterpolate) {
    Quaternion q = Quaternion::AngleAxis(90, Vector3::Forward());
    expectNear(q * Vector3::Right(), Vector3::Up());
    expectNear(q.Inverse() * (q * Vector3(1, 2, 3)), Vector3(1, 2, 3));
    EXPECT_TRUE(q * q.Inverse() == Quaternion::Identity());
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), q), 90.0f, 1e-3f);
    // q and -q are the same rotation: angle 0, and slerp takes the short way.
    Quaternion neg(-q.x, -q.y, -q.z, -q.w);
    EXPECT_EQ(Quaternion::Angle(q, neg), 0.0f);
    // Halfway along a 90 degree turn is 45 degrees.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Slerp(Quaternion::Identity(), q, 0.5f)),
                45.0f, 1e-2f);
    // A factor of 7 is clamped to 1, so the result stops at the full 90 degrees.
    EXPECT_NEAR(Quaternion::Slerp(Quaternion::Identity(), q, 7.0f).EulerAngles().z, 90.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Lerp(Quaternion::Identity(), q, 0.5f).EulerAngles().z, 45.0f, 1e-2f);
    // RotateTowards moves at most maxDegrees and lands exactly on the target.
    EXPECT_NEAR(
        Quaternion::Angle(Quaternion::Identity(), Quaternion::RotateTowards(Quaternion::Identity(), q, 30)),
        30.0f, 1e-2f);
    // Only 90 degrees remain, so a step of 200 must stop at q instead of passing it.
    EXPECT_TRUE(Quaternion::RotateTowards(Quaternion::Identity(), q, 200) == q);
    // A zero axis gives no direction to turn about, and the result is no rotation rather than NaN.
    EXPECT_TRUE(Quaternion::AngleAxis(30, Vector3::Zero()) == Quaternion::Identity());
    EXPECT_TRUE(Quaternion() == Quaternion::Identity());
}

TEST(Vectors, EdgeCases) {
    EXPECT_EQ(Vector2::Zero().Normalized(), Vector2::Zero());
    EXPECT_EQ(Vector3::Zero().Normalized(), Vector3::Zero());
    // A length of 1e-7 is treated as zero, so the result is the zero vector and not a unit vector
    // made from noise.
    EXPECT_EQ(Vector3(1e-7f, 0, 0).Normalized(), Vector3::Zero());
    EXPECT_NEAR(Vector3(3, 4, 0).Normalized().Magnitude(), 1.0f, 1e-6f);
    EXPECT_EQ(Vector2::Angle(Vector2::Zero(), Vector2::Up()), 0.0f);
    // For nearly opposite vectors, rounding can push a cosine just past -1, where acos gives NaN;
    // the result must still be 180.
    EXPECT_NEAR(Vector2::Angle(Vector2::Right(), Vector2(-1, -1e-8f)), 180.0f, 1e-3f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::Right(), Vector2::Down()), -90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::Right(), Vector2::Up()), 90.0f, 1e-4f);
    // The third argument is the axis that sets the sign. Right to Up is +90 about Forward, hence
    // -90 about Back.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Right(), Vector3::Up(), Vector3::Back()), -90.0f, 1e-4f);
    EXPECT_EQ(Vector2::Lerp(Vector2::Zero(), Vector2::One(), 2.0f), Vector2::One());
    EXPECT_EQ(Vector2::LerpUnclamped(Vector2::Zero(), Vector2::One(), 2.0f), Vector2(2, 2));
    EXPECT_EQ(Vector2::MoveTowards(Vector2::Zero(), Vector2(10, 0), 3), Vector2(3, 0));
    // The step of 3 is longer than the distance of 1, so the move ends on the target.
    EXPECT_EQ(Vector2::MoveTowards(Vector2::Zero(), Vector2(1, 0), 3), Vector2(1, 0));
    // Zero distance and zero step together must not lead to a division by zero.
    EXPECT_EQ(Vector3::MoveTowards(Vector3::One(), Vector3::One(), 0), Vector3::One());
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 10, 0), 2), Vector3(0, 2, 0));
    EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
    EXPECT_EQ(Vector3::Scale(Vector3(1, 2, 3), Vector3(2, 3, 4)), Vector3(2, 6, 12));
    // Mixing dimensions: z appears as 0 and is dropped going down.
    Vector3 v3 = Vector2(1, 2);
    EXPECT_EQ(v3, Vector3(1, 2, 0));
    Vector2 v2 = Vector3(1, 2, 3);
    EXPECT_EQ(v2, Vector2(1, 2));
    // Equality is exact: the two differ by about 1e-7, while neighbouring floats near 0.1 are
    // about 7.5e-9 apart.
    EXPECT_NE(Vector2(0.1f, 0), Vector2(0.1f + 1e-8f * 10, 0));
}

TEST(Mathf, SignAndApproximately) {
    // Zero counts as positive, and negative zero does too, so Sign does not return 0 for them.
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
    struct Case {
        float a, b;
        bool same;
    };
    // The tolerance grows with the values: a gap of 0.5 passes at 1e6, while 2e-6 already fails at
    // 1. Near zero just a minute gap is allowed, so 1e-44 passes and 1e-30 does not.
    const Case cases[] = {
        {1.0f, 1.0f + 5e-7f, true}, {1.0f, 1.0f + 2e-6f, false}, {1e6f, 1e6f + 0.5f, true},
        {1e6f, 1e6f + 2.0f, false}, {0.0f, 0.0f, true},          {0.0f, 1e-44f, true},
        {0.0f, 1e-30f, false},      {-1.0f, 1.0f, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

TEST(Mathf, RoundingAndSaturation) {
    struct Case {
        float in;
        int round, floor, ceil;
    };
    // Halves round to the even neighbour: 0.5 gives 0, 1.5 gives 2 and 2.5 gives 2. NaN becomes 0,
    // and values beyond int stop at its limits; 2147483648 is 2^31, one more than INT_MAX.
    const Case cases[] = {
        {0.5f, 0, 0, 1},
        {1.5f, 2, 1, 2},
        {2.5f, 2, 2, 3},
        {-0.5f, 0, -1, 0},
        {-1.5f, -2, -2, -1},
        {-2.5f, -2, -3, -2},
        {2.4999998f, 2, 2, 3},
        {NAN, 0, 0, 0},
        {1e20f, INT_MAX, INT_MAX, INT_MAX},
        {-1e20f, INT_MIN, INT_MIN, INT_MIN},
        {INFINITY, INT_MAX, INT_MAX, INT_MAX},
        {-INFINITY, INT_MIN, INT_MIN, INT_MIN},
        {2147483648.0f, INT_MAX, INT_MAX, INT_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.round) << c.in;
        EXPECT_EQ(Mathf::FloorToInt(c.in), c.floor) << c.in;
        EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceil) << c.in;
    }
    EXPECT_EQ(Mathf::Round(3.5f), 4.0f);
    // -2^31 is itself a valid int, so it converts exactly. The next line shows truncation toward
    // zero, not flooring.
    EXPECT_EQ(Mathf::SaturatingToInt(-2147483648.0), INT_MIN);
    EXPECT_EQ(Mathf::SaturatingToInt(-2.9), -2);
}

TEST(Mathf, WrapsAnglesAndInterpolates) {
    // Negative input wraps upward: -1 + 3 = 2.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1.0f, 3.0f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(7.0f, 3.0f), 1.0f);
    // The value climbs to 2 and comes back, so 3 reads as 1; the pattern repeats every 4, so 5
    // reads as 1 too.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(5.0f, 2.0f), 1.0f);
    // The short way round is taken: 10 - 350 = -340, and adding 360 gives 20.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f);
    // Half of the 20 degree difference is added to 350, and the result is left at 360 rather than
    // wrapped to 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    // An empty range has no width to divide by, and the result is 0.
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 2.0f, 3.0f), 0.0f);
    EXPECT_EQ(Mathf::Lerp(0.0f, 10.0f, -1.0f), 0.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(0.0f, 10.0f, -1.0f), -10.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, -10.0f, 4.0f), -4.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 1.0f, 4.0f), 1.0f);
}

TEST(Mathf, SmoothDampConvergesWithoutOvershoot) {
    float pos = 0.0f, vel = 0.0f, prev = 0.0f;
    for (int i = 0; i < 200; ++i) {
        // vel is updated by reference and must be passed back on each call. The 200 steps cover
        // about 3.3 seconds, far more than the smooth time of 0.3.
        pos = Mathf::SmoothDamp(pos, 10.0f, vel, 0.3f, 1.0f / 60.0f);
        ASSERT_LE(pos, 10.0f);
        ASSERT_GE(pos, prev);
        prev = pos;
    }
    EXPECT_NEAR(pos, 10.0f, 1e-3f);
    // The speed limit holds, and a zero step at the target keeps a finite velocity.
    float p = 0.0f, v = 0.0f;
    // In this longer form the speed limit of 5 comes before the time step.
    p = Mathf::SmoothDamp(p, 100.0f, v, 0.1f, 5.0f, 0.1f);
    EXPECT_LE(v, 5.0f + 1e-4f);
    float still = 0.0f;
    EXPECT_EQ(Mathf::SmoothDamp(3.0f, 3.0f, still, 0.3f, 0.0f), 3.0f);
    EXPECT_TRUE(std::isfinite(still));
}

TEST(Colors, BytesAndHex) {
    // Components are clamped, scaled by 255 and rounded: 0.5 gives 127.5 and so 128, 0.998 gives
    // 254.49 and so 254.
    EXPECT_EQ(Color32(Color(1.2f, -0.5f, 0.5f, 0.998f)), Color32(255, 0, 128, 254));
    EXPECT_EQ(Color32(Color(NAN, 0, 0, 1)), Color32(0, 0, 0, 255));
    Color c = Color::FromHex("#ff8000");
    EXPECT_EQ(Color32(c), Color32(255, 128, 0, 255));
    EXPECT_EQ(Color32(Color::FromHex("00FF0080")), Color32(0, 255, 0, 128));
    EXPECT_EQ(Color32(Color::FromHex("#102030")), Color32(16, 32, 48, 255));
    // The wrong lengths here include three, seven and ten digits. A failed TryParseHex leaves out
    // as it was, and FromHex throws for the same text.
    for (const char* bad : {"", "#", "#fff", "ff80zz", "#ff80001", "ff 800", "#ff8000ff00"}) {
        Color out = Color::Red();
        EXPECT_FALSE(Color::TryParseHex(bad, out)) << bad;
        EXPECT_EQ(out, Color::Red());
        EXPECT_THROW(Color::FromHex(bad), std::invalid_argument) << bad;
    }
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 2.0f), Color::White());
}

TEST(Rects, EdgesAndOverlap) {
    Rect r(0, 0, 10, 5);
    EXPECT_EQ(r.center(), Vector2(5, 2.5f));
    EXPECT_TRUE(r.Contains({0, 0}));
    // The far edges are excluded: x = 10 and y = 5 lie outside, while the corner (0, 0) is inside.
    EXPECT_FALSE(r.Contains({10, 2}));
    EXPECT_FALSE(r.Contains({2, 5}));
    EXPECT_TRUE(r.Overlaps(Rect(9, 4, 5, 5)));
    EXPECT_FALSE(r.Overlaps(Rect(10, 0, 5, 5)));  // touching edges only
}

}  // namespace
