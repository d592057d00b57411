/*
 * Tests how C++ objects appear to scripts: as proxies whose fields and methods go through
 * registered accessors, including those of a base class. The fixture registers Tank and Vehicle
 * and exposes one tank through a weak reference, so tests can destroy it while a script still
 * holds the proxy. The remaining tests cover the other two lifetimes: a proxy that shares
 * ownership, and one borrowed for a single call. Failures are compared as the exact text a script
 * would see.
 */
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/base/Json.h"
#include "engine/script/LuaHost.h"
#include "engine/script/Patch.h"
#include "tests/support/ScriptTestSupport.h"

namespace {

using engine::Json;
using engine::LuaHost;
using engine::ScriptClass;
using engine::ScriptError;
using engine::ScriptObject;
using script_test::ErrorOf;
using script_test::Eval;

// Counts ~Tank calls. SetUp clears it, so tests see only their own destructions.
int destroyed = 0;

// Takes the front of a Tank, so a missing pointer adjustment would hit this part instead of the
// Vehicle; tag changing from 99 would give that away.
struct Tagged {
    virtual ~Tagged() = default;
    int tag = 99;
};

class Vehicle {
    SKIRMISH_PATCHABLE_CLASS(Vehicle);

public:
    int speed = 5;
    int id = 1;
};

// Vehicle is not the first base, so a Tank pointer and its Vehicle part differ.
class Tank : public Tagged, public Vehicle {
    SKIRMISH_PATCHABLE_CLASS(Tank);

public:
    ~Tank() override { ++destroyed; }
    int armor = 3;
};

class ProxyTest : public ::testing::Test {
protected:
    void SetUp() override {
        LuaHost::Reset();
        destroyed = 0;
        ScriptClass vehicle;
        vehicle.name = "Vehicle";
        // Three kinds of field: read-write, read-only through a null setter, and one whose getter
        // throws.
        vehicle.fields = {
            {"speed", [](void* o) { return Json(static_cast<Vehicle*>(o)->speed); },
             [](void* o, const Json& v) { static_cast<Vehicle*>(o)->speed = v.get<int>(); }},
            {"id", [](void* o) { return Json(static_cast<Vehicle*>(o)->id); }, nullptr},
            {"broken", [](void*) -> Json { throw std::runtime_error("sensor offline"); }, nullptr},
        };
        // Returns as many h's as the argument says, followed by the speed: Honk(2) at speed 12
        // gives "hh12".
        vehicle.methods = {{"Honk", [](void* o, const Json& args) {
                                return Json(
                                    std::string(static_cast<std::size_t>(args.at(0).get<int>()), 'h') +
                                    std::to_string(static_cast<Vehicle*>(o)->speed));
                            }}};
        ScriptClass tank;
        tank.name = "Tank";
        tank.base = "Vehicle";
        // Vehicle's accessors cast their void pointer straight to Vehicle, so a Tank pointer has
        // to be shifted to its Vehicle part before it reaches them.
        tank.toBase = ScriptClass::BaseOf<Tank, Vehicle>();
        tank.fields = {{"armor", [](void* o) { return Json(static_cast<Tank*>(o)->armor); },
                        [](void* o, const Json& v) { static_cast<Tank*>(o)->armor = v.get<int>(); }}};
        host().RegisterClass(std::move(tank));  // before its base: bases are found by name when used
        host().RegisterClass(std::move(vehicle));

        tank_ = std::make_shared<Tank>();
        std::weak_ptr<Tank> weak = tank_;
        // The resolver looks the tank up through the weak pointer and yields null once it is gone.
        // It keeps nothing alive itself: tank_ must own the object while a script uses it.
        host().RegisterFunction("GetTank", [weak] {
            return ScriptObject::Resolved("Tank", [weak]() -> void* { return weak.lock().get(); });
        });
        // Both nil and a proxy whose object is gone arrive as a null pointer, which the -1 makes
        // visible.
        host().RegisterFunction("SpeedOf", [](Vehicle* v) { return v ? v->speed : -1; });
        // Returning a shared_ptr makes the proxy a co-owner, here the only one.
        host().RegisterFunction("Adopt", [] { return std::make_shared<Tank>(); });
        Run("tank = GetTank()");
    }
    void TearDown() override { LuaHost::Destroy(); }
    static LuaHost& host() { return LuaHost::Instance(); }
    // testing::Test has a Run of its own, which hides a namespace-scope one.
    static void Run(const std::string& code) { script_test::Run(code); }

