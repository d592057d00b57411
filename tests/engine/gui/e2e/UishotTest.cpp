/*
 * Runs the built programs as separate processes and judges them by their exit status and the PNG
 * they leave. Each picture goes to a temporary directory and is then probed at fixed pixels for
 * flat colours and over rectangles for glyph pixels. Bad input must give a non-zero status and no
 * picture. The expected colours and places come from the page layouts, so a change there has to be
 * followed here.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/Picture.h"
#include "tests/support/TestSupport.h"

namespace {

using test_support::ExpectColour;
using test_support::LoadPicture;
using test_support::Picture;

// Returns the raw result of std::system, which is good for comparing with 0 but is not the exit
// code itself. The tool's output is discarded, so run the command by hand to see its message.
int Uishot(const std::string& args) {
    return std::system((std::string(SK_UISHOT) + " " + args + " >/dev/null 2>&1").c_str());
}

// The sample page on a 1280 x 720 screen (a virtual unit is 2/3 of a pixel around the centre).
TEST(Uishot, TheSamplePageShowsEachOfItsParts) {
    test_support::TempDir dir;
    const auto png = dir / "page.png";
    ASSERT_EQ(Uishot("UIs/SamplePage " + png.string()), 0);
    const Picture p = LoadPicture(png);
    ASSERT_EQ(p.w, 1280);
    ASSERT_EQ(p.h, 720);
    ExpectColour(p, 640, 400, 0x2a, 0x3d, 0x5e, "panel");
    ExpectColour(p, 520, 232, 0xe0, 0x3c, 0x3c, "first icon of the grid");
    ExpectColour(p, 760, 312, 0xa0, 0x3c, 0xe0, "last icon of the grid");
    ExpectColour(p, 500, 438, 0xff, 0x8c, 0x00, "progress filled");
    ExpectColour(p, 800, 438, 0x55, 0x55, 0x55, "progress left");
    ExpectColour(p, 570, 545, 0x3a, 0xa8, 0x6a, "button");
    // The title in three scripts: light glyph pixels over the Latin, Cyrillic and Chinese parts.
    auto light = [](const uint8_t* c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; };
    EXPECT_GT(p.Count(350, 120, 510, 165, light), 100) << "Latin";
    EXPECT_GT(p.Count(600, 120, 820, 165, light), 100) << "Cyrillic";
    EXPECT_GT(p.Count(855, 120, 930, 165, light), 100) << "Chinese";
    auto yellow = [](const uint8_t* c) { return c[0] > 200 && c[1] > 160 && c[2] < 80; };
    EXPECT_GT(p.Count(520, 120, 565, 165, yellow), 50) << "the colour markup";
    // The markup's yellow must end with its tag and not reach the Chinese part.
    EXPECT_EQ(p.Count(855, 120, 930, 165, yellow), 0);
}

// The page skeleton in the shared skin, its title filled in by its sample, on a 1280 x 720 screen.
TEST(Uishot, ThePageSkeletonWearsTheSkin) {
    test_support::TempDir dir;
    const auto png = dir / "pop.png";
    // SK_SAMPLES is joined by literal concatenation, so it has to be defined as a quoted string.
    ASSERT_EQ(Uishot("UIs/PopPage " + png.string() + " --sample " SK_SAMPLES "/PopPage.json"), 0);
    const Picture p = LoadPicture(png);
    ASSERT_EQ(p.w, 1280);
    ExpectColour(p, 250, 360, 0x1c, 0x2a, 0x44, "frame face");
    ExpectColour(p, 640, 500, 0x11, 0x1b, 0x2e, "content well");
    ExpectColour(p, 300, 147, 0x2d, 0x5a, 0x8c, "title plate");
    ExpectColour(p, 1006, 147, 0xd2, 0x41, 0x2f, "close button beside its cross");
    ExpectColour(p, 120, 360, 0, 0, 0, "nothing outside the frame");
    auto white = [](const uint8_t* c) { return c[0] > 230 && c[1] > 230 && c[2] > 230; };
    EXPECT_GT(p.Count(990, 140, 1004, 154, white), 20) << "the close cross";
    EXPECT_GT(p.Count(440, 130, 840, 165, white), 300) << "the sample's title";
    EXPECT_EQ(p.Count(120, 130, 300, 165, white), 0) << "title centred on its plate";
}

TEST(Uishot, ASampleThatDoesNotFitItsPageFailsWithoutAPicture) {
    test_support::TempDir dir;
    const auto png = dir / "none.png";
    const auto sample = [&](const std::string& name, const std::string& json) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the tool reads it.
        std::ofstream(dir / name) << json;
        return " --sample " + (dir / name).string();
    };
    // In turn: a child that does not exist, a component its object lacks, a value of the wrong
    // type, a negative time, cut-off JSON and a file that was never written.
    const std::vector<std::string> bad = {
        sample("object.json", R"({"set": {"NoSuchChild": {"UILabel": {"text": "x"}}}})"),
        sample("component.json", R"({"set": {"TitleBar/Title": {"UISprite": {"width": 8}}}})"),
        sample("field.json", R"({"set": {"TitleBar/Title": {"UILabel": {"fontSize": "big"}}}})"),
        sample("seconds.json", R"({"seconds": -1})"),
        sample("broken.json", "{"),
        " --sample " + (dir / "missing.json").string(),
    };
    for (const auto& args : bad) {
        EXPECT_NE(Uishot("UIs/PopPage " + png.string() + args), 0) << args;
        // The cases share one output path, so a picture left by one would fail the later ones too.
        EXPECT_FALSE(std::filesystem::exists(png)) << args;
    }
}

TEST(Uishot, ATemplateThatIsNotThereFailsWithoutAPicture) {
    test_support::TempDir dir;
    const auto png = dir / "none.png";
    EXPECT_NE(Uishot("UIs/NoSuchPage " + png.string()), 0);
    EXPECT_FALSE(std::filesystem::exists(png));
    EXPECT_NE(Uishot("UIs/SamplePage"), 0);  // no output named
}

TEST(Screenshot, TheUiIsDrawnOverTheWorld) {
    test_support::TempDir dir;
    const auto png = dir / "shot.png";
    // The user directory lies in the temporary one, which keeps this run's files apart from a real
    // user's.
    const std::string cmd = std::string(SK_SKIRMISH) + " --headless --scene UITest --user-dir " +
                            (dir / "user").string() + " --screenshot " + png.string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const Picture p = LoadPicture(png);
    ASSERT_EQ(p.w, 1280);
    ExpectColour(p, 100, 100, 0x3f, 0x7f, 0xd0, "the world camera's sky");
    ExpectColour(p, 240, 540, 0x4a, 0x33, 0x22, "the tower's door");
    ExpectColour(p, 560, 545, 0x3a, 0xa8, 0x6a, "the button on top");
    auto light = [](const uint8_t* c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; };
    EXPECT_GT(p.Count(585, 545, 645, 580, light), 50) << "the label's Chinese";
}

}  // namespace
