// --script runs: the test table, how a script ends a run, and what a failure reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/script/LuaHost.h"
#include "tests/engine/app/AppRunFixture.h"

namespace {

using app_test::AppRun;

// One script and what its run must come to. The script starts after the first frame, so one that
// never waits ends the run at 1 frame, and each frame it waits adds one: test.frames(4) gives 5. A
// script that does not compile is found out before any frame and gives 0.
struct ScriptCase {
    const char* name;
    std::string script;
    std::vector<std::string> args;  // besides --headless --script FILE
    int code;
    int64_t frames;         // frames the run took
    // The default lets cases that expect silence leave this out.
    std::string said = "";  // on stderr (empty: nothing from the script)
};

// The fixture's scene has "drawer" with an AppProbe that adds `step` to `updates` every update.
const ScriptCase kCases[] = {
    {"waits, reads and sets the game",
     R"(local f = test.frame()
        test.check(f == 1, "starts after the first frame, not " .. f)
        local drawer = test.find("drawer")
        test.check(drawer ~= nil and drawer.name == "drawer", "finds the scene's object")
        local probe = scene.GetComponent(drawer, "AppProbe")
        test.check(probe.updates == 1, "one update so far: " .. probe.updates)
        probe.step = 10
        test.frames(2)
        test.check(test.frame() == 3 and probe.updates == 21, "two frames of ten: " .. probe.updates)
        test.seconds(1)
        test.check(test.frame() == 33, "a second is thirty frames: " .. test.frame())
        drawer.name = "renamed"
        drawer.position = {x = 5}
        test.check(test.find("drawer") == nil and test.find("renamed").position.x == 5)
        test.check(test.find("nobody") == nil))",
     {},
     0,
     33},
    {"a zero-second wait still waits a frame", "test.seconds(0)\ntest.check(test.frame() == 2)", {}, 0, 2},
    {"the end of the script ends the run", "test.frames(4)", {}, 0, 5},
    {"--frames keeps the run's length", "test.frames(2)", {"--frames", "9"}, 0, 9},
    {"--frames cuts a longer script short",
     "test.frames(100)\ntest.fail('not reached')",
     {"--frames", "3"},
     0,
     3},
    {"quit ends the run at once",
     "test.frames(1)\ntest.quit()\ntest.fail('after quit')",
     {"--frames", "50"},
     0,
     2},
    {"a failed check names its line",
     "test.frames(1)\n\ntest.check(1 == 2, 'one is two')\n",
     {},
     1,
     2,
     "script failed: @.lua:3: check failed: one is two"},
    {"a failed check without a message",
     "test.check(false)",
     {},
     1,
     1,
     "script failed: @.lua:1: check failed"},
    {"fail names its line", "\ntest.fail({})", {}, 1, 1, "script failed: @.lua:2: failed: table: "},
    {"a check caught by the script still fails the run",
     "pcall(test.check, false, 'hidden')\ntest.frames(5)",
     {},
     1,
     1,
     "script failed: check failed: hidden"},
    {"a failure ends the run even with --frames",
     "test.fail('now')",
     {"--frames", "40"},
     1,
     1,
     "@.lua:1: failed: now"},
    {"a script error names its line",
     "test.frames(1)\nlocal t = nil\nprint(t.x)",
     {},
     1,
     2,
     "script failed: @.lua:3: attempt to index a nil value (local 't')"},
    {"a script that does not compile runs no frame",
     "test.frames(1)\nif then",
     {},
     1,
     0,
     "script failed: @.lua:2: unexpected symbol near 'then'"},
    {"error values that are not text",
     "error(nil)",
     {},
     1,
     1,
     "script failed: error raised without a message"},
    {"an error value that is not text names its line",
     "test.frames(1)\nerror({})",
     {},
     1,
     2,
     "script failed: @.lua:2: error object is a table value"},
    {"the test table cannot be changed",
     "test.check = function() end\ntest.check(false)",
     {},
     1,
     1,
     "script failed: @.lua:1: test.check cannot be changed"},
    {"with --frames a step that never waits fails",
     "test.frames(1)\nwhile true do end",
     {"--frames", "5"},
     1,
     2,
     "script failed: @.lua:2: the script ran past its budget of 100000000 instructions in one call"},
    {"bad wait arguments",
     "test.frames(0)",
     {},
     1,
     1,
     "@.lua:1: test.frames expects a whole number of frames"},
    {"bad seconds", "test.seconds(-1)", {}, 1, 1, "@.lua:1: test.seconds expects a number of seconds"},
    {"waitFor returns the frames it waited",
     "local n = test.waitFor('frame 4', function() return test.frame() >= 4 end, 10)\n"
     "test.check(n == 3 and test.frame() == 4, n)\n"
     "test.check(test.waitFor('at once', function() return true end, 1) == 0)",
     {},
     0,
     4},
    {"waitFor past its limit names the line that waited",
     "test.frames(1)\ntest.waitFor('never', function() return false end, 5)",
     {},
     1,
     7,
     "script failed: @.lua:2: check failed: never within 5 frames"},
    {"bad waitFor arguments", "test.waitFor('x', nil, 5)", {}, 1, 1, "@.lua:1: test.waitFor expects"},
    {"waits only in the script's own body",
     "coroutine.wrap(function() test.frames(1) end)()",
     {},
     1,
     1,
     "can wait only in the script's own body"},
};