    std::shared_ptr<Tank> tank_;
};

TEST_F(ProxyTest, FieldsAndMethodsIncludingTheBaseClass) {
    Run("tank.armor = tank.armor + 1  tank.speed = 12");
    EXPECT_EQ(tank_->armor, 4);
    EXPECT_EQ(tank_->speed, 12);
    EXPECT_EQ(tank_->tag, 99) << "the base part was written, not the start of the object";
    EXPECT_EQ(Eval("tank.id"), "1");
    EXPECT_EQ(Eval("tank:Honk(2)"), "hh12");
    EXPECT_EQ(Eval("SpeedOf(tank)"), "12") << "a Tank passes where C++ takes a Vehicle";
    EXPECT_EQ(Eval("SpeedOf(nil)"), "-1");
    // The metatable is hidden: Lua returns the value of its __metatable field instead of the
    // table, so scripts cannot alter the proxy's behaviour through it.
    EXPECT_EQ(Eval("getmetatable(tank)"), "false");
    EXPECT_EQ(Eval("tostring(tank):match('^Tank: ') ~= nil"), "true");
}

TEST_F(ProxyTest, MisuseIsAScriptError) {
    struct Case {
        const char* code;
        const char* message;
    };
    // Messages about Honk name Vehicle, the class that declares it, even for a Tank. In
    // tank.Honk(3) the dot passes no self, so the 3 takes its place.
    const Case cases[] = {
        {"return tank.fuel", "Tank has no field or method 'fuel'"},
        {"tank.fuel = 1", "Tank has no field 'fuel'"},
        {"tank.id = 2", "Tank.id is read-only"},
        {"tank.Honk = 2", "Tank.Honk is a method"},
        {"return tank[1]", "Tank: member names are strings, got number"},
        {"return tank.Honk(3)", "Vehicle.Honk: self must be a Vehicle object (call it with ':'), got number"},
        {"return tank.broken", "Tank.broken: sensor offline"},
        {"tank.armor = {}", "Tank.armor: [json.exception.type_error.302] type must be number, but is object"},
        {"return tank:Honk(tank)", "Vehicle.Honk: a Tank object cannot become a Json value"},
        {"return SpeedOf(5)", "SpeedOf: bad argument #1: expected Vehicle object, got number"},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.code), c.message) << c.code;
    EXPECT_EQ(lua_gettop(host().State()), 0);
}

TEST_F(ProxyTest, ProxyOfADestroyedObjectReadsAsNil) {
    // tank_ is the only owner, since the registered function holds a weak pointer, so the tank
    // dies right here.
    tank_.reset();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(Eval("tank.armor"), "nil");
    EXPECT_EQ(Eval("tank.speed"), "nil");
    EXPECT_EQ(Eval("tank"), "Tank (destroyed)");
    EXPECT_EQ(Eval("SpeedOf(tank)"), "-1");
    // Reading a known field of a dead object gives nil, but calling a method or writing a field
    // raises an error.
    EXPECT_EQ(ErrorOf("tank:Honk(1)"), "Vehicle.Honk: the Tank object was destroyed");
    EXPECT_EQ(ErrorOf("tank.armor = 1"), "Tank.armor: the object was destroyed");
    // A name the class does not have stays an error even when the object is gone.
    EXPECT_EQ(ErrorOf("return tank.fuel"), "Tank has no field or method 'fuel'");
}

TEST_F(ProxyTest, SharedProxyKeepsItsObjectAlive) {
    Run("adopted = Adopt()  adopted.armor = 8");
    // A full collection with the global still set must not release the tank.
    Run("collectgarbage()");
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(Eval("adopted.armor"), "8");
    // Dropping the global leaves the proxy unreachable, and collecting it releases the last
    // shared_ptr. The fixture's own tank lives on, so the count is exactly 1.
    Run("adopted = nil  collectgarbage()");
    EXPECT_EQ(destroyed, 1);
}

TEST_F(ProxyTest, BorrowedArgumentLivesForTheCall) {
    Run("function Keep(t) kept = t return t.armor end");
    // Still alive when the kept proxy is read below, so the nil comes from the call having ended.
    Tank local;
    local.armor = 6;
    EXPECT_EQ(host().Global<int(Tank*)>("Keep")(&local), 6);
    EXPECT_EQ(Eval("kept.armor"), "nil");
    EXPECT_EQ(Eval("SpeedOf(kept)"), "-1");
}

}  // namespace
