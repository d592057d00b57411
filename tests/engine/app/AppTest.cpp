// The command line and the drivers, run in process.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/app/App.h"
#include "engine/base/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/storage/PreferenceStore.h"
#include "tests/engine/app/AppRunFixture.h"

using namespace engine;
using app_test::AppRun;
using app_test::Count;

// The short name, without the namespace, is the one Lua scripts pass to scene.GetComponent; the
// two fields are what they can then read and set.
SK_REGISTER_NAMED(app_test::AppProbe, "AppProbe") {
    t.Field("updates", &app_test::AppProbe::updates).Field("step", &app_test::AppProbe::step);
}

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Args(std::initializer_list<const char*> a) {
    // The iterators point at const char*, so the range constructor is picked and each literal
    // becomes its own string.
    return {a.begin(), a.end()};
}

TEST(CommandLine, ParsesEveryFlag) {
    auto o =
        ParseCommandLine(Args({"--headless", "--user-dir", "/tmp/u", "--content", "c", "--server",
                               "http://127.0.0.1:1", "--seed", "4294967295", "--frames", "300", "--scene",
                               "Level0", "--script", "s.lua", "--screenshot", "a.png", "--verbose"}));
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->userDir, "/tmp/u");
    EXPECT_EQ(o->contentDir, "c");
    EXPECT_EQ(o->server, "http://127.0.0.1:1");
    // The largest value 32 bits can hold has to come through whole; one more is refused in the
    // test below.
    EXPECT_EQ(o->seed, 4294967295u);
    EXPECT_EQ(o->frames, 300);
    EXPECT_EQ(o->scene, "Level0");
    EXPECT_EQ(o->script, "s.lua");
    EXPECT_EQ(o->screenshot, "a.png");
    EXPECT_FALSE(o->checkContent);
    EXPECT_TRUE(o->verbose);

    auto d = ParseCommandLine({});
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->headless);
    // -1 means no limit, which is not the same as --frames 0.
    EXPECT_EQ(d->frames, -1);
    EXPECT_FALSE(d->seed);
    EXPECT_EQ(d->contentDir, "content");
    EXPECT_FALSE(d->userDir.empty());
    EXPECT_TRUE(ParseCommandLine(Args({"--check-content"}))->checkContent);
}

