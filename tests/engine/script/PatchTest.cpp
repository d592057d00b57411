/*
 * Tests the slots through which a script replaces C++ methods at run time. Turret's methods start
 * with a macro that looks up the slot of their name: a Lua function found there supplies the
 * result, otherwise the C++ body runs. The fixture registers Turret's fields and one method under
 * the same class name, which is what lets a patch work on `self`. Tests install patches with
 * patch.set, then call the methods as ordinary C++ code would, and several check that the Lua
 * stack ends up empty.
 */
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "engine/base/Json.h"
#include "engine/script/LuaHost.h"
#include "engine/script/Patch.h"

namespace {

using engine::Json;
using engine::LuaHost;
using engine::ScriptError;

// The macro has to come first in a method, because statements before it would run even when a
// patch takes over.
class Turret {
    SKIRMISH_PATCHABLE_CLASS(Turret);

public:
    // Both defaults enter expected values further down: hp as a starting amount, name through its
    // text and its length of 2.
    int hp = 10;
    std::string name = "t1";

    int Fire(int power) {
        SKIRMISH_PATCHABLE(Turret, Fire, power);
        return power * 2;
    }
    std::string Describe(const std::string& prefix) const {
        SKIRMISH_PATCHABLE(Turret, Describe, prefix);
        return prefix + name;
    }
    void Reset(int to) {
        SKIRMISH_PATCHABLE(Turret, Reset, to);
        hp = to;
    }
    // Only ever called after a script patched it.
    int Salute() {
        // Seeing -1 would mean that the slot was empty.
        SKIRMISH_PATCHABLE(Turret, Salute);
        return -1;
    }
    // The macro receives only the name, not the signature, so both overloads consult one slot.
    int Aim(int x) {
        SKIRMISH_PATCHABLE(Turret, Aim, x);
        return x;
    }
    std::string Aim(const std::string& s) {
        SKIRMISH_PATCHABLE(Turret, Aim, s);
        return s;
    }
    // The static form has no object to hand over, so a patch receives just the declared arguments.
    static int Count(int base) {
        SKIRMISH_PATCHABLE_STATIC(Turret, Count, base);
        return base + 1;
    }
    static void Ping() { SKIRMISH_PATCHABLE_STATIC(Turret, Ping); }
};

class PatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        LuaHost::Reset();
        // The class name and the type behind the void pointers must match the class named in the
        // macros, since the accessors cast without a check.
        engine::ScriptClass cls;
        cls.name = "Turret";
        cls.fields.push_back({"hp", [](void* o) { return Json(static_cast<Turret*>(o)->hp); },
                              [](void* o, const Json& v) { static_cast<Turret*>(o)->hp = v.get<int>(); }});
        // A null setter makes the field read-only for scripts.
        cls.fields.push_back({"name", [](void* o) { return Json(static_cast<Turret*>(o)->name); }, nullptr});
        // Script arguments arrive as a Json array without self; at(0) throws if the script passed
        // none.
        cls.methods.push_back({"Heal", [](void* o, const Json& args) {
                                   auto* t = static_cast<Turret*>(o);
                                   t->hp += args.at(0).get<int>();
                                   return Json(t->hp);
                               }});
        host().RegisterClass(std::move(cls));
    }
    void TearDown() override { LuaHost::Destroy(); }
    static LuaHost& host() { return LuaHost::Instance(); }
    // The chunk name "chunk" is the prefix of the positions in the expected messages.
    static void Run(const std::string& code) { host().Run(code, "chunk"); }
};

TEST_F(PatchTest, UnpatchedMethodsRunTheirBodies) {
    Turret t;
    EXPECT_EQ(t.Fire(3), 6);
    EXPECT_EQ(t.Describe("a-"), "a-t1");
    t.Reset(4);
    EXPECT_EQ(t.hp, 4);
    EXPECT_EQ(Turret::Count(1), 2);
    EXPECT_EQ(t.Aim(5), 5);
    EXPECT_EQ(t.Aim(std::string("x")), "x");
}