// Runs the cases one after another in one process, each with a new world and scene, so the probe
// starts again from 0 updates.
TEST_F(AppRun, TestScripts) {
    for (const ScriptCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file, so the path in the messages is the same for all of
        // them.
        const std::string file = Write("s.lua", c.script).string();
        std::vector<std::string> args{"--headless", "--script", file};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Outcome o = Run(args);
        EXPECT_EQ(o.code, c.code) << o.err;
        // In the first case the script starts at frame 1 with one update; two frames at step 10
        // make 1 + 2 * 10 = 21 at frame 3, and a second of thirty frames leads to 33. The waitFor
        // that gives up has waited 1 frame, reaching 2, and then its limit of 5: 7 in all.
        EXPECT_EQ(o.frames, c.frames);
        // A copy, because the table is const and the path is known only at run time.
        std::string said = c.said;
        // "@.lua" stands for the script's path.
        if (size_t at = said.find("@.lua"); at != std::string::npos) said.replace(at, 5, file);
        if (said.empty()) {
            // Stricter than finding no failure: a passing script leaves stderr wholly empty.
            EXPECT_EQ(o.err, "");
        } else {
            EXPECT_NE(o.err.find(said), std::string::npos) << o.err;
        }
        // That notice is for headless runs with no end in sight. A script brings its own end, so
        // it must stay away even when --frames is not given.
        EXPECT_EQ(o.err.find("running headless until"), std::string::npos);
    }
}

// Input a script queues reaches the game in the frames it names, as a device's would.
TEST_F(AppRun, TestScriptInputReachesTheGame) {
    // The script starts after frame 1, and a key without a frame number goes to the next one: F
    // goes down in 2 and, after a wait of one frame, up in 3. The pointer calls name frames 4 and
    // 5 as their last argument, ahead of time. The final wait runs from 2 to 6, one frame past the
    // last event.
    const std::string file = Write("input.lua", R"(
        test.key("down", "F")
        test.pointer("down", 0, 640, 100, 4)
        test.pointer("up", 0, 650, 100, 5)
        test.frames(1)
        test.key("up", "F")
        test.frames(4))")
                                 .string();
    std::vector<std::string> seen;
    // The hook runs at the end of each frame, while that frame's input can still be read.
    Outcome o = Run({"--headless", "--script", file}, -1, [&seen](int64_t frame) {
        using engine::Input;
        std::string s = std::to_string(frame) + ":";
        if (Input::GetKeyDown(engine::KeyCode::F)) s += " F down";
        if (Input::GetKeyUp(engine::KeyCode::F)) s += " F up";
        // A touch still counts in the frame in which it is lifted, so frame 5 shows the new
        // position 650 and only frame 6 shows none.
        if (Input::touchCount() > 0)
            s += " touch " + std::to_string(static_cast<int>(Input::GetTouch(0).position.x));
        seen.push_back(s);
    });
    EXPECT_EQ(o.code, 0) << o.err;
    // An entry for every frame also proves what must not happen: F is down in frame 2 only, and
    // nothing comes early or lingers.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"1:", "2: F down", "3: F up", "4: touch 640", "5: touch 650", "6:"}));

    // Frame 1 is over by the time a script starts, so input for it could no longer arrive; the
    // call is refused, not moved to a later frame.
    Write("bad.lua", "test.key('down', 'F', 1)");
    Outcome bad = Run({"--headless", "--script", (dir_ / "bad.lua").string()});
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find("test.key: frame 1 has begun"), std::string::npos) << bad.err;
}