TEST(CommandLine, RejectsBadInputWithAMessage) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The number cases pin strict parsing: a sign, a space on either side or trailing letters are
    // refused, where a lenient parser would read "12x" as 12 and " 3" as 3. 4294967296 is one past
    // 32 bits, and the long row of nines is past 64 bits as well. A flag standing where a value is
    // due, as in --user-dir --frames, counts as a missing value.
    const Case cases[] = {
        {Args({"--bogus"}), "unknown option '--bogus'"},
        {Args({"level0"}), "unknown option 'level0'"},
        {Args({"--frames"}), "--frames needs a value"},
        {Args({"--frames", "ten"}), "--frames expects a whole number"},
        {Args({"--frames", "-1"}), "--frames expects a whole number"},
        {Args({"--frames", "12x"}), "--frames expects a whole number"},
        {Args({"--frames", " 3"}), "--frames expects a whole number from 0 to"},
        {Args({"--frames", "+3"}), "--frames expects a whole number"},
        {Args({"--frames", "3 "}), "--frames expects a whole number"},
        {Args({"--seed", "-"}), "--seed expects a whole number"},
        {Args({"--seed", "4294967296"}), "--seed expects a whole number"},
        {Args({"--seed", "99999999999999999999999"}), "--seed expects a whole number"},
        {Args({"--headless", "--user-dir"}), "--user-dir needs a value"},
        {Args({"--user-dir", "--frames", "1"}), "--user-dir needs a value"},
        {Args({"--scene", ""}), "--scene needs a value, got an empty one"},
        {Args({"--script", ""}), "--script needs a value, got an empty one"},
        {Args({"--content", ""}), "--content needs a value, got an empty one"},
        {Args({"--frames", "0", "--screenshot", "a.png"}), "--screenshot needs at least one frame"},
    };
    for (const Case& c : cases) {
        try {
            ParseCommandLine(c.args);
            // Reached only when nothing was thrown. An exception of another type passes the catch
            // and fails the test by itself.
            ADD_FAILURE() << "accepted " << c.args[0];
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(CommandLine, HelpAndVersionPrintAndStop) {
    testing::internal::CaptureStdout();
    // An empty result, not an exception, tells the caller that there is nothing to run.
    EXPECT_FALSE(ParseCommandLine(Args({"--help"})));
    std::string help = testing::internal::GetCapturedStdout();
    for (const char* flag :
         {"--headless", "--user-dir", "--content", "--server", "--seed", "--frames", "--scene", "--script",
          "--screenshot", "--check-content", "--verbose", "--version"})
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
    testing::internal::CaptureStdout();
    // Parsing stops at --version, so the unknown flag after it is not reached; if it were, this
    // call would throw.
    EXPECT_FALSE(ParseCommandLine(Args({"--frames", "3", "--version", "--bogus"})));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("skirmish ") + SK_VERSION + "\n");
}

TEST(CommandLine, ScreenshotTakesOneFrameUnlessToldOtherwise) {
    struct Case {
        std::vector<std::string> args;
        int64_t frames;
    };
    // The single frame implied by --screenshot gives way to an explicit --frames and to a script.
    const Case cases[] = {
        {Args({"--screenshot", "a.png"}), 1},
        {Args({"--screenshot", "a.png", "--frames", "5"}), 5},
        {Args({"--screenshot", "a.png", "--script", "s.lua"}), -1},  // the script decides
        {Args({"--headless"}), -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseCommandLine(c.args)->frames, c.frames) << c.args.size();
}

TEST_F(AppRun, HeadlessRunsTheAskedFramesOnAVirtualClock) {
    Outcome o = Run({"--headless", "--frames", "300", "--seed", "7"});
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.frames, 300);
    // One number per frame shows that the scene was there from the first frame and that Update ran
    // once in each.
    EXPECT_EQ(o.draws.size(), 300u);
    // 300 frames / 30 = 10 seconds of game time, however long the run really takes.
    EXPECT_NEAR(o.gameTime, 10.0, 1e-9);  // exactly a thirtieth of a second per frame
    EXPECT_TRUE(fs::exists(dir_ / "skirmish.log"));
}

TEST_F(AppRun, SameSeedSameRun) {
    Outcome a = Run({"--headless", "--frames", "50", "--seed", "12345"});
    Outcome b = Run({"--headless", "--frames", "50", "--seed", "12345"});
    Outcome c = Run({"--headless", "--frames", "50", "--seed", "54321"});
    // Exact equality is meant: the same seed gives the same 50 numbers to the last bit. The third
    // run shows that the seed is used at all, since a fixed sequence would pass this line too.
    EXPECT_EQ(a.draws, b.draws);
    EXPECT_NE(a.draws, c.draws);
}

TEST_F(AppRun, QuitEndsTheLoopCleanly) {
    // There is no --frames here, so only the Quit made at the end of frame 5 can stop the loop.
    Outcome o = Run({"--headless"}, 5);
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.frames, 5);
}

TEST_F(AppRun, BadFlagsExitWithTwo) {
    Outcome o = Run({"--headless", "--bogus"});
    // 2 is kept for a bad command line; a run that fails later gives 1.
    EXPECT_EQ(o.code, 2);
    EXPECT_EQ(o.frames, 0);
    EXPECT_NE(o.err.find("unknown option '--bogus'"), std::string::npos) << o.err;
}

