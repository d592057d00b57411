// The command line and the drivers, run in process.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/app/App.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Args(std::initializer_list<const char*> a) {
    return {a.begin(), a.end()};
}

TEST(CommandLine, ParsesEveryFlag) {
    auto o = ParseCommandLine(Args({"--headless", "--user-dir", "/tmp/u", "--content", "c", "--server",
                                    "http://127.0.0.1:1", "--seed", "4294967295", "--frames", "300",
                                    "--scene", "Level0", "--script", "s.lua", "--screenshot", "a.png"}));
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->userDir, "/tmp/u");
    EXPECT_EQ(o->contentDir, "c");
    EXPECT_EQ(o->server, "http://127.0.0.1:1");
    EXPECT_EQ(o->seed, 4294967295u);
    EXPECT_EQ(o->frames, 300);
    EXPECT_EQ(o->scene, "Level0");
    EXPECT_EQ(o->script, "s.lua");
    EXPECT_EQ(o->screenshot, "a.png");
    EXPECT_FALSE(o->checkContent);

    auto d = ParseCommandLine({});
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->headless);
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
    const Case cases[] = {
        {Args({"--bogus"}), "unknown option '--bogus'"},
        {Args({"level0"}), "unknown option 'level0'"},
        {Args({"--frames"}), "--frames needs a value"},
        {Args({"--frames", "ten"}), "--frames expects a whole number"},
        {Args({"--frames", "-1"}), "--frames expects a whole number"},
        {Args({"--frames", "12x"}), "--frames expects a whole number"},
        {Args({"--seed", "4294967296"}), "--seed expects a whole number"},
        {Args({"--seed", "99999999999999999999999"}), "--seed expects a whole number"},
        {Args({"--headless", "--user-dir"}), "--user-dir needs a value"},
    };
    for (const Case& c : cases) {
        try {
            ParseCommandLine(c.args);
            ADD_FAILURE() << "accepted " << c.args[0];
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(CommandLine, HelpAndVersionPrintAndStop) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ParseCommandLine(Args({"--help"})));
    std::string help = testing::internal::GetCapturedStdout();
    for (const char* flag : {"--headless", "--user-dir", "--content", "--server", "--seed", "--frames",
                             "--scene", "--script", "--screenshot", "--check-content", "--version"})
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ParseCommandLine(Args({"--frames", "3", "--version", "--bogus"})));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("skirmish ") + SK_VERSION + "\n");
}

// Runs the app in process with a small scene that draws random numbers every frame.
class AppRun : public ::testing::Test {
protected:
    AppRun() : dir_(fs::temp_directory_path() / ("sk-app-" + std::to_string(::getpid()))) {
        Log::SetConsole(false);
    }
    ~AppRun() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
        Log::Reset();
        unsetenv("SDL_VIDEODRIVER");
    }

    struct Outcome {
        int code;
        int64_t frames;
        std::vector<float> draws;
        double gameTime;
    };

    Outcome Run(std::vector<std::string> args, int quitAt = -1) {
        Outcome out{0, 0, {}, 0};
        AppSetup setup;
        setup.firstScene = "test";
        setup.start = [&](World& w, const AppOptions&) {
            w.AddHook(FramePhase::AfterFrame, [&out, quitAt] {
                ++out.frames;
                out.gameTime = Time::timeAsDouble();
                if (out.frames == quitAt) World::Current().Quit();
            });
            w.RegisterScene("test", [&out](World& world) {
                struct Drawer : Behaviour {
                    std::vector<float>* draws;
                    explicit Drawer(std::vector<float>* d) : draws(d) {}
                    void Update() override { draws->push_back(Random::Range(0.0f, 1.0f)); }
                };
                world.CreateObject("drawer")->AddComponent<Drawer>(&out.draws);
            });
        };
        args.insert(args.begin(), "skirmish");
        args.push_back("--user-dir");
        args.push_back(dir_.string());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        out.code = RunApp(static_cast<int>(argv.size()), argv.data(), setup);
        return out;
    }

    fs::path dir_;
};

TEST_F(AppRun, HeadlessRunsTheAskedFramesOnAVirtualClock) {
    Outcome o = Run({"--headless", "--frames", "300", "--seed", "7"});
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.frames, 300);
    EXPECT_EQ(o.draws.size(), 300u);
    EXPECT_NEAR(o.gameTime, 10.0, 1e-9);  // exactly a thirtieth of a second per frame
    EXPECT_TRUE(fs::exists(dir_ / "skirmish.log"));
}

TEST_F(AppRun, SameSeedSameRun) {
    Outcome a = Run({"--headless", "--frames", "50", "--seed", "12345"});
    Outcome b = Run({"--headless", "--frames", "50", "--seed", "12345"});
    Outcome c = Run({"--headless", "--frames", "50", "--seed", "54321"});
    EXPECT_EQ(a.draws, b.draws);
    EXPECT_NE(a.draws, c.draws);
}

TEST_F(AppRun, QuitEndsTheLoopCleanly) {
    Outcome o = Run({"--headless"}, 5);
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.frames, 5);
}

TEST_F(AppRun, BadFlagsExitWithTwo) {
    testing::internal::CaptureStderr();
    Outcome o = Run({"--headless", "--bogus"});
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(o.code, 2);
    EXPECT_EQ(o.frames, 0);
    EXPECT_NE(err.find("unknown option '--bogus'"), std::string::npos) << err;
}

TEST_F(AppRun, FailingGameSetupIsReportedNotThrown) {
    AppSetup setup;
    setup.start = [](World&, const AppOptions&) { throw std::runtime_error("no content"); };
    std::string d = dir_.string();
    std::vector<std::string> args{"skirmish", "--headless", "--frames", "3", "--user-dir", d};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    testing::internal::CaptureStderr();
    int code = RunApp(static_cast<int>(argv.size()), argv.data(), setup);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find("no content"), std::string::npos) << err;
}

TEST_F(AppRun, ScreenshotWithoutADisplay) {
    unsetenv("DISPLAY");
    fs::create_directories(dir_);
    fs::path png = dir_ / "shot.png";
    Outcome o = Run({"--headless", "--frames", "3", "--screenshot", png.string()});
    EXPECT_EQ(o.code, 0);
    std::ifstream in(png, std::ios::binary);
    std::string head(24, '\0');
    in.read(head.data(), 24);
    ASSERT_TRUE(in) << "no PNG written";
    EXPECT_EQ(head.substr(0, 8), "\x89PNG\r\n\x1a\n");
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

}  // namespace
