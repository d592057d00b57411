/*
 * Checks the typed bridge between C++ and Lua: a global function is fetched with a C++ signature,
 * its arguments are converted going in and its result coming out. Failures on the way surface as
 * ScriptError, with a message and, for raising scripts, a traceback. Tests define small Lua
 * functions with Run, call them through Global, and then make sure that nothing is left on the Lua
 * stack. Each test gets a new interpreter, so redefining globals or changing their metatable
 * affects no other test.
 */
#include <gtest/gtest.h>
#include <lua.hpp>

#include <climits>
#include <cstdint>
#include <string>

#include "engine/base/Json.h"
#include "engine/script/LuaHost.h"

namespace game_records {

enum class BattleResult { Lose = 0, Win = 1, Draw = 2 };

struct OnlieModeReward {
    int rewardGold = 0;
    int rewardMedal = 0;
    bool operator==(const OnlieModeReward&) const = default;
};
// The listed names are the table keys a script must use, and they also appear in conversion
// errors, as in OnlieModeReward.rewardMedal.
SKIRMISH_SCRIPT_RECORD(OnlieModeReward, rewardGold, rewardMedal);

// A record inside a record, so that conversion and error paths are tried on a nested table too.
struct Outer {
    std::string label;
    OnlieModeReward reward;
    bool operator==(const Outer&) const = default;
};
SKIRMISH_SCRIPT_RECORD(Outer, label, reward);

}  // namespace game_records

namespace {

using engine::Json;
using engine::LuaHost;
using engine::ScriptError;
using game_records::BattleResult;
using game_records::OnlieModeReward;
using game_records::Outer;

class CallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        LuaHost::Reset();
        // The identity function lets one call test both directions of a conversion.
        Run("function id(x) return x end");
    }
    void TearDown() override { LuaHost::Destroy(); }
    static LuaHost& host() { return LuaHost::Instance(); }
    static void Run(const std::string& code) { host().Run(code, "chunk"); }
    template <typename T>
    static T Echo(const T& v) {
        return host().Global<T(T)>("id")(v);
    }
    // A slot left behind by a call would add up over many calls, so the stack must be empty after
    // successes and after errors alike.
    static void ExpectBalanced() { EXPECT_EQ(lua_gettop(host().State()), 0); }
};