// Text a script types arrives in the frame it names, as the keyboard's would.
TEST_F(AppRun, TestScriptTextReachesTheGame) {
    // Text without a frame number arrives in the next frame, here 2, while the second call asks
    // for 4. The wait ends at 1 + 4 = 5, after both. The second text takes several bytes in UTF-8
    // and must arrive whole.
    const std::string file = Write("text.lua", R"(
        test.text("Ann")
        test.text("汉", 4)
        test.frames(4))")
                                 .string();
    std::vector<std::string> typed;
    Outcome o = Run({"--headless", "--script", file}, -1, [&typed](int64_t frame) {
        // Frames without text are left out, so the list also shows that typed text lasts one
        // frame: "Ann" still there in frame 3 would add an entry.
        if (!engine::Input::inputString().empty())
            typed.push_back(std::to_string(frame) + ":" + engine::Input::inputString());
    });
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(typed, (std::vector<std::string>{"2:Ann", "4:汉"}));
}

TEST_F(AppRun, TestScriptRunsWindowedAndLeavesNoTestTable) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const std::string file =
        Write("w.lua", "test.frames(3)\ntest.check(test.find('drawer') ~= nil)").string();
    Outcome o = Run({"--script", file});
    EXPECT_EQ(o.code, 0) << o.err;
    // The first frame and the three waited for, the same count as in a headless run.
    EXPECT_EQ(o.frames, 4);
    // Asked through the host once the run is over, when a global `test` that had outlived it would
    // be found.
    engine::LuaHost::Instance().Run("assert(test == nil, 'test table left behind')", "after");
}

// Package scripts run in the game's start-up, before the test script: whatever they change in the
// libraries or the globals, a failing script still fails.
TEST_F(AppRun, ScriptsRunBeforeTheTestCannotForgeItsVerdict) {
    // Each line spoils something a runner written in Lua might lean on: the coroutine functions,
    // the metatable shared by all strings, and the name `test`. __newindex fires only for keys a
    // table does not hold yet, so after the last line a function newly assigned to a global is
    // swapped for one that reports "done", while globals already there are not affected.
    const std::string forge = R"(
        coroutine.status = function() return "dead" end
        coroutine.resume = function() return true end
        getmetatable("").__index = function() return function() return "dead" end end
        getmetatable("").__tostring = function() return "done" end
        local fake = setmetatable({}, {__newindex = function(t, k) rawset(t, k, function() end) end})
        test = fake
        setmetatable(_G, {__newindex = function(t, k, v) rawset(t, k, type(v) == "function" and function()
            return {state = "done"} end or v) end}))";
    // Starts from a fresh Lua state, so that the changes come from `forge` alone.
    engine::LuaHost::Reset();
    engine::AppSetup setup;
    // Every RunWith below calls this again, so each of the three runs has the changes in place.
    // `forge` is held by reference and must outlive those runs.
    setup.start = [&forge](engine::World&, const engine::AppOptions&) {
        engine::LuaHost::Instance().Run(forge, "package");
    };
    // The three ways for a script to fail: a check, an outright fail and a plain Lua error.
    for (const char* script :
         {"test.frames(2)\ntest.check(1 == 2, 'one is two')", "test.fail('no')", "error('x')"}) {
        SCOPED_TRACE(script);
        std::string err;
        const std::string file = Write("forged.lua", script).string();
        EXPECT_EQ(RunWith(setup, {"--headless", "--script", file}, &err), 1) << err;
        // The exit code is not enough, because a start-up that failed would give 1 too. The
        // script's own path in the message shows that it ran and was judged.
        EXPECT_NE(err.find("script failed: " + file), std::string::npos) << err;
    }
    // Without this the altered libraries and string metatable would stay in the host for later
    // tests in the same process.
    engine::LuaHost::Reset();
}