TEST_F(PatchTest, ScriptReplacesEachKindOfMethod) {
    Run(R"(
        patch.set("Turret", "Fire", function(self, power) return power + 100 end)
        patch.set("Turret", "Describe", function(self, prefix) return "patched " .. prefix end)
        patch.set("Turret", "Reset", function(self, to) self.hp = to * 10 end)
        patch.set("Turret", "Salute", function(self) return 7 end)
        patch.set("Turret", "Count", function(base) return base * 3 end)
        pinged = 0
        patch.set("Turret", "Ping", function(...) pinged = select('#', ...) + 1 end)
        function GetPinged() return pinged end
    )");
    Turret t;
    const Turret& ct = t;
    EXPECT_EQ(t.Fire(3), 103);
    EXPECT_EQ(ct.Describe("x"), "patched x");
    t.Reset(4);
    // The patch wrote 4 * 10 through the field setter, so the C++ object itself changed.
    EXPECT_EQ(t.hp, 40);
    EXPECT_EQ(t.Salute(), 7);
    EXPECT_EQ(Turret::Count(5), 15);
    Turret::Ping();
    // Ping's patch stores its argument count plus one: 0 + 1 = 1. A self would make it 2, and an
    // unpatched call would leave 0.
    EXPECT_EQ(host().Global<int()>("GetPinged")(), 1) << "a static patch gets no self";
}

TEST_F(PatchTest, SlotIsReplacedAndCleared) {
    Turret t;
    // Defined once; it queries the slot anew whenever it is called, so it follows the changes
    // below.
    Run(R"(function HasFire() return patch.has("Turret", "Fire") end)");
    EXPECT_FALSE(host().Global<bool()>("HasFire")());
    Run(R"(patch.set("Turret", "Fire", function(self, p) return 1 end))");
    EXPECT_EQ(t.Fire(3), 1);
    Run(R"(patch.set("Turret", "Fire", function(self, p) return 2 end))");
    EXPECT_EQ(t.Fire(3), 2);
    EXPECT_TRUE(host().Global<bool()>("HasFire")());
    Run(R"(patch.clear("Turret", "Fire"))");
    EXPECT_FALSE(host().Global<bool()>("HasFire")());
    EXPECT_EQ(t.Fire(3), 6);
    Run(R"(patch.clear("Turret", "Fire"))");  // clearing an empty slot is harmless
    // A value left on the stack by a set, clear or patched call would show up here.
    EXPECT_EQ(lua_gettop(host().State()), 0);
}

TEST_F(PatchTest, OverloadsShareTheSlotOfTheirName) {
    // The patch hands its argument back, and the result is converted to the return type of
    // whichever overload was called.
    Run(R"(patch.set("Turret", "Aim", function(self, v) return v end))");
    Turret t;
    EXPECT_EQ(t.Aim(4), 4);
    EXPECT_EQ(t.Aim(std::string("s")), "s");
}

TEST_F(PatchTest, PatchReachesTheFieldsAndMethodsOfItsObject) {
    Run(R"(
        patch.set("Turret", "Fire", function(self, power)
            self.hp = self.hp - power
            return self:Heal(1) * 100 + #self.name
        end)
    )");
    Turret t;
    t.hp = 10;
    // hp goes from 10 to 6, Heal(1) raises it to 7 and returns that, and the name "t1" has length
    // 2: 7 * 100 + 2 = 702.
    EXPECT_EQ(t.Fire(4), 702);
    EXPECT_EQ(t.hp, 7);
}

TEST_F(PatchTest, SelfKeptBeyondTheCallReadsAsDestroyed) {
    Run(R"(
        patch.set("Turret", "Fire", function(self, p) kept = self; return self.hp end)
        function ReadKept() return kept.hp == nil end
        function CallKept() kept:Heal(1) end
    )");
    // t outlives the whole test, so it is the end of the Fire call, not the object's destruction,
    // that makes the kept self stale.
    Turret t;
    EXPECT_EQ(t.Fire(0), 10);
    EXPECT_TRUE(host().Global<bool()>("ReadKept")());
    try {
        host().Global<void()>("CallKept")();
        FAIL() << "calling through a stale proxy must raise";
    } catch (const ScriptError& e) {
        EXPECT_NE(e.Message().find("Turret.Heal: the Turret object was destroyed"), std::string::npos)
            << e.what();
        EXPECT_NE(e.Message().find("chunk:4:"), std::string::npos) << e.what();
    }
}

