#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "tests/support/Picture.h"
#include "tests/support/TestSupport.h"

namespace {

using test_support::ExpectColour;
using test_support::Picture;

// Pages on a 1280 x 720 screen: 1080 units high, the UI camera's origin at the centre.
int Px(float x) {
    return static_cast<int>(std::lround(640 + x * 2 / 3));
}
int Py(float y) {
    return static_cast<int>(std::lround(360 - y * 2 / 3));
}

Picture Shot(const test_support::TempDir& dir, const std::string& page, const std::string& args) {
    const auto png = dir / (page + ".png");
    const std::string cmd =
        std::string(SK_UISHOT) + " UIs/" + page + " " + png.string() + " " + args + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    Picture p = test_support::LoadPicture(png);
    EXPECT_EQ(p.w, 1280);
    EXPECT_EQ(p.h, 720);
    return p;
}

bool Light(const uint8_t* c) {
    return c[0] > 200 && c[1] > 200 && c[2] > 200;
}

// Two buttons at (-193, -213) and (193, -213): Cancel steps back, Ok goes on.
TEST(PageShots, TheDialogShowsItsTwoButtonsAndItsTexts) {
    test_support::TempDir dir;
    const Picture p = Shot(dir, "ConfirmPage",
                           "--sample tools/uishot/samples/ConfirmPage.json --model "
                           "tools/uishot/fixtures/ConfirmPage.json");
    ASSERT_TRUE(p.ok());
    const int left = Px(-193), right = Px(193), row = Py(-213);
    ExpectColour(p, left - 60, row - 12, 0x4a, 0x63, 0x84, "the secondary button on the left");
    ExpectColour(p, right - 60, row - 12, 0x3b, 0x9c, 0x5a, "the primary button on the right");
    ExpectColour(p, 640, row, 0x1c, 0x2a, 0x44, "the frame between them");
    EXPECT_GT(p.Count(left - 45, row - 12, left + 45, row + 12, Light), 60) << "Cancel";
    EXPECT_GT(p.Count(right - 45, row - 12, right + 45, row + 12, Light), 30) << "Ok";
    EXPECT_GT(p.Count(430, 175, 850, 200, Light), 300) << "the title";
    EXPECT_GT(p.Count(380, 248, 780, 272, Light), 300) << "the message";
}

// The toast opened through the page controller: at 1 s it has faded in and risen 60 units; at
// 5.5 s it has hidden itself.
TEST(PageShots, TheToastHasRisenAtOneSecondAndIsGoneAfterFive) {
    test_support::TempDir dir;
    const std::string sample = "--sample tools/uishot/samples/PromptMsgPage.json --time ";
    const Picture p = Shot(dir, "PromptMsgPage", sample + "1");
    ASSERT_TRUE(p.ok());
    // The default colour (250, 90, 50) at full alpha.
    auto ink = [](const uint8_t* c) { return c[0] > 200 && c[1] > 60 && c[1] < 130 && c[2] < 100; };
    const int risen = Py(60);
    EXPECT_GT(p.Count(320, risen - 16, 960, risen + 16, ink), 400) << "the text, risen";
    EXPECT_EQ(p.Count(320, Py(0) - 8, 960, Py(0) + 16, ink), 0) << "nothing left where it started";
    ExpectColour(p, Px(-450), risen, 0x07, 0x0d, 0x19, "the pill behind it");

    const Picture later = Shot(dir, "PromptMsgPage", sample + "5.5");
    ASSERT_TRUE(later.ok());
    auto drawn = [](const uint8_t* c) { return c[0] + c[1] + c[2] > 0; };
    EXPECT_EQ(later.Count(0, 0, 1279, 719, drawn), 0);
}

// Opening through the controller needs a page, a time the tool takes and a bag that is an object.
TEST(PageShots, OpeningForATimeFailsWithoutAPictureWhenItCannot) {
    test_support::TempDir dir;
    const auto png = dir / "none.png";
    std::ofstream(dir / "bag.json") << R"({"bag": [1, 2]})";
    const std::vector<std::string> bad = {
        "UIs/SamplePage --time 1",      "UIs/PromptMsgPage --time -1",
        "UIs/PromptMsgPage --time 601", "UIs/PromptMsgPage --time soon",
        "UIs/PromptMsgPage --time",     "UIs/PromptMsgPage --time 1 --sample " + (dir / "bag.json").string(),
    };
    for (const auto& args : bad) {
        const std::string cmd = std::string(SK_UISHOT) + " " + args + " " + png.string() + " >/dev/null 2>&1";
        EXPECT_NE(std::system(cmd.c_str()), 0) << args;
        EXPECT_FALSE(std::filesystem::exists(png)) << args;
    }
}

// The bubble opened at the screen centre with its first look turned to each side (the template's
// own record of that look, with the side changed): the panel stands on that side, its texts on it,
// and the tail between points at the spot.
TEST(PageShots, TheBubbleStandsOnEachSideWithItsTailTowardsTheSpot) {
    std::ifstream in("content/resources/UIs/GeneralMsgDialog.json");
    const engine::Json page = engine::Json::parse(in, nullptr, false);
    ASSERT_TRUE(page.is_object());
    engine::Json look;
    for (const auto& c : page["components"])
        if (c.value("type", "") == "GeneralMsgDialog") look = c["layoutData1"];
    ASSERT_TRUE(look.is_object());

    struct Case {
        const char* side;
        float ax, ay;  // a unit step from the spot towards the panel
    };
    const std::vector<Case> cases = {{"Left", -1, 0}, {"Right", 1, 0}, {"Top", 0, 1}, {"Bottom", 0, -1}};
    test_support::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        engine::Json l = look;
        l["direction"] = c.side;
        const engine::Json sample = {
            {"set", {{"", {{"GeneralMsgDialog", {{"layoutData1", l}}}}}}},
            {"bag", {{"title", "Sergeant"}, {"msg", "Drag a soldier onto the field"}}}};
        const auto file = dir / (std::string(c.side) + ".json");
        std::ofstream(file) << sample.dump();
        const Picture p = Shot(dir, "GeneralMsgDialog", "--sample " + file.string() + " --time 0.5");
        ASSERT_TRUE(p.ok());
        // A point `along` units towards the panel and `across` units to one side of that line.
        auto at = [&](float along, float across) {
            return std::pair{Px(c.ax * along - c.ay * across), Py(c.ay * along + c.ax * across)};
        };
        auto light = [&](float along, float across) {
            const auto [x, y] = at(along, across);
            return Light(p.At(x, y));
        };
        auto empty = [&](float along, float across) {
            const auto [x, y] = at(along, across);
            const uint8_t* k = p.At(x, y);
            return k[0] < 16 && k[1] < 16 && k[2] < 16;
        };
        // The panel (368 x 176) from 16 units off the spot; nothing on the other side.
        const float middle = c.ax != 0 ? 200 : 104;
        const auto [px, py] = at(middle, 0);
        ExpectColour(p, px, py, 0xf2, 0xf5, 0xfa, "the panel");
        EXPECT_TRUE(empty(-middle, 0)) << "the other side";
        // The tail (20 long, 32 wide at the panel) narrows towards the spot.
        for (float across : {-7.0f, 7.0f}) {
            EXPECT_TRUE(light(13, across)) << "the tail's wide end";
            EXPECT_TRUE(empty(3, across)) << "beside the tail's point";
        }
        EXPECT_TRUE(light(6, 0)) << "near the tail's point";
        EXPECT_TRUE(empty(-3, 0)) << "before the spot";
        // The title's dark ink on the panel (title 136 units over the panel's foot).
        const float titleAlong = c.ax != 0 ? 200 : (c.ay > 0 ? 152 : 56);
        const float titleY = c.ax != 0 ? 48 : 0;
        const int tx = Px(c.ax * titleAlong), ty = Py(c.ay * titleAlong + titleY);
        auto dark = [](const uint8_t* k) { return k[0] < 100 && k[2] > 50; };
        EXPECT_GT(p.Count(tx - 70, ty - 12, tx + 70, ty + 12, dark), 80) << "the title";
    }
}

}  // namespace
