// The limits of script calls: the instruction budget, the memory cap and the stop flag.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "engine/script/LuaHost.h"
#include "tests/support/ScriptTestSupport.h"

namespace {

using engine::LuaHost;
using engine::ScriptError;
using engine::ScriptLimits;
using script_test::Eval;

class LimitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        LuaHost::Reset();
        host().SetLimits({.instructions = 200'000, .memory = std::size_t{8} << 20});
    }
    void TearDown() override {
        LuaHost::SetStopFlag(nullptr);
        LuaHost::Destroy();
    }
    static LuaHost& host() { return LuaHost::Instance(); }

    // The message of the ScriptError that running `code` throws; "" when it runs.
    static std::string Failure(const std::string& code) {
        try {
            script_test::Run(code);
        } catch (const ScriptError& e) {
            return e.Message();
        }
        return "";
    }
    // After a refused call the interpreter still runs and calls as before.
    static void ExpectWhole() {
        script_test::Run("x = 40 + 2");
        EXPECT_EQ(Eval("x"), "42");
    }
};

TEST_F(LimitsTest, ACallPastItsBudgetFailsAndCannotCatchItsWayOn) {
    const char* const loops[] = {
        "while true do end",
        "while true do pcall(function() while true do end end) end",
        "while true do xpcall(function() while true do end end, function() while true do end end) end",
        "local co = coroutine.wrap(function() while true do end end) co()",
        "local function f() return f() end f()",  // a tail call that never ends
    };
    for (const char* loop : loops) {
        SCOPED_TRACE(loop);
        const std::string failure = Failure(loop);
        EXPECT_NE(failure.find("chunk:1: the script ran past its budget of 200000 instructions in one call"),
                  std::string::npos)
            << failure;
        ExpectWhole();
    }
    // What the guards against escapes leave working.
    EXPECT_EQ(Eval("select(2, xpcall(error, function(e) return 'handled ' .. e end, 'x', 0))"), "handled x");
    EXPECT_EQ(Eval("select(2, xpcall(function(a, b) return a + b end, print, 40, 2))"), "42");
    EXPECT_EQ(Eval("getmetatable(setmetatable({}, {__index = {a = 1}})).__index.a"), "1");
    // Finalizers would run with the hook off.
    EXPECT_NE(Failure("setmetatable({}, {__gc = function() while true do end end})")
                  .find("__gc metamethods are not allowed"),
              std::string::npos);
    // The budget is per call: many calls, each within it, are fine.
    script_test::Run("function Spin(n) local s = 0 for i = 1, n do s = s + i end return s end");
    auto spin = host().Global<double(int)>("Spin");
    for (int i = 0; i < 20; ++i) EXPECT_EQ(spin(10'000), 50'005'000);
    EXPECT_THROW(spin(1'000'000), ScriptError);
}

TEST_F(LimitsTest, CallsFromCallsShareTheOuterBudgetAndTheNextCallMayHaveItsOwn) {
    host().RegisterFunction("Inner", [] { script_test::Run("for i = 1, 150000 do end"); });
    host().RegisterFunction("InnerLong", [] { script_test::Run("for i = 1, 300000 do end"); });
    // Each part alone fits; together they do not.
    EXPECT_EQ(Failure("Inner()"), "");
    EXPECT_NE(Failure("for i = 1, 150000 do end Inner()").find("ran past its budget"), std::string::npos);

    host().BudgetNextCall(0);
    EXPECT_EQ(Failure("for i = 1, 1000000 do end"), "");
    host().BudgetNextCall(10'000);
    EXPECT_EQ(Failure("for i = 1, 100000 do end"),
              "chunk:1: the script ran past its budget of 10000 instructions in one call");
    // Only the next call: the default is back.
    EXPECT_NE(Failure("for i = 1, 1000000 do end"), "");
    // A call without a limit of its own still gives the calls it makes theirs.
    host().BudgetNextCall(0);
    EXPECT_EQ(Failure("for i = 1, 300000 do end Inner() Inner()"), "");
    host().BudgetNextCall(0);
    EXPECT_NE(Failure("InnerLong()").find("ran past its budget of 200000"), std::string::npos);
}

TEST_F(LimitsTest, MemoryPastTheCapFailsTheCallAndIsGivenBack) {
    const char* const hogs[] = {
        "collectgarbage('stop') local t = {} for i = 1, 1e9 do t[i] = string.rep('x', 1000) .. i end",
        "local s = string.rep('x', 64 * 1024 * 1024)",
        "local t = {} for i = 1, 1e9 do t[i] = i end",
    };
    host().SetLimits({.instructions = 0, .memory = std::size_t{8} << 20});
    for (const char* hog : hogs) {
        SCOPED_TRACE(hog);
        EXPECT_EQ(Failure(hog).find("not enough memory (scripts may hold 8 MiB)"), 0u) << Failure(hog);
        EXPECT_EQ(Eval("collectgarbage('isrunning')"), "true");
        EXPECT_LT(std::stod(Eval("collectgarbage('count')")), 1024.0) << "KiB held after the call";
        ExpectWhole();
    }
    // A script that stops the collector gets it back when its call returns.
    script_test::Run("collectgarbage('stop')");
    EXPECT_EQ(Eval("collectgarbage('isrunning')"), "true");
}

TEST_F(LimitsTest, TheStopFlagEndsARunningScript) {
    volatile std::sig_atomic_t flag = 0;
    LuaHost::SetStopFlag(&flag);
    host().RegisterFunction("Signal", [&flag] { flag = SIGTERM; });
    host().BudgetNextCall(0);
    EXPECT_EQ(Failure("Signal() while true do pcall(function() while true do end end) end"),
              "chunk:1: the script was stopped by SIGTERM");
    EXPECT_NE(Failure("for i = 1, 10000 do end"), "");
    flag = 0;
    ExpectWhole();
}

}  // namespace