TEST_F(PatchTest, BadPatchRequestsAreScriptErrors) {
    struct Case {
        const char* call;
        const char* message;
    };
    const Case cases[] = {
        {R"(patch.set("Nope", "Fire", function() end))", "patch.set: unknown class 'Nope'"},
        {R"(patch.set("Turret", "Nope", function() end))",
         "patch.set: class 'Turret' has no patchable method 'Nope'"},
        {R"(patch.set("Turret", "Fire", 5))", "patch.set: the patch must be a function, got number"},
        {R"(patch.set(1, "Fire", function() end))", "patch.set: the class name must be a string, got number"},
        {R"(patch.clear("Turret", "Nope"))", "patch.clear: class 'Turret' has no patchable method 'Nope'"},
    };
    for (const Case& c : cases) {
        // The wrapper keeps the request on the chunk's first line, hence the shared "chunk:1: "
        // prefix. ok and err are globals so that the next chunk can read them.
        Run(std::string("ok, err = pcall(function() ") + c.call + " end)");
        Run("function Result() return tostring(ok) .. '|' .. tostring(err) end");
        EXPECT_EQ(host().Global<std::string()>("Result")(), std::string("false|chunk:1: ") + c.message)
            << c.call;
    }
    // patch.has answers false for an unknown class, where patch.set raises an error.
    Run(R"(function HasNope() return patch.has("Nope", "Fire") end)");
    EXPECT_FALSE(host().Global<bool()>("HasNope")());
}

TEST_F(PatchTest, ScriptFailuresLeaveThePatchedMethodAsScriptError) {
    struct Case {
        const char* patch;
        const char* message;
    };
    // The first two fail while the patch runs and report the line reached. The last two fail once
    // it has returned, when its result is converted to int, so the message names the method and
    // where the patch was defined.
    const Case cases[] = {
        {"function(self, p)\n  error('jammed')\nend", "chunk:2: jammed"},
        {"function(self, p)\n  return self.nothing\nend", "chunk:2: Turret has no field or method 'nothing'"},
        {"function(self, p) return 'ten' end",
         "Turret.Fire patch (chunk:1): bad result: expected number, got string"},
        {"function(self, p) end", "Turret.Fire patch (chunk:1): bad result: expected number, got nil"},
    };
    Turret t;
    for (const Case& c : cases) {
        Run(std::string("patch.set('Turret', 'Fire', ") + c.patch + ")");
        try {
            t.Fire(1);
            ADD_FAILURE() << c.patch;
        } catch (const ScriptError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        // The error path must also leave the stack balanced, or repeated failures would pile up
        // values.
        EXPECT_EQ(lua_gettop(host().State()), 0);
    }
    Run("patch.set('Turret', 'Fire', function(self, p)\n  error('jammed')\nend)");
    try {
        t.Fire(1);
        FAIL();
    } catch (const ScriptError& e) {
        // The traceback is held apart from the message and must still include the frame inside the
        // patch, although the error has already left the interpreter.
        EXPECT_NE(e.Traceback().find("chunk:2:"), std::string::npos) << e.Traceback();
    }
}

TEST_F(PatchTest, ClosingTheInterpreterEmptiesItsSlots) {
    Run(R"(patch.set("Turret", "Fire", function(self, p) return 0 end))");
    Turret t;
    EXPECT_EQ(t.Fire(2), 0);
    // The patch function belongs to the interpreter being closed, so a slot that still referred to
    // it would dangle. Fire(2) falls back to the body's 2 * 2 = 4, first with a fresh interpreter
    // and then with none.
    LuaHost::Reset();
    EXPECT_EQ(t.Fire(2), 4);
    LuaHost::Destroy();
    EXPECT_EQ(t.Fire(2), 4);
}

TEST_F(PatchTest, PatchCallingPatchedMethodsNests) {
    Run(R"(
        patch.set("Turret", "Fire", function(self, p)
            if p > 0 then return Fire(p - 1) + 1 end
            return 0
        end)
    )");
    Turret t;
    // Closes the loop: the patch calls this function, which calls the patched method again.
    // Fire(5) goes down to p = 0, which returns 0, and the five levels above add 1 each.
    // Registering it after the patch works because the script looks up the global Fire only when
    // it runs.
    host().RegisterFunction("Fire", [&t](int p) { return t.Fire(p); });
    EXPECT_EQ(t.Fire(5), 5);
    EXPECT_EQ(lua_gettop(host().State()), 0);
}

}  // namespace