TEST_F(CallsTest, EachKindCrossesBothWays) {
    EXPECT_EQ(Echo(42), 42);
    EXPECT_EQ(Echo<std::int64_t>(INT64_MIN), INT64_MIN);
    // UINT64_MAX is 2^64 - 1, and the nearest double is 2^64. That is one too large for the type,
    // so the way back clamps it to the maximum and the value matches again.
    EXPECT_EQ(Echo<std::uint64_t>(UINT64_MAX), UINT64_MAX)
        << "beyond lua_Integer it travels as a float and saturates";
    EXPECT_EQ(Echo(0.1f), 0.1f);
    EXPECT_EQ(Echo(-2.5), -2.5);
    EXPECT_EQ(Echo(true), true);
    // The length is given explicitly because the text contains a zero byte; both directions must
    // go by length and not stop at it.
    EXPECT_EQ(Echo(std::string("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(Echo(BattleResult::Draw), BattleResult::Draw);
    EXPECT_EQ(Echo(OnlieModeReward{3, -4}), (OnlieModeReward{3, -4}));
    EXPECT_EQ(Echo(Outer{"x", {1, 2}}), (Outer{"x", {1, 2}}));
    const Json doc = Json::parse(R"({"b":[1,2.5,"s",true,[],{}],"a":{"n":null,"deep":[[7]]},"e":[]})");
    const Json back = Echo(doc);
    // The array holds both [] and {}, so equality here means that an empty array and an empty
    // object keep their kinds on the round trip.
    EXPECT_EQ(back["b"], doc["b"]);
    EXPECT_TRUE(back["b"][0].is_number_integer());
    EXPECT_TRUE(back["b"][1].is_number_float());
    EXPECT_EQ(back["a"]["deep"], doc["a"]["deep"]);
    EXPECT_FALSE(back["a"].contains("n")) << "null is nil, so an object loses the key";
    EXPECT_EQ(back["e"], Json::array());
    ExpectBalanced();
}

TEST_F(CallsTest, ScriptValuesConvertToCppTypes) {
    struct Case {
        const char* expr;
        int asInt;
    };
    // Fractions are cut toward zero, values beyond int stop at its limits, and NaN, here 0/0,
    // becomes 0. The 64-bit Lua integers are clamped in the same way as floats.
    const Case cases[] = {
        {"7", 7},
        {"2.9", 2},
        {"-2.9", -2},
        {"1e20", INT_MAX},
        {"-1e20", INT_MIN},
        {"0/0", 0},
        {"math.maxinteger", INT_MAX},
        {"math.mininteger", INT_MIN},
    };
    for (const Case& c : cases) {
        Run(std::string("function f() return ") + c.expr + " end");
        EXPECT_EQ(host().Global<int()>("f")(), c.asInt) << c.expr;
    }
    Run("function f() return -1 end");
    // A negative number stops at 0 and does not wrap around to a huge unsigned value.
    EXPECT_EQ(host().Global<unsigned()>("f")(), 0u);
    Run("function f() return 3 end");
    EXPECT_EQ(host().Global<double()>("f")(), 3.0);

    Run("function t() return {1, 2, 3} end  function o() return {x = 1, [2] = 'two'} end  function e() "
        "return {} end");
    EXPECT_EQ(host().Global<Json()>("t")(), Json::parse("[1,2,3]"));
    // One key outside the sequence makes the whole table an object, and the integer key 2 turns
    // into the text "2".
    EXPECT_EQ(host().Global<Json()>("o")().dump(), R"({"2":"two","x":1})") << "keys come out sorted";
    // An empty table written in a script gives no hint of its kind and becomes an object, unlike
    // the empty array that came from C++ in the echo test.
    EXPECT_EQ(host().Global<Json()>("e")(), Json::object());
    Run("function reward(result, mine, theirs) return {rewardGold = result * 10 + mine, rewardMedal = theirs "
        "- mine} end");
    // The enum reaches the script as its number: Win is 1, so the gold is 1 * 10 + 3 = 13, and the
    // medals are 8 - 3 = 5.
    EXPECT_EQ((host().Global<OnlieModeReward(BattleResult, int, int)>("reward")(BattleResult::Win, 3, 8)),
              (OnlieModeReward{13, 5}));
}

TEST_F(CallsTest, WrongResultsAreClearErrors) {
    struct Case {
        const char* body;
        // The return type is fixed inside each lambda, so the same global f can be asked for as a
        // different C++ type in each row.
        std::function<void()> call;
        const char* message;
    };
    // Results are matched by kind with no coercion, so even a number is refused where a string is
    // wanted. A function that returns nothing counts as returning nil, and a record field that is
    // absent is an error, not a default. For nested records the message lists the path from the
    // outside in. The self-referring table is stopped by a depth limit.
    const Case cases[] = {
        {"return 'x'", [] { host().Global<int()>("f")(); },
         "f (chunk:1): bad result: expected number, got string"},
        {"", [] { host().Global<int()>("f")(); }, "f (chunk:1): bad result: expected number, got nil"},
        {"return 1", [] { host().Global<bool()>("f")(); },
         "f (chunk:1): bad result: expected boolean, got number"},
        {"return 1", [] { host().Global<std::string()>("f")(); },
         "f (chunk:1): bad result: expected string, got number"},
        {"return {rewardGold = 1}", [] { host().Global<OnlieModeReward()>("f")(); },
         "f (chunk:1): bad result: OnlieModeReward.rewardMedal: expected number, got nil"},
        {"return 5", [] { host().Global<OnlieModeReward()>("f")(); },
         "f (chunk:1): bad result: expected a table for OnlieModeReward, got number"},
        {"return {label = 'a', reward = {rewardGold = 1, rewardMedal = 'x'}}",
         [] { host().Global<Outer()>("f")(); },
         "f (chunk:1): bad result: Outer.reward: OnlieModeReward.rewardMedal: expected number, got string"},
        {"return print", [] { host().Global<Json()>("f")(); },
         "f (chunk:1): bad result: a function cannot become a Json value"},
        {"local t = {} t.t = t return t", [] { host().Global<Json()>("f")(); },
         "f (chunk:1): bad result: table nested too deeply for a Json value (a cycle?)"},
    };
    for (const Case& c : cases) {
        Run(std::string("function f() ") + c.body + " end");
        try {
            c.call();
            ADD_FAILURE() << c.body;
        } catch (const ScriptError& e) {
            EXPECT_EQ(e.Message(), c.message) << c.body;
        }
        // An error thrown in the middle of a conversion has to clean up the stack as well.
        ExpectBalanced();
    }
}

TEST_F(CallsTest, RaisingScriptsGiveMessageAndTraceback) {
    Run("local function inner()\n  error('boom')\nend\nfunction f(n)\n  inner()\nend\nfunction g() error({}) "
        "end\n"
        "function h() error(setmetatable({}, {__tostring = function() return 'custom' end})) end");
    try {
        host().Global<void(int)>("f")(1);
        FAIL();
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.Message(), "chunk:2: boom");
        EXPECT_NE(e.Traceback().find("stack traceback:"), std::string::npos);
        EXPECT_NE(e.Traceback().find("chunk:5: in function 'f'"), std::string::npos) << e.Traceback();
        EXPECT_NE(std::string(e.what()).find(e.Traceback()), std::string::npos);
    }
    // The inner catch checks the message and rethrows, so that the macro also sees the exception
    // and fails if nothing was thrown at all.
    EXPECT_THROW(
        try { host().Global<void()>("g")(); } catch (const ScriptError& e) {
            EXPECT_EQ(e.Message(), "(error object is a table value)");
            throw;
        },
        ScriptError);
    // An error object with a __tostring metamethod supplies its own text, unlike the bare table
    // above, which gets a placeholder.
    EXPECT_THROW(
        try { host().Global<void()>("h")(); } catch (const ScriptError& e) {
            EXPECT_EQ(e.Message(), "custom");
            throw;
        },
        ScriptError);
    ExpectBalanced();
}

TEST_F(CallsTest, AbsentOrUncallableGlobals) {
    // Asking for a missing global succeeds and gives an empty callable that tests false; only
    // calling it throws. A global that exists but cannot be called is refused already at the
    // lookup.
    auto absent = host().Global<int(int)>("Missing");
    EXPECT_FALSE(absent);
    EXPECT_THROW(absent(1), ScriptError);
    Run("NotAFunction = 5  Callable = setmetatable({}, {__call = function(self, x) return x + 1 end})");
    EXPECT_THROW(host().Global<void()>("NotAFunction"), ScriptError);
    // Lua passes the table itself as self, so x is 1 and the result is 2.
    EXPECT_EQ(host().Global<int(int)>("Callable")(1), 2);
    // A strict-mode metatable on the globals must not turn an absent global into an error.
    Run("setmetatable(_G, {__index = function(_, k) error('undefined ' .. k) end})");
    EXPECT_FALSE(host().Global<void()>("StillMissing"));
    ExpectBalanced();
}

TEST_F(CallsTest, CallablesOutliveTheirInterpreterSafely) {
    // The callable refers to a function in the interpreter that is current now, and the rest of
    // the test replaces and then removes that interpreter.
    auto f = host().Global<int(int)>("id");
    EXPECT_EQ(f(3), 3);
    LuaHost::Reset();
    try {
        f(3);
        FAIL();
    } catch (const ScriptError& e) {
        // The callable does not look up id in the new interpreter; it stays tied to the closed one
        // and still knows its name for the message.
        EXPECT_EQ(e.Message(), "id: the interpreter of this function was closed");
    }
    LuaHost::Destroy();
    // Letting go of the callable must also work when there is no interpreter left.
    f = {};
}

TEST_F(CallsTest, ChunksReportTheirLines) {
    struct Case {
        std::string code;
        const char* message;
    };
    // Covers a syntax error, a runtime error, and a chunk that starts with a UTF-8 byte order
    // mark. The mark is skipped without shifting the line count, so the error on the second line
    // still reports 2.
    const Case cases[] = {
        {"local a = 1\nlocal b = = 2", "chunk:2: unexpected symbol near '='"},
        {"local t = nil\n\nreturn t.x", "chunk:3: attempt to index a nil value (local 't')"},
        {"\xEF\xBB\xBFlocal x = 1\nerror('after bom')", "chunk:2: after bom"},
    };
    for (const Case& c : cases) {
        try {
            Run(c.code);
            ADD_FAILURE() << c.code;
        } catch (const ScriptError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        ExpectBalanced();
    }
    Run("function dumped() return 1 end  bytecode = string.dump(dumped)");
    Run("function GetBytecode() return bytecode end");
    std::string bytecode = host().Global<std::string()>("GetBytecode")();
    // The dumped function comes from this same Lua build, so the refusal is about the binary form
    // and not about a version mismatch.
    EXPECT_THROW(host().Run(bytecode, "binary"), ScriptError) << "precompiled chunks are refused";
    // The array has no terminating zero, so Run has to take the length from the array itself.
    const std::uint8_t bytes[] = {'x', ' ', '=', ' ', '4'};
    host().Run(bytes, "bytes");
    Run("function GetX() return x end");
    EXPECT_EQ(host().Global<int()>("GetX")(), 4);
}

}  // namespace
