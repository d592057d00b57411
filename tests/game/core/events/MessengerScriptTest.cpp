/*
 * Checks the event bus as Lua scripts see it: the typed broadcast shortcuts, script functions as
 * listeners, and bus errors raised inside scripts. C++ listeners and Lua code share one event
 * table, so a broadcast from either side reaches the handlers of both. Each test gets a new world
 * and a new interpreter with the bus functions registered, runs short scripts in it and compares
 * what the handlers recorded. Lua globals last between the Run() calls of a test, which several
 * tests use to check a result later.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "engine/scenescript/SceneScript.h"
#include "engine/script/LuaHost.h"
#include "game/core/events/Messenger.h"
#include "game/core/events/MessengerExtensions.h"

namespace {

using engine::LuaHost;
using engine::ScriptError;

class MessengerScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A new interpreter drops the globals that an earlier test left behind.
        LuaHost::Reset();
        MessengerExtensions::RegisterScriptFunctions(LuaHost::Instance());
    }
    void TearDown() override { LuaHost::Destroy(); }
    static void Run(const std::string& code) { LuaHost::Instance().Run(code, "test"); }
    // Gives the message of the script's error. A script that succeeds gives "<no error>", so a
    // search for the expected text fails with something readable.
    static std::string ErrorOf(const std::string& code) {
        try {
            Run(code);
        } catch (const ScriptError& e) {
            return e.Message();
        }
        return "<no error>";
    }

    // Built before SetUp and destroyed after TearDown, so the interpreter closes while the world
    // still exists.
    engine::World world;  // a fresh event table
};

TEST_F(MessengerScriptTest, ShortcutsReachTheFrontOfTheirKind) {
    std::vector<std::string> got;
    // The tag is an empty Messenger passed for its type alone, which picks the handler's
    // signature. The handler writes the event name and then each argument after a space.
    auto add = [&](auto tag, const char* name) {
        using M = decltype(tag);
        M::AddListener(name, typename M::Handler([&got, name](const auto&... args) {
                           std::string s = name;
                           ((s += " " +
                                  [](const auto& v) {
                                      // Strings are taken as they are and other values go through
                                      // std::to_string, so a bool reads 1 or 0 and a float has six
                                      // decimals: 0.5 becomes "0.500000".
                                      if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
                                          return v;
                                      else
                                          return std::to_string(v);
                                  }(args)),
                            ...);
                           got.push_back(s);
                       }));
    };
    add(Messenger<>{}, "None");
    add(Messenger<bool>{}, "Bool");
    add(Messenger<bool, int>{}, "BoolInt");
    add(Messenger<int>{}, "Int");
    add(Messenger<int, int>{}, "IntInt");
    add(Messenger<int, bool>{}, "IntBool");
    add(Messenger<float>{}, "Float");
    add(Messenger<float, float>{}, "FloatFloat");
    add(Messenger<float, bool>{}, "FloatBool");
    add(Messenger<std::string>{}, "Str");
    add(Messenger<std::string, std::string>{}, "StrStr");
    add(Messenger<std::string, bool>{}, "StrBool");
    Run(R"(
        local M = MessengerExtensions
        M.Broadcast("None")
        M.BroadcastBool("Bool", true)
        M.BroadcastBoolInt("BoolInt", false, 3)
        M.BroadcastInt("Int", 4)
        M.BroadcastIntInt("IntInt", 5, 6)
        M.BroadcastIntBool("IntBool", 7, true)
        M.BroadcastFloat("Float", 0.5)
        M.BroadcastFloatFloat("FloatFloat", 1.5, 2.5)
        M.BroadcastFloatBool("FloatBool", 3.5, false)
        M.BroadcastStr("Str", "a")
        M.BroadcastStrStr("StrStr", "b", "c")
        M.BroadcastStrBool("StrBool", "d", true)
        M.BroadcastInt("Nobody", 1)
    )");
    // "Nobody" has no listener; its broadcast adds nothing here and raises no error, unlike the
    // Messenger.Broadcast of the same name in BusErrorsBecomeScriptErrors.
    EXPECT_EQ(got, (std::vector<std::string>{"None", "Bool 1", "BoolInt 0 3", "Int 4", "IntInt 5 6",
                                             "IntBool 7 1", "Float 0.500000", "FloatFloat 1.500000 2.500000",
                                             "FloatBool 3.500000 0", "Str a", "StrStr b c", "StrBool d 1"}));
    // A shortcut of the wrong kind fails like any broadcast.
    EXPECT_NE(
        ErrorOf(R"(MessengerExtensions.BroadcastInt("Bool", 1))")
            .find("Broadcasting message Bool but listeners have a different signature than the broadcaster."),
        std::string::npos);
}

TEST_F(MessengerScriptTest, SceneObjectsAndTransformsCanBeBroadcast) {
    engine::SceneObject* unit = world.CreateObject("unit");
    // The functions hold a plain pointer to the unit, so scripts may call them only before it is
    // destroyed.
    LuaHost::Instance().RegisterFunction("TheUnit", [unit] { return unit; });
    LuaHost::Instance().RegisterFunction("TheTransform", [unit] { return unit->transform(); });
    std::vector<std::string> got;
    Messenger<engine::SceneObject*>::AddListener(
        "Picked", [&](engine::SceneObject* o) { got.push_back(o ? o->name() : "null"); });
    Messenger<engine::Transform*>::AddListener(
        "Moved", [&](engine::Transform* t) { got.push_back(t ? t->gameObject()->name() : "null"); });
    // unit and tr are globals on purpose: the script after the destroy uses the same two values
    // again.
    Run(R"(
        unit, tr = TheUnit(), TheTransform()
        MessengerExtensions.BroadcastSceneObject("Picked", unit)
        MessengerExtensions.BroadcastTransform("Moved", tr)
        MessengerExtensions.BroadcastSceneObject("Picked", nil)
    )");
    // The script keeps its values, but from here on they reach the C++ handlers as null pointers.
    engine::World::Destroy(unit);
    Run(R"(MessengerExtensions.BroadcastSceneObject("Picked", unit) MessengerExtensions.BroadcastTransform("Moved", tr))");
    EXPECT_EQ(got, (std::vector<std::string>{"unit", "unit", "null", "null", "null"}));
    // The type check still knows the destroyed unit as a SceneObject and refuses it where a
    // Transform is wanted.
    EXPECT_NE(ErrorOf(R"(MessengerExtensions.BroadcastTransform("Moved", unit))")
                  .find("bad argument #2: expected Transform object, got SceneObject object"),
              std::string::npos);
}

TEST_F(MessengerScriptTest, ScriptHandlersAreTheSameHandlerWhenTheSameFunction) {
    // Counts on the C++ side, to show that script broadcasts arrive there too.
    int heardInCpp = 0;
    Messenger<>::AddListener("GoldUpdated", [&] { ++heardInCpp; });
    Run(R"(
        count = 0
        function onGold() count = count + 1 end
        Messenger.AddListener("GoldUpdated", onGold)
        Messenger.AddListener("GoldUpdated", onGold)
        Messenger.Broadcast("GoldUpdated")
        afterTwo = count
        Messenger.RemoveListener("GoldUpdated", onGold)
        Messenger.RemoveListener("GoldUpdated", function() end)  -- never added: no change
        Messenger.Broadcast("GoldUpdated", 1)
    )");
    Messenger<>::Broadcast("GoldUpdated");
    // Two entries of onGold make the first broadcast count 2. One removal takes away one entry, so
    // the second script broadcast gives 3 and the C++ one gives 4.
    Run("assert(afterTwo == 2, 'twice') assert(count == 4, 'then once per broadcast: ' .. count)");
    // Two broadcasts from the script and one from C++.
    EXPECT_EQ(heardInCpp, 3);
}

TEST_F(MessengerScriptTest, BusErrorsBecomeScriptErrors) {
    // This listener fixes SwitchMusic as an event with one bool; the cases that add or broadcast
    // without an argument clash with it.
    Messenger<bool>::AddListener("SwitchMusic", [](bool) {});
    struct Case {
        const char* code;
        const char* message;
    };
    for (const Case& c : {
             Case{R"(Messenger.Broadcast("Nobody", 1))",
                  "Broadcasting message Nobody but no listener found."},
             Case{
                 R"(Messenger.AddListener("SwitchMusic", function() end))",
                 "Attempting to add listener with inconsistent signature for event type SwitchMusic. Current "
                 "listeners have type Callback`1 and listener being added has type Callback"},
             Case{R"(Messenger.RemoveListener("Nobody", function() end))",
                  "Attempting to remove listener for type Nobody but Messenger doesn't know about this event "
                  "type."},
             Case{R"(Messenger.Broadcast("SwitchMusic"))",
                  "Broadcasting message SwitchMusic but listeners have a different signature than the "
                  "broadcaster."},
             Case{
                 R"(Messenger.AddListener("E", function() error("in handler") end) Messenger.Broadcast("E"))",
                 "in handler"},
         }) {
        // Searches within the message, since Lua's error() puts the script position before its
        // text. The text after << runs the script once more, but only when the check fails.
        EXPECT_NE(ErrorOf(c.code).find(c.message), std::string::npos) << c.code << "\n" << ErrorOf(c.code);
    }
    // nil is the absent handler: the entry exists and holds nothing.
    Run(R"(Messenger.AddListener("Empty", nil))");
    EXPECT_TRUE(MessengerInternal::eventTable().contains("Empty"));
    EXPECT_TRUE(MessengerInternal::eventTable().at("Empty").Empty());
}

TEST_F(MessengerScriptTest, HandlersOfAClosedInterpreterAreSkipped) {
    Run(R"(Messenger.AddListener("StopGame", function() end))");
    // The event table belongs to the world and keeps the entry, though the function behind it is
    // gone.
    LuaHost::Destroy();
    EXPECT_NO_THROW(Messenger<>::Broadcast("StopGame"));

    // The new interpreter knows nothing of the bus until its functions are registered again.
    MessengerExtensions::RegisterScriptFunctions(LuaHost::Instance());
    Run(R"(heard = 0 Messenger.AddListener("StopGame", function() heard = heard + 1 end))");
    // The table now holds the dead handler and a live one; the dead one must not keep the
    // broadcast from the other.
    EXPECT_NO_THROW(Messenger<>::Broadcast("StopGame"));
    Run("assert(heard == 1)");
}

}  // namespace
