/*
 * Runs the engine's executable as a child process through the shell, has it write a PNG and judges
 * the pixels read back from that file. Headless() is the shared path: ShotCommand builds the
 * command line, std::system runs it and LoadPicture reads the result. One test checks fixed points
 * and a count of warm pixels, then that a second run gives equal bytes. The other takes the
 * headless picture as the reference for a shot made under xvfb. Both rest on the command's fixed
 * scene, frame count and seed.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/Picture.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

using test_support::LoadPicture;
using test_support::Picture;

// Single quotes keep spaces and $ in a path literal for the shell. The text itself must hold no
// single quote, since that would end the quoting.
std::string Quote(const std::string& s) {
    return "'" + s + "'";
}

// The art's test scene after 30 frames, seed 1.
std::string ShotCommand(const std::string& prefix, const fs::path& png, const fs::path& user,
                        const char* mode) {
    // The prefix goes in unquoted, as it carries environment settings and wrapper commands, and it
    // must end in a space. The order of the redirections matters: stderr follows stdout into
    // out.txt only because 2>&1 comes last.
    return prefix + Quote(SK_SKIRMISH) + " " + mode + " --scene RenderTest --frames 30 --seed 1 --content " +
           Quote(SK_SOURCE_DIR "/content") + " --user-dir " + Quote(user.string()) + " --screenshot " +
           Quote(png.string()) + " >" + Quote((user / "out.txt").string()) + " 2>&1";
}

class ScreenshotTest : public ::testing::Test {
protected:
    Picture Headless(const std::string& name) {
        const fs::path png = dir / name;
        // With the driver setting removed and both display variables empty, a desktop session
        // around the test cannot influence the headless run.
        const std::string cmd =
            ShotCommand("env -u SDL_VIDEODRIVER DISPLAY= WAYLAND_DISPLAY= ", png, dir.path(), "--headless");
        // ASSERT_EQ cannot be used in a function that returns a value, so a failed run still goes
        // on to LoadPicture; callers stop at their own ok() check.
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return LoadPicture(png);
    }
    test_support::TempDir dir;
};

TEST_F(ScreenshotTest, HeadlessShotShowsTheArtAndIsTheSameEveryRun) {
    const Picture a = Headless("a.png");
    ASSERT_TRUE(a.ok());
    ASSERT_EQ(a.w, 1280);
    ASSERT_EQ(a.h, 720);
    struct Probe {
        const char* what;
        int x, y;
        std::array<int, 3> rgb;
    };
    // Each point lies inside one flat-coloured piece of the scene. A channel may be off by 3, so
    // the top sky's red of 64 passes from 61 to 67.
    const Probe probes[] = {
        {"sky, top", 640, 10, {64, 127, 208}},      {"sky, low", 640, 560, {179, 210, 244}},
        {"grass", 640, 600, {95, 155, 58}},         {"earth", 640, 690, {138, 106, 63}},
        {"tower wall", 102, 540, {156, 151, 138}},  {"tower door", 100, 590, {74, 51, 34}},
        {"tank hull", 300, 572, {107, 123, 58}},    {"tank track", 290, 590, {43, 43, 43}},
        {"soldier body", 597, 540, {85, 107, 47}},  {"plane body", 940, 175, {176, 64, 64}},
        {"missile body", 450, 40, {216, 216, 208}},
    };
    for (const Probe& p : probes) {
        const auto got = a.Rgb(p.x, p.y);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[static_cast<size_t>(c)], p.rgb[static_cast<size_t>(c)], 3)
                << p.what << ": " << got[0] << ", " << got[1] << ", " << got[2];
    }
    // The burst's particles are somewhere round their emitter: warm pixels right of the soldiers.
    int warm = 0;
    // The area holds 260 x 220 = 57200 pixels. Low sky (179, 210, 244) and grass (95, 155, 58)
    // fail the red test, so the background adds nothing to the count.
    for (int y = 420; y < 640; ++y)
        for (int x = 860; x < 1120; ++x) {
            const auto px = a.Rgb(x, y);
            warm += px[0] > 200 && px[2] < 150;
        }
    EXPECT_GT(warm, 200);

    const Picture b = Headless("b.png");
    ASSERT_TRUE(b.ok());
    EXPECT_TRUE(a.rgba == b.rgba) << "two runs with the same seed drew different pictures";
}

TEST_F(ScreenshotTest, WindowOnAVirtualDisplayShowsTheSamePicture) {
    // A missing xvfb-run fails the test instead of skipping it, so the windowed path cannot go
    // untested unnoticed.
    ASSERT_EQ(std::system("command -v xvfb-run >/dev/null 2>&1"), 0)
        << "xvfb-run is missing (scripts/deps.sh installs xvfb)";
    const Picture offscreen = Headless("offscreen.png");
    ASSERT_TRUE(offscreen.ok());
    // The real windowed driver through SDL's X11 video driver; the shot is read from the window. The X11,
    // D-Bus and GL libraries keep allocations for the life of the process: under the sanitizers leak
    // checks stay with our own code (the headless runs keep them).
    const fs::path png = dir / "window.png";
    // The -a option picks a free display number, which lets runs go side by side. The double
    // quotes let the shell expand ASAN_OPTIONS, so options already set are kept and the leak
    // setting is added behind them.
    const std::string cmd = ShotCommand(
        "xvfb-run -a -s '-screen 0 1280x720x24' env SDL_VIDEODRIVER=x11 "
        "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" ",
        png, dir.path(), "");
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const Picture window = LoadPicture(png);
    ASSERT_TRUE(window.ok());
    // The sizes must agree before the loop below, which uses one index for both pixel buffers.
    ASSERT_EQ(window.w, offscreen.w);
    ASSERT_EQ(window.h, offscreen.h);
    // The accelerated path may round blends and edges its own way: small differences only.
    size_t far = 0;
    double total = 0;
    // A pixel counts by its worst channel, with alpha left out. Differences of 10, 60 and 5 give
    // 60, which is added to the total and makes the pixel a far one.
    for (size_t i = 0; i < window.rgba.size(); i += 4) {
        int worst = 0;
        for (size_t c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(window.rgba[i + c] - offscreen.rgba[i + c]));
        total += worst;
        far += worst > 48;
    }
    const double pixels = static_cast<double>(window.rgba.size() / 4);
    // At 1280 x 720 there are 921600 pixels, so fewer than 9216 may be far off. The mean catches
    // the opposite case, a slight shift over the whole picture.
    EXPECT_LT(far / pixels, 0.01) << far << " pixels differ much";
    EXPECT_LT(total / pixels, 2.0) << "mean difference";
    std::printf("window vs offscreen: %.4f%% of pixels differ by more than 48, mean difference %.3f\n",
                100.0 * far / pixels, total / pixels);
}

}  // namespace
