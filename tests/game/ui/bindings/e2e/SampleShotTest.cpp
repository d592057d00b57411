/*
 * Renders a sample page by running the screenshot tool with a JSON model, then checks the picture
 * against the values in that model. Solid areas are probed at single points, while text is judged
 * by counting pixels of its colour inside a rectangle. The coordinates fit one picture size, so
 * that is asserted first.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/Picture.h"
#include "tests/support/TestSupport.h"

namespace {

using test_support::ExpectColour;
using test_support::Picture;

// The sample page on a 1280 x 720 screen, bound to the fixture's model (a virtual unit is 2/3 of a
// pixel around the centre).
TEST(WidgetBindingSample, TheShotShowsWhatTheModelHolds) {
    test_support::TempDir dir;
    const auto png = dir / "sample.png";
    const std::string cmd = std::string(SK_UISHOT) + " UIs/WidgetBindingSample " + png.string() +
                            " --model tools/uishot/fixtures/WidgetBindingSample.json >/dev/null 2>&1";
    // The tool's output is discarded, so the exit status is what reports a failure. ASSERT stops
    // the test before it loads a picture that may not exist.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const Picture p = test_support::LoadPicture(png);
    ASSERT_EQ(p.w, 1280);
    ASSERT_EQ(p.h, 720);
    // Health 0.7 of 1: both fills end at 70 % of their 400-pixel bars.
    ExpectColour(p, 400, 272, 0xff, 0x8c, 0x00, "fill amount, filled part");
    // This probe lies 40 pixels right of the one before, with the fill's end between them, so an
    // end off by a tenth of the bar changes one of the two.
    ExpectColour(p, 440, 272, 0x55, 0x55, 0x55, "fill amount, the rest");
    ExpectColour(p, 1000, 272, 0xff, 0x8c, 0x00, "sliced width, filled part");
    ExpectColour(p, 1040, 272, 0x55, 0x55, 0x55, "sliced width, the rest");
    ExpectColour(p, 280, 352, 0xff, 0x8c, 0x00, "progress bar at 0.4");
    ExpectColour(p, 320, 352, 0x55, 0x55, 0x55, "progress bar beyond 0.4");
    ExpectColour(p, 1000, 352, 0x3a, 0xa8, 0x6a, "slider at 0.7");
    ExpectColour(p, 252, 459, 0xe0, 0xc8, 0x3c, "the sprite named by the model, scaled");
    ExpectColour(p, 446, 459, 0xe0, 0x3c, 0x3c, "the active sprite");
    ExpectColour(p, 178, 566, 0xff, 0x8c, 0x00, "bound colour");
    ExpectColour(p, 350, 566, 0x3a, 0xa8, 0x6a, "active colour");
    ExpectColour(p, 773, 659, 0xe0, 0xc8, 0x3c, "a shown group");
    ExpectColour(p, 507, 659, 0x2a, 0x3d, 0x5e, "a shown child under a hidden parent is not drawn");

    auto light = [](const uint8_t* c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; };
    EXPECT_GT(p.Count(450, 60, 830, 105, light), 400) << "the title";
    EXPECT_GT(p.Count(230, 165, 450, 200, light), 200) << "the time";
    auto gold = [](const uint8_t* c) { return c[0] > 200 && c[1] > 160 && c[2] < 120; };
    EXPECT_GT(p.Count(880, 165, 1000, 215, gold), 300) << "the rolling number";
}

}  // namespace