TEST_F(AppRun, FailingGameSetupIsReportedNotThrown) {
    AppSetup setup;
    setup.start = [](World&, const AppOptions&) { throw std::runtime_error("no content"); };
    // The fixture turns the console off. It is on here so that what the log prints to stderr can
    // be counted.
    Log::SetConsole(true);
    std::string err;
    int code = RunWith(setup, {"--headless", "--frames", "3"}, &err);
    EXPECT_EQ(code, 1);
    // Exactly one: the log and the error report must not both print the message.
    EXPECT_EQ(Count(err, "could not start: no content"), 1) << err;
    // Backtrace lines carry hexadecimal addresses, so "0x" is enough to spot one.
    EXPECT_EQ(err.find("0x"), std::string::npos) << "a backtrace on the console: " << err;
    // The log file has it as well.
    std::ifstream log(dir_ / "skirmish.log");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("could not start: no content"), std::string::npos) << text;
}

TEST_F(AppRun, ScreenshotWithoutADisplay) {
    // With no display named, the picture has to come from offscreen drawing.
    unsetenv("DISPLAY");
    fs::create_directories(dir_);
    fs::path png = dir_ / "shot.png";
    Outcome o = Run({"--headless", "--frames", "3", "--screenshot", png.string()});
    EXPECT_EQ(o.code, 0);
    std::ifstream in(png, std::ios::binary);
    // 24 bytes reach just far enough: 8 of PNG signature, 4 of chunk length, 4 of chunk type, then
    // width at 16 and height at 20.
    std::string head(24, '\0');
    in.read(head.data(), 24);
    // The read fails on a missing file and on one shorter than 24 bytes; going on would compare
    // the zeros `head` was filled with.
    ASSERT_TRUE(in) << "no PNG written";
    EXPECT_EQ(head.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // PNG stores numbers with the high byte first. Each byte goes through uint8_t because char may
    // be signed: 0xD0, the low byte of 720, would otherwise widen to a negative number and set all
    // the higher bits.
    auto be32 = [&](size_t at) {
        return (uint32_t(uint8_t(head[at])) << 24) | (uint32_t(uint8_t(head[at + 1])) << 16) |
               (uint32_t(uint8_t(head[at + 2])) << 8) | uint32_t(uint8_t(head[at + 3]));
    };
    EXPECT_EQ(be32(16), static_cast<uint32_t>(ScreenWidth()));
    EXPECT_EQ(be32(20), static_cast<uint32_t>(ScreenHeight()));
    // An unwritable target is a failure, not a silent success.
    Outcome bad = Run({"--headless", "--frames", "1", "--screenshot", (dir_ / "missing" / "x.png").string()});
    EXPECT_EQ(bad.code, 1);
}

TEST_F(AppRun, WindowedDriverOpensAndClosesAWindow) {
    // SDL's dummy video driver stands in for a display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Outcome o = Run({"--frames", "4", "--seed", "1"});
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.frames, 4);
    EXPECT_EQ(CurrentRenderer(), nullptr);  // released on the way out
}

TEST_F(AppRun, ScreenshotWriteFailuresAreReported) {
    fs::path file = Write("plain", "x");
    struct Case {
        std::string target;
        const char* reason;
    };
    // Three different points of failure: /dev/full opens but refuses the data, a path leading
    // through a plain file cannot be opened, and a folder cannot be a target. The reason has to
    // reach the message in each case.
    const Case cases[] = {
        {"/dev/full", "No space left on device"},
        {(file / "x.png").string(), "Not a directory"},
        {dir_.string(), "is a folder"},
    };
    for (const Case& c : cases) {
        // No --frames is given, so the screenshot implies one frame; it is still counted although
        // the write after it fails.
        Outcome o = Run({"--headless", "--screenshot", c.target});
        EXPECT_EQ(o.code, 1) << c.target;
        EXPECT_EQ(o.frames, 1) << c.target;
        EXPECT_NE(o.err.find("could not write the screenshot " + c.target + ": " + c.reason),
                  std::string::npos)
            << o.err;
    }
    EXPECT_TRUE(fs::is_character_file("/dev/full"));  // a device is never removed
}

