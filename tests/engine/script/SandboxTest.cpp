// What downloaded scripts may and may not reach, and host functions that run out of memory.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>

#include "engine/base/Json.h"
#include "engine/script/LuaHost.h"
#include "engine/script/Patch.h"
#include "engine/script/ScriptClass.h"
#include "tests/support/ScriptTestSupport.h"

namespace {

using engine::Json;
using engine::LuaHost;
using engine::ScriptError;
using script_test::ErrorOf;
using script_test::Eval;

class SandboxTest : public ::testing::Test {
protected:
    void SetUp() override { LuaHost::Reset(); }
    void TearDown() override { LuaHost::Destroy(); }
    static void Run(const std::string& code) { script_test::Run(code); }
};

TEST_F(SandboxTest, NothingReachesFilesProcessesTheEnvironmentOrNativeCode) {
    // type() of an absent field gives "nil", but indexing an absent table raises an error, so os,
    // package and debug must remain as tables for these rows to evaluate. The package.loaded.io
    // row closes the way round through the module cache.
    for (const char* gone :
         {"io", "dofile", "loadfile", "os.execute", "os.remove", "os.rename", "os.exit", "os.tmpname",
          "os.getenv", "os.setlocale", "package.loadlib", "package.searchpath", "package.loaded.io",
          "debug.getregistry", "debug.getupvalue", "debug.setmetatable", "debug.sethook", "debug.getinfo"})
        EXPECT_EQ(Eval("type(" + std::string(gone) + ")"), "nil") << gone;
    // Standard Lua installs four searchers, two of which load C libraries.
    EXPECT_EQ(Eval("#package.searchers"), "2") << "preload and the module loader";
    EXPECT_EQ(ErrorOf("require('io')").find("module 'io' not found"), 0u);
    // require returns what package.loaded holds, so a full copy of os or debug kept there would
    // hand scripts back what the globals lack.
    EXPECT_EQ(Eval("package.loaded.os == os and package.loaded.debug == debug"), "true");
}

TEST_F(SandboxTest, WhatScriptsNeedStays) {
    struct Case {
        const char* expr;
        const char* value;
    };
    // Each expr is evaluated as Lua and its result compared as text. In the second row 2.25 is an
    // exact tie, rounds to the even digit as 2.2, and is padded to five characters: 002.2.
    const Case cases[] = {
        {"math.floor(2.5) + math.max(1, 3)", "5"},
        {"string.format('%05.1f', 2.25)", "002.2"},
        {"table.concat({1, 2, 3}, '-')", "1-2-3"},
        {"utf8.char(20013)", "\xE4\xB8\xAD"},
        {"type(os.time()) .. type(os.clock()) .. type(os.date('%Y')) .. type(os.difftime(2, 1))",
         "numbernumberstringnumber"},
        {"type(debug.traceback())", "string"},
        {"coroutine.wrap(function() coroutine.yield(7) end)()", "7"},
        {"load('return 1 + 1')()", "2"},
        {"load(function() local s = chunk; chunk = nil; return s end)()", "3"},
        {"load('return x', 'env', 't', {x = 5})()", "5"},
        {"load('return x', 'env', nil, {x = 6})()", "6"},
        // An env given as nil is not an env left out: the chunk has no globals at all.
        {"select(2, pcall(load('return print', 'noenv', 't', nil)))",
         "[string \"noenv\"]:1: attempt to index a nil value (upvalue '_ENV')"},
        {"select(2, load('return +', 'bad'))", "[string \"bad\"]:1: unexpected symbol near '+'"},
    };
    // Feeds the row whose load argument is a function. The first call returns this text and clears
    // the global, and the second returns nil, which ends the chunk, so the result is 3.
    Run("chunk = 'return 3'");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expr);
        EXPECT_EQ(Eval(c.expr), c.value);
    }
}

