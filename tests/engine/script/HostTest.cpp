/*
 * Drives the interpreter host from both sides: C++ callables are registered under plain or dotted
 * names, scripts call them, and what comes back is read through Eval or a caught ScriptError. The
 * fixture resets the one shared LuaHost before a test and destroys it afterwards, so script
 * globals and registered functions do not leak into the next test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "engine/script/LuaHost.h"
#include "engine/script/Patch.h"
#include "tests/support/ScriptTestSupport.h"

namespace {

using engine::Json;
using engine::LuaHost;
using engine::ScriptError;
using script_test::Eval;

// Raised by ~Crate. The fixture does not clear it, so a test that reads it must zero it first.
int collected = 0;

class Crate {
    SKIRMISH_PATCHABLE_CLASS(Crate);

public:
    ~Crate() { ++collected; }
};

class HostTest : public ::testing::Test {
protected:
    void SetUp() override { LuaHost::Reset(); }
    void TearDown() override { LuaHost::Destroy(); }
    static LuaHost& host() { return LuaHost::Instance(); }
    // testing::Test has a Run of its own, which hides a namespace-scope one.
    static void Run(const std::string& code) { script_test::Run(code); }
};

TEST_F(HostTest, ScriptsCallRegisteredFunctions) {
    std::vector<std::string> seen;
    host().RegisterFunction("events.Broadcast", [&](const std::string& name, const Json& arg) {
        seen.push_back(name + "=" + arg.dump());
    });
    host().RegisterFunction("events.Count", [&] { return static_cast<int>(seen.size()); });
    host().RegisterFunction("Scale", [](double x, bool twice) { return twice ? x * 2 : x; });
    Run("events.Broadcast('OnWin', {gold = 5})  events.Broadcast('OnLose')  n = events.Count()");
    // The second call passes no argument, which reaches the Json parameter as null.
    EXPECT_EQ(seen, (std::vector<std::string>{R"(OnWin={"gold":5})", "OnLose=null"}));
    EXPECT_EQ(Eval("n"), "2");
    EXPECT_EQ(Eval("Scale(1.25, true)"), "2.5");
}

TEST_F(HostTest, RegisteredFunctionFailuresReachTheScriptWithItsPosition) {
    host().RegisterFunction(
        "Fail", [](int code) -> int { throw std::runtime_error("code " + std::to_string(code)); });
    Run("local ok, e = pcall(function()\n  return Fail(3)\nend)\nerr = e");
    EXPECT_EQ(Eval("err"), "chunk:2: Fail: code 3");
    // Here pcall calls Fail directly, with no script line in between, so the expected message has
    // no "chunk:N:" prefix.
    Run("local ok, e = pcall(Fail, 'x') err = e");
    EXPECT_EQ(Eval("err"), "Fail: bad argument #1: expected number, got string");
    try {
        Run("local x = 1\nFail(4)");
        FAIL();
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.Message(), "chunk:2: Fail: code 4");
    }
}

TEST_F(HostTest, BadFunctionPathsAreRefused) {
    // A number cannot hold a member, so "taken.f" has nowhere to go; the other paths have an empty
    // segment.
    Run("taken = 5");
    for (const char* path : {"", "a..b", "a.", "taken.f"})
        EXPECT_THROW(host().RegisterFunction(path, [] {}), std::invalid_argument) << path;
}

TEST_F(HostTest, InterpreterCannotCloseUnderARunningScript) {
    host().RegisterFunction("Close", [] { LuaHost::Destroy(); });
    Run("ok, err = pcall(Close)");
    EXPECT_EQ(Eval("err"), "Close: the interpreter cannot be closed while a script runs");
    EXPECT_TRUE(LuaHost::Exists());
}

TEST_F(HostTest, TickCollectsGarbage) {
    host().RegisterFunction("NewCrate", [] { return std::make_shared<Crate>(); });
    collected = 0;
    // With the collector stopped, the 1000 unreachable crates pile up, so the count is still 0
    // when the frames begin.
    Run("collectgarbage('stop') for i = 1, 1000 do NewCrate() end collectgarbage('restart')");
    EXPECT_EQ(collected, 0);
    int frames = 0;
    // No script runs in this loop, so only Tick can move the count; the frame bound ends the loop
    // if it never does.
    while (collected < 1000 && frames < 10000) {
        host().Tick();
        ++frames;
    }
    EXPECT_EQ(collected, 1000) << "the frame tick alone collects the garbage";
}

}  // namespace