TEST_F(AppRun, StopSignalsEndTheRunCleanlyAndSavePreferences) {
    // Each signal has its own exit code, so a caller can tell an interrupted run from a terminated
    // one and both from a failure.
    const std::pair<int, int> cases[] = {{SIGINT, kExitInterrupted}, {SIGTERM, kExitTerminated}};
    for (auto [signal, exitCode] : cases) {
        Outcome o = Run({"--headless"}, -1, [signal](int64_t frame) {
            // Both cases use the same user folder. Storing the signal's own number keeps the
            // second from passing on the value the first left behind.
            if (frame == 1) Prefs::SetInt("app.signal", signal);
            // Raised inside the end-of-frame hook, so frame 5 is complete and the stop must come
            // before a sixth.
            if (frame == 5) std::raise(signal);
        });
        EXPECT_EQ(o.code, exitCode);
        EXPECT_EQ(o.frames, 5);  // ends before the next frame
        EXPECT_EQ(Count(o.err, "running headless until the game quits"), 1) << o.err;
        EXPECT_NE(o.err.find(signal == SIGINT ? "stopped by SIGINT" : "stopped by SIGTERM"),
                  std::string::npos)
            << o.err;
        // A second store opened on the file reads what was really written, not what the run still
        // held in memory.
        PreferenceStore saved;
        ASSERT_TRUE(saved.Open((dir_ / "prefs.db").string()));
        EXPECT_EQ(saved.GetInt("app.signal"), signal);
    }
    // The handlers are gone with the run: nothing is left to swallow a later signal.
    struct sigaction now {};
    // With a null new action, sigaction only reports the current handler and changes nothing.
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST_F(AppRun, UnusableUserFolderIsSaidOnceAndTheRunGoesOn) {
    fs::path file = Write("plain", "x");
    // A link to a target that is not there: creating folders or files through it could bring
    // "gone" into being, which the last check rules out.
    fs::create_symlink(dir_ / "gone", dir_ / "dangling");
    // A folder bearing the log's name makes opening the log fail while the user folder itself is
    // usable.
    fs::create_directories(dir_ / "logdir" / "skirmish.log");
    struct Case {
        fs::path userDir;
        std::string said;
    };
    const Case cases[] = {
        {file / "user", "'" + file.string() + "' is a file, not a folder"},
        {file, "it is a file, not a folder"},
        {dir_ / "dangling",
         "it is a symbolic link to '" + (dir_ / "gone").string() + "', which does not exist"},
        {dir_ / "logdir", "the log file '" + (dir_ / "logdir" / "skirmish.log").string() +
                              "' cannot be opened: Is a directory"},
    };
    Log::SetConsole(true);
    for (const Case& c : cases) {
        // Naming --user-dir here keeps RunWith from adding the fixture's own folder.
        Outcome o = Run({"--headless", "--frames", "3", "--user-dir", c.userDir.string()});
        EXPECT_EQ(o.code, 0) << c.userDir;
        EXPECT_EQ(o.frames, 3) << c.userDir;
        EXPECT_EQ(Count(o.err, c.said), 1) << o.err;
        // The expected text is also the only warning, so one bad folder does not bring a further
        // complaint from each user of it.
        EXPECT_EQ(Count(o.err, "[warning]"), 1) << o.err;
    }
    EXPECT_FALSE(fs::exists(dir_ / "gone"));
}

TEST_F(AppRun, FirstSceneThatCannotBeBuiltEndsTheRun) {
    const fs::path content = dir_ / "content";
    // The first file is cut off and does not parse. The second parses, but its layer is text where
    // a number is due, so the message must lead to the field: /objects/0/layer.
    Write("content/scenes/Broken.json", "{\"objects\": [");
    Write("content/scenes/Wrong.json", R"({"objects": [{"name": "a", "layer": "front"}]})");
    Write("content/scenes/Fine.json", R"({"objects": [{"name": "fine"}]})");
    struct Case {
        std::vector<std::string> args;
        std::optional<std::string> firstScene;
        int code;
        std::string said;
    };
    const std::string c = content.string();
    const Case cases[] = {
        {{"--scene", "Broken"},
         {},
         1,
         "scene 'Broken' cannot be built:\n  " + c + "/scenes/Broken.json: not valid JSON"},
        {{"--scene", "Wrong"}, {}, 1, c + "/scenes/Wrong.json: /objects/0/layer: expected a layer number"},
        {{}, "Wrong", 1, "scene 'Wrong' cannot be built"},  // the game's own first scene alike
        {{"--scene", "Nowhere"}, {}, 1, "no scene named 'Nowhere'"},
        {{"--scene", "Fine"}, {}, 0, ""},
        {{"--scene", "test"}, "Broken", 0, ""},  // --scene wins; a registered scene needs no file
    };
    for (const Case& k : cases) {
        std::vector<std::string> args{"--headless", "--frames", "2", "--content", c};
        args.insert(args.end(), k.args.begin(), k.args.end());
        // Without a firstScene of its own, a case gets "test", which can be built; its outcome
        // then depends on --scene alone.
        Outcome o = Run(args, -1, {}, k.firstScene);
        EXPECT_EQ(o.code, k.code) << o.err;
        // A scene that cannot be built ends the run before its first frame; the others take the
        // two asked for.
        EXPECT_EQ(o.frames, k.code == 0 ? 2 : 0);
        // Count needs a text that is not empty: an empty one matches at position 0 again and
        // again, and its loop would not end.
        if (!k.said.empty()) {
            EXPECT_EQ(Count(o.err, k.said), 1) << o.err;
        }
    }
}

TEST_F(AppRun, WindowedRunWithoutARealDisplayAsksForHeadless) {
    // SDL's own fallback to a driver that shows nothing (DISPLAY naming no server) is in the table of
    // real runs: in process, the session bus SDL opens then is never freed.
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("DISPLAY");
    Outcome o = Run({"--frames", "2"});
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.frames, 0);
    EXPECT_NE(o.err.find("DISPLAY and WAYLAND_DISPLAY are not set"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("use --headless without a display"), std::string::npos) << o.err;
    // Called with 0, SDL_WasInit returns the mask of all running subsystems, so 0 means that none
    // was left up by the failed start.
    EXPECT_EQ(SDL_WasInit(0), 0u);
}

TEST_F(AppRun, EveryWayOutReleasesTheWindowAndSdl) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The wait makes the script fail from within a running loop, after the window has been in use,
    // and not at the start.
    fs::path script = Write("fails.lua", "test.frames(2)\ntest.fail('enough')\n");
    fs::path file = Write("plain", "x");
    AppSetup throwing;
    throwing.start = [](World&, const AppOptions&) { throw std::runtime_error("no content"); };
    struct Case {
        std::vector<std::string> args;
        int code;
        bool throwingStart;
    };
    // One case for each way out: the frame limit, a start that throws, a failing script, a scene
    // that does not exist and a picture that cannot be written.
    const Case cases[] = {
        {{"--frames", "3"}, 0, false},
        {{"--frames", "3"}, 1, true},
        {{"--script", script.string()}, 1, false},
        {{"--scene", "Nowhere"}, 1, false},
        {{"--screenshot", (file / "x.png").string()}, 1, false},
    };
    for (const Case& c : cases) {
        // Run builds its own start function, so the throwing one has to go through RunWith.
        int code = c.throwingStart ? RunWith(throwing, c.args) : Run(c.args).code;
        EXPECT_EQ(code, c.code) << c.args[0];
        // Checked after each case, since all of them share one process and anything left open
        // would carry over into the next.
        EXPECT_EQ(CurrentRenderer(), nullptr);
        EXPECT_EQ(SDL_WasInit(0), 0u) << c.args[0];
    }
}

}  // namespace
