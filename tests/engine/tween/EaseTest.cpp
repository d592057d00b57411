/*
 * Checks engine::Evaluate for each listed ease at 0, 0.5 and 1 and beyond both ends. The ends are
 * compared exactly, the midpoint within 1e-5.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

namespace {

using engine::Ease;

TEST(Ease, EachEaseStartsAtZeroEndsAtOneAndPassesItsHalfwayValue) {
    struct Case {
        Ease ease;
        float half;
    };
    // An In ease and its Out partner mirror each other, so their halves add up to 1, as 0.25 and
    // 0.75 do. Back and Elastic leave the range 0..1 on purpose.
    const Case cases[] = {
        {Ease::Linear, 0.5f},       {Ease::InSine, 0.2928932f},    {Ease::OutSine, 0.7071068f},
        {Ease::InOutSine, 0.5f},    {Ease::InQuad, 0.25f},         {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},    {Ease::InCubic, 0.125f},       {Ease::OutCubic, 0.875f},
        {Ease::InOutCubic, 0.5f},   {Ease::InQuart, 0.0625f},      {Ease::OutQuart, 0.9375f},
        {Ease::InOutQuart, 0.5f},   {Ease::InQuint, 0.03125f},     {Ease::OutQuint, 0.96875f},
        {Ease::InOutQuint, 0.5f},   {Ease::InExpo, 0.03125f},      {Ease::OutExpo, 0.96875f},
        {Ease::InOutExpo, 0.5f},    {Ease::InBack, -0.0876975f},   {Ease::OutBack, 1.0876975f},
        {Ease::InOutBack, 0.5f},    {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f},
        {Ease::InOutElastic, 0.5f}, {Ease::InBounce, 0.234375f},   {Ease::OutBounce, 0.765625f},
        {Ease::InOutBounce, 0.5f},
    };
    for (const Case& c : cases) {
        const int i = static_cast<int>(c.ease);
        // A plain 2^(10(t - 1)) gives InExpo's 0.03125 at half but about 0.001 at 0, which would
        // fail here.
        EXPECT_EQ(engine::Evaluate(c.ease, 0.0f), 0.0f) << i;
        EXPECT_EQ(engine::Evaluate(c.ease, 1.0f), 1.0f) << i;
        EXPECT_NEAR(engine::Evaluate(c.ease, 0.5f), c.half, 1e-5f) << i;
        // Outside 0..1 the ends hold.
        EXPECT_EQ(engine::Evaluate(c.ease, -1.0f), 0.0f) << i;
        EXPECT_EQ(engine::Evaluate(c.ease, 2.0f), 1.0f) << i;
    }
}

}  // namespace