TEST_F(SandboxTest, PrecompiledChunksAreRefusedInEveryMode) {
    Run("dumped = string.dump(function(a) return a + 1 end)");
    // The modes are spliced in as Lua source, hence the inner quotes. Asking for 'b' or 'bt' must
    // not widen what is accepted: the message names mode 't' each time.
    for (const char* mode : {"nil", "'b'", "'bt'", "'t'"})
        EXPECT_EQ(Eval("select(2, load(dumped, 'm', " + std::string(mode) + "))"),
                  "attempt to load a binary chunk (mode is 't')")
            << mode;
    // Each byte changed in turn: malformed bytecode crashes the interpreter if it ever gets in.
    Run(R"(
        loaded = 0
        for i = 1, #dumped do
            local b = dumped:byte(i)
            local t = dumped:sub(1, i - 1) .. string.char((b + 1) % 256) .. dumped:sub(i + 1)
            local f = load(t, 'm', 'b')
            if f then loaded = loaded + 1; pcall(f, 1) end
        end)");
    // Counts altered copies that load accepted. (b + 1) % 256 turns 255 into 0, so each copy
    // differs from the dump in exactly one byte.
    EXPECT_EQ(Eval("loaded"), "0");
}

// Fails every allocation that grows memory while `failing` is set.
struct FailingAllocator {
    // The allocator found by Install, which still does the real work and is put back by Remove.
    lua_Alloc base = nullptr;
    void* baseData = nullptr;
    bool failing = false;

    // With a null ptr, Lua passes an object type in osize rather than a size, so the old size
    // counts as 0. A new 40-byte block fails, while shrinking 64 to 32 or freeing (nsize 0) passes
    // through.
    static void* Alloc(void* ud, void* ptr, size_t osize, size_t nsize) {
        auto* self = static_cast<FailingAllocator*>(ud);
        if (self->failing && nsize > (ptr ? osize : 0)) return nullptr;
        return self->base(self->baseData, ptr, osize, nsize);
    }
    // Lua keeps the raw this pointer, so the object must stay in place until Remove.
    void Install(lua_State* L) {
        base = lua_getallocf(L, &baseData);
        lua_setallocf(L, Alloc, this);
    }
    // Blocks handed out by Alloc came from base, so base can go on to resize and free them.
    void Remove(lua_State* L) { lua_setallocf(L, base, baseData); }
};

class Crate {
    SKIRMISH_PATCHABLE_CLASS(Crate);

public:
    std::string label = std::string(100, 'c');
};

TEST_F(SandboxTest, HostFunctionsOutOfMemoryFailAsScriptErrors) {
    // Every case runs out of memory while C++ objects are live in the host function (the long texts
    // are on the heap): an error that jumped over them would leak them, or worse.
    FailingAllocator alloc;
    LuaHost& host = LuaHost::Instance();
    // Host functions set failing as their last step. Their own C++ allocations do not go through
    // Lua's allocator, so the failure falls on handing the result to Lua.
    host.RegisterFunction("LongText", [&] {
        std::string text(200, 'x');
        alloc.failing = true;
        return text;
    });
    host.RegisterFunction("BigJson", [&] {
        Json j = {{"list", Json::array({std::string(200, 'y'), 2, 3})}};
        alloc.failing = true;
        return j;
    });
    // The return type is spelled out because a body that only throws would be deduced as void.
    host.RegisterFunction("Throws", [&]() -> int {
        alloc.failing = true;
        throw std::runtime_error(std::string(200, 'z'));
    });
    auto crate = std::make_shared<Crate>();
    engine::ScriptClass cls;
    cls.name = "Crate";
    cls.fields.push_back({"label",
                          [&](void* p) -> Json {
                              alloc.failing = true;
                              return static_cast<Crate*>(p)->label;
                          },
                          nullptr});
    host.RegisterClass(std::move(cls));
    host.RegisterFunction("NewCrate", [&] {
        alloc.failing = true;
        return crate;
    });
    // Leaves failing alone, so the script gets a working crate for the crate.label case.
    host.RegisterFunction("MakeCrate", [&] { return crate; });
    Run("crate = MakeCrate()");
    for (const char* call : {"LongText()", "BigJson()", "Throws()", "NewCrate()", "crate.label"}) {
        SCOPED_TRACE(call);
        // Try is compiled before the allocator goes in, which leaves only the call itself to run
        // short of memory.
        Run(std::string("function Try() return ") + call + " end");
        alloc.Install(host.State());
        EXPECT_THROW(host.Global<void()>("Try")(), ScriptError);
        // Must be cleared before the next Install, or the next case would fail before its host
        // function is reached.
        alloc.failing = false;
        alloc.Remove(host.State());
        // Still whole: it runs and calls as before.
        Run("x = 40 + 2");
        EXPECT_EQ(Eval("x"), "42");
    }
    // The getter sets failing again here, but with the allocator removed that has no effect.
    EXPECT_EQ(Eval("#crate.label"), "100");
}

}  // namespace