TEST_F(AppRun, ScriptTracebackGoesToTheLogOrWhenAsked) {
    // The error is raised one call down, so there is a stack worth showing.
    const std::string file = Write("t.lua", "local function deep() error('down here') end\ndeep()").string();
    Outcome quiet = Run({"--headless", "--script", file});
    EXPECT_EQ(quiet.code, 1);
    EXPECT_EQ(quiet.err.find("stack traceback"), std::string::npos) << quiet.err;
    // The log has to be read here, before the second run: that one uses the same user folder, and
    // its traceback could otherwise be taken for the first run's.
    std::ifstream log(dir_ / "skirmish.log");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("stack traceback"), std::string::npos) << text;

    Outcome verbose = Run({"--headless", "--verbose", "--script", file});
    EXPECT_EQ(verbose.code, 1);
    EXPECT_NE(verbose.err.find("stack traceback"), std::string::npos) << verbose.err;
}

// A picture taken mid-run: a headless run draws nothing until the script asks, then draws offscreen
// and writes the next frame; a target that cannot be written fails the run at the calling line.
TEST_F(AppRun, TestScriptScreenshotsMidRun) {
    namespace fs = std::filesystem;
    // This folder exists but "no" below it does not, so the third picture has nowhere to go.
    const fs::path shots = dir_ / "shots";
    fs::create_directories(shots);
    const std::string file = Write("shot.lua",
                                   "test.frames(2)\n"
                                   "test.screenshot('" +
                                       (shots / "a.png").string() +
                                       "')\n"
                                       "test.screenshot('" +
                                       (shots / "b.png").string() +
                                       "')\n"
                                       "test.screenshot('" +
                                       (shots / "no" / "c.png").string() + "')\n")
                                 .string();
    std::vector<bool> drawing;
    Outcome o = Run({"--headless", "--script", file}, -1,
                    [&drawing](int64_t) { drawing.push_back(engine::RenderSystem::Get().drawing()); });
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.err.find(file + ":4: could not write the screenshot " + (shots / "no" / "c.png").string()),
              std::string::npos)
        << o.err;
    // The wait of two frames brings the script to frame 3 with nothing drawn. Each screenshot then
    // takes one frame, 4, 5 and 6, and drawing stays on from the first request, also for the
    // picture that cannot be written.
    EXPECT_EQ(drawing, (std::vector<bool>{false, false, false, true, true, true}));
    for (const char* name : {"a.png", "b.png"}) {
        std::ifstream in(shots / name, std::ios::binary);
        std::string head(24, '\0');
        in.read(head.data(), 24);
        ASSERT_TRUE(in) << name << " not written";
        EXPECT_EQ(head.substr(0, 8), "\x89PNG\r\n\x1a\n") << name;
        // Width and height with the high byte first: 0x0500 is 1280 and 0x02D0 is 720. The length
        // 8 must be passed because the text begins with a zero byte, at which a plain C string
        // would end.
        EXPECT_EQ(head.substr(16, 8), std::string("\0\0\x05\x00\0\0\x02\xd0", 8)) << name;  // 1280 x 720
    }
    // The failed write must not have created the missing folder on its way.
    EXPECT_FALSE(fs::exists(shots / "no"));
}

// Helpers shared by scripts come from a file beside the script, run in the script's environment;
// names that would reach elsewhere are refused.
TEST_F(AppRun, TestScriptIncludesAFileBesideIt) {
    // The helper gives back a table and also sets a global. The first case uses both, which shows
    // that the returned value gets through and that the file shares the script's globals.
    Write("scripts/helpers.lua",
          "local h = {}\nfunction h.twice(n) return 2 * n end\nshared = 'set'\nreturn h\n");
    struct Case {
        const char* name;
        std::string body;
        int code;
        std::string said;
    };
    // The last two cases must fail for different reasons: a proper name with no file behind it,
    // and a name with a path in it, refused for its form before it matters whether such a file
    // exists.
    const Case cases[] = {
        {"included", "local h = test.include('helpers.lua')\ntest.check(h.twice(4) == 8 and shared == 'set')",
         0, ""},
        {"missing", "test.include('none.lua')", 1, "s.lua:1: test.include: no file "},
        {"outside", "test.include('../helpers.lua')", 1,
         "s.lua:1: test.include expects the name of a .lua file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written next to helpers.lua, as the bare name is looked up in the script's own folder.
        const std::string file = Write("scripts/s.lua", c.body).string();
        Outcome o = Run({"--headless", "--script", file});
        EXPECT_EQ(o.code, c.code) << o.err;
        if (!c.said.empty()) {
            EXPECT_NE(o.err.find(c.said), std::string::npos) << o.err;
        }
    }
}

}  // namespace
