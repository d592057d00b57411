/*
 * Runs small Lua chunks against a real world and checks the outcome from both sides, in the C++
 * members and in what scripts read back. Registered functions hand objects, components and
 * transforms to Lua, where they appear as proxies that reach fields, messages and component lookup
 * by name. The fixture starts each test with a new interpreter and a world holding one object with
 * a HeavyCannon, then exposes the accessor functions. Those functions belong to one interpreter,
 * so a test that resets the host has to expose them again before using them.
 */
#include "engine/scenescript/SceneScript.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/script/LuaHost.h"
#include "engine/script/Patch.h"
#include "tests/support/ScriptTestSupport.h"

namespace {

using engine::Component;
using engine::LuaHost;
using engine::SceneObject;
using engine::ScriptError;
using engine::Transform;
using engine::Vector3;
using engine::World;
using script_test::ErrorOf;
using script_test::Eval;

// Its registered fields cover an int, a float, a string and a 64-bit integer, so each conversion
// has a target. The counters fired, enables and disables are not registered; only C++ reads them,
// to see what a script call really caused.
class Cannon : public engine::Behaviour {
    SK_COMPONENT(Cannon, engine::Behaviour)
    SKIRMISH_PATCHABLE_CLASS(Cannon);

public:
    int shells = 3;
    float reach = 2.5f;
    std::string label = "c";
    std::int64_t serial = 0;
    int fired = 0;
    int enables = 0, disables = 0;

    void Fire() { ++fired; }
    void Load(int n) { shells += n; }
    void Tag(const std::string& s) { label = s; }
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }

    int Power(int bonus);
};

int Cannon::Power(int bonus) {
    // Must come before the native body: while a script patch is set for this name, the patch
    // supplies the result and the line below does not run.
    SKIRMISH_PATCHABLE(Cannon, Power, bonus);
    return shells + bonus;
}

// Registers only its own field. Scripts still reach the fields and messages of Cannon on it, which
// is how the tests cover inheritance.
class HeavyCannon : public Cannon {
    SK_COMPONENT(HeavyCannon, Cannon)
public:
    bool armored = true;
};

class Crate : public engine::Component {
    SK_COMPONENT(Crate, engine::Component)
};

}  // namespace

SK_REGISTER(Cannon) {
    t.Field("shells", &Cannon::shells)
        .Field("reach", &Cannon::reach)
        .Field("label", &Cannon::label)
        .Field("serial", &Cannon::serial)
        .Message("Fire", &Cannon::Fire)
        .Message("Load", &Cannon::Load)
        .Message("Tag", &Cannon::Tag);
}
SK_REGISTER(HeavyCannon) {
    t.Field("armored", &HeavyCannon::armored);
}
// Even an empty registration makes the type name known, so looking up a Crate on an object without
// one gives nil and not an unknown-type error.
SK_REGISTER(Crate) {}

namespace {

class SceneScriptTest : public ::testing::Test {
protected:
    // The interpreter is replaced first, so no globals of an earlier test remain, and the objects
    // exist before any script can ask for them.
    void SetUp() override {
        LuaHost::Reset();
        world = std::make_unique<World>();
        gun = world->CreateObject("gun");
        gun->transform()->position(Vector3(1, 2, 3));
        // The component is of the derived type throughout, while most scripts ask for it as a
        // Cannon.
        cannon = gun->AddComponent<HeavyCannon>();
        Expose();
    }
    // The interpreter goes first, because its proxies hold references to objects of this world.
    void TearDown() override {
        LuaHost::Destroy();
        world.reset();
    }
    // What C++ hands to scripts, as globals of the current interpreter.
    void Expose() {
        // The lambdas capture the fixture and not the pointers, so each call reads the current
        // member.
        host().RegisterFunction("TheObject", [this] { return gun; });
        host().RegisterFunction("TheCannon", [this] { return cannon; });
        host().RegisterFunction("TheTransform", [this] { return gun->transform(); });
        // Takes the base type, so any component proxy is accepted and the cast sorts out the
        // cannons. A destroyed target arrives as null, which the cast passes on, and the answer is
        // then -1.
        host().RegisterFunction("ShellsOf", [](Component* c) {
            auto* cn = dynamic_cast<Cannon*>(c);
            return cn ? cn->shells : -1;
        });
        host().RegisterFunction("NameOf", [](SceneObject* o) { return o ? o->name() : std::string("nil"); });
        host().RegisterFunction("XOf", [](Transform* t) { return t ? t->position().x : -1.0f; });
    }
    static LuaHost& host() { return LuaHost::Instance(); }
    // testing::Test has a Run of its own, which hides a namespace-scope one.
    static void Run(const std::string& code) { script_test::Run(code); }

    std::unique_ptr<World> world;
    // The world owns the object and the component. Both pointers are plain observers and must not
    // be followed once the world has flushed their destruction.
    SceneObject* gun = nullptr;
    HeavyCannon* cannon = nullptr;
};

TEST_F(SceneScriptTest, FieldsReadAndWriteThroughTheFieldTable) {
    // The variable c is a Lua global on purpose: it outlives this chunk, and the later Run and
    // Eval calls use it.
    Run("c = TheCannon()  c.shells = c.shells + 2  c.reach = 4.5  c.label = 'big'  c.armored = false");
    EXPECT_EQ(cannon->shells, 5);
    EXPECT_EQ(cannon->reach, 4.5f);
    EXPECT_EQ(cannon->label, "big");
    EXPECT_FALSE(cannon->armored);
    EXPECT_EQ(Eval("c.shells .. ' ' .. c.reach .. ' ' .. c.label"), "5 4.5 big");
    EXPECT_EQ(Eval("tostring(c):match('^HeavyCannon: ') ~= nil"), "true")
        << "the proxy is of the dynamic type";
    // Neither name nor position is a field of the cannon; a component answers these for its
    // object. The y prints as 2.0 because coordinates reach Lua as floats.
    EXPECT_EQ(Eval("c.name .. ' ' .. c.position.y"), "gun 2.0");
    EXPECT_EQ(Eval("ShellsOf(c)"), "5") << "a proxy comes back as its component";

    // A float becomes an integer toward zero; values an integer field cannot hold are refused
    // and leave it unchanged.
    Run("c.shells = 7.9");
    EXPECT_EQ(cannon->shells, 7);
    Run("c.serial = 2^40");
    // The same 2^40 is refused for shells in the table below, so the range check follows the width
    // of each field.
    EXPECT_EQ(cannon->serial, std::int64_t{1} << 40);

    struct Case {
        const char* code;
        const char* message;
    };
    // An out-of-range number is first brought to a 64-bit integer and then checked against the
    // field, which is why 1e300 is reported as 9223372036854775807. Errors on fields carry the
    // dynamic type, HeavyCannon, even where Cannon declares the field.
    const Case cases[] = {
        {"c.shells = 'many'", "HeavyCannon.shells: expected a number"},
        {"c.shells = 2^40", "HeavyCannon.shells: 1099511627776 is out of range for this field"},
        {"c.shells = 1e300", "HeavyCannon.shells: 9223372036854775807 is out of range for this field"},
        {"c.label = 5", "HeavyCannon.label: expected a text"},
        {"c.name = 'x'", "HeavyCannon.name is read-only"},
        {"c.ammo = 1", "HeavyCannon has no field 'ammo'"},
        {"return c.ammo", "HeavyCannon has no field or method 'ammo'"},
        {"c.position = {x = 1, w = 2}", "HeavyCannon.position: a position has no component 'w'"},
        {"c.position = {x = 'left'}", "HeavyCannon.position: x must be a number"},
        {"c.position = 4", "HeavyCannon.position: expected a table {x, y, z}"},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.code), c.message) << c.code;
    EXPECT_EQ(cannon->shells, 7);
    EXPECT_EQ(gun->transform()->position(), Vector3(1, 2, 3));
}

TEST_F(SceneScriptTest, MessagesAreMethods) {
    Run("c = TheCannon()  c:Fire()  c:Fire()  c:Load(4)  c:Load(1.0)  c:Tag('t')");
    EXPECT_EQ(cannon->fired, 2);
    // 3 at the start, plus 4, plus 1: a float with a whole value such as 1.0 is accepted for an
    // int parameter.
    EXPECT_EQ(cannon->shells, 8);
    EXPECT_EQ(cannon->label, "t");
    Run("c:Load()");  // a missing argument is the parameter's default
    EXPECT_EQ(cannon->shells, 8);
    // Message errors name the type that registered the message, so this says Cannon although the
    // target is a HeavyCannon.
    EXPECT_EQ(ErrorOf("c:Load(1, 2)"), "Cannon.Load: takes at most one argument, got 2");
    EXPECT_EQ(ErrorOf("c:Load('x')"), "Cannon.Load: message Load: argument of the wrong type");
    // Called with a dot, the method gets no arguments at all, so the missing self is what gets
    // reported.
    EXPECT_EQ(ErrorOf("c.Fire()"),
              "Cannon.Fire: self must be a Cannon object (call it with ':'), got no value");
}

TEST_F(SceneScriptTest, ObjectAndTransformMembers) {
    Run("o = TheObject()  t = TheTransform()");
    EXPECT_EQ(Eval("o.name .. ' ' .. tostring(o.active) .. ' ' .. t.name"), "gun true gun");
    Run("o.position = {x = 10}  t.position = {z = -1}  o.name = 'cannon'");
    // A position table changes only the axes it names. From (1, 2, 3), x = 10 written through the
    // object and z = -1 through the transform give (10, 2, -1), as both reach the same transform.
    EXPECT_EQ(gun->transform()->position(), Vector3(10, 2, -1));
    EXPECT_EQ(gun->name(), "cannon");
    EXPECT_EQ(Eval("o.position.x + t.position.y"), "12.0");
    EXPECT_EQ(Eval("NameOf(o) .. ' ' .. XOf(t)"), "cannon 10.0");

    Run("o:SetActive(false)");
    EXPECT_FALSE(gun->activeSelf());
    EXPECT_EQ(cannon->disables, 1) << "the engine's activation rules run";
    EXPECT_EQ(Eval("o.active"), "false");
    Run("o:SetActive(true)");
    // The first enable happened when the component was added in SetUp.
    EXPECT_EQ(cannon->enables, 2);

    // Lua treats 1 as true, but this call wants a real boolean.
    EXPECT_EQ(ErrorOf("o:SetActive(1)"), "SceneObject.SetActive: expects one argument, true or false");
    EXPECT_EQ(ErrorOf("o.active = false"), "SceneObject.active is read-only");
    EXPECT_EQ(ErrorOf("o.name = 1"), "SceneObject.name: expected a string");
    EXPECT_EQ(ErrorOf("return NameOf(t)"),
              "NameOf: bad argument #1: expected SceneObject object, got Transform object");
    EXPECT_EQ(ErrorOf("return ShellsOf(o)"),
              "ShellsOf: bad argument #1: expected Component object, got SceneObject object");
}

TEST_F(SceneScriptTest, APatchedComponentMethodReadsItsOwnFields) {
    // The patch is set on Cannon, yet self is a proxy of the dynamic type, so armored is readable.
    // With shells at 3 and a bonus of 4 the result is 3 * 10 + 4 + 1000 = 1034. Storing self in
    // the global kept lets the proxy outlive the call.
    Run(R"(patch.set("Cannon", "Power", function(self, bonus)
             self:Fire()
             kept = self
             return self.shells * 10 + bonus + (self.armored and 1000 or 0)
           end))");
    EXPECT_EQ(cannon->Power(4), 1034);
    EXPECT_EQ(cannon->fired, 1);
    // The proxy holds a Ref: it still reaches the component after the call.
    Run("kept.shells = 9");
    EXPECT_EQ(cannon->shells, 9);
    Run(R"(patch.clear("Cannon", "Power"))");
    // With the patch cleared the native body answers again: 9 shells plus 1.
    EXPECT_EQ(cannon->Power(1), 10);
}

TEST_F(SceneScriptTest, AProxyOfADestroyedTargetReadsNilAndRefusesCalls) {
    Run("o = TheObject()  c = TheCannon()  t = TheTransform()");
    World::Destroy(gun);  // handles read empty at once, before the memory goes
    // Reads on a dead target give nil, so a script can test for it, while writes and calls raise
    // an error that names the member.
    for (const char* expr :
         {"o.name", "o.active", "o.position", "c.shells", "c.name", "c.position", "t.position"})
        EXPECT_EQ(Eval(expr), "nil") << expr;
    EXPECT_EQ(Eval("tostring(o)"), "SceneObject (destroyed)");
    EXPECT_EQ(ErrorOf("o:SetActive(true)"), "SceneObject.SetActive: the SceneObject object was destroyed");
    EXPECT_EQ(ErrorOf("c:Fire()"), "Cannon.Fire: the HeavyCannon object was destroyed");
    EXPECT_EQ(ErrorOf("c.shells = 1"), "HeavyCannon.shells: the object was destroyed");
    EXPECT_EQ(ErrorOf("return scene.GetComponent(o, 'Cannon')"),
              "scene.GetComponent: the object was destroyed");
    EXPECT_EQ(Eval("NameOf(o) .. ' ' .. ShellsOf(c)"), "nil -1") << "C++ gets null";

    world->FlushDestroys();  // the memory is gone too
    // The answer is the same as before the flush, so reading through the proxy does not depend on
    // the freed component.
    EXPECT_EQ(Eval("c.shells"), "nil");
}

TEST_F(SceneScriptTest, GetComponentByTypeName) {
    SceneObject* other = world->CreateObject("other");
    Crate* crate = other->AddComponent<Crate>();
    // Returned as a base pointer, so the proxy has to find the real type by itself for the Crate
    // rows to hold.
    host().RegisterFunction("TheCrate", [crate] { return static_cast<Component*>(crate); });
    Run("o = TheObject()  crate = TheCrate()");

    struct Case {
        const char* expr;
        const char* result;
    };
    // The name asked for only selects the component. The proxy that comes back has the dynamic
    // type, so even a lookup by 'Behaviour' can read shells.
    const Case cases[] = {
        // A derived type answers for its base.
        {"tostring(scene.GetComponent(o, 'Cannon')):match('^%a+')", "HeavyCannon"},
        {"scene.GetComponent(o, 'HeavyCannon').armored", "true"},
        {"scene.GetComponent(o, 'Behaviour').shells", "3"},
        {"scene.GetComponent(o, 'Crate')", "nil"},
        {"tostring(scene.GetComponent(crate, 'Crate')):match('^%a+')", "Crate"},
        {"scene.GetComponent(crate, 'Cannon')", "nil"},
        // A component stands for its object.
        {"scene.GetComponent(TheCannon(), 'HeavyCannon').name", "gun"},
        // The same lookup as a member of objects and components.
        {"o:GetComponent('HeavyCannon').armored", "true"},
        {"crate:GetComponent('Cannon')", "nil"},
        {"TheCannon():GetComponent('HeavyCannon').shells", "3"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.expr), c.result) << c.expr;

    // A misspelt type name is an error, unlike a known type that the object lacks, which gives
    // nil. The message starts with the function the script called.
    EXPECT_EQ(ErrorOf("return scene.GetComponent(o, 'Canon')"),
              "scene.GetComponent: no component type named 'Canon'");
    EXPECT_EQ(ErrorOf("return o:GetComponent('Canon')"),
              "SceneObject.GetComponent: no component type named 'Canon'");
    EXPECT_EQ(ErrorOf("return scene.GetComponent(3, 'Cannon')"),
              "scene.GetComponent: bad argument #1: expected a SceneObject or a component");
    EXPECT_EQ(ErrorOf("return scene.GetComponent(nil, 'Cannon')"),
              "scene.GetComponent: bad argument #1: expected a SceneObject or a component, got nil");
}

TEST_F(SceneScriptTest, ANewInterpreterGetsEverythingAgain) {
    auto check = [&](const char* when) {
        // TheObject() has to run first in this chunk: an object crossing into Lua is what installs
        // the scene table that the next statement uses.
        Run("local o = TheObject()  c = scene.GetComponent(o, 'Cannon')  c.shells = c.shells + 1  c:Fire()");
        EXPECT_EQ(Eval("c.armored"), "true") << when;
    };
    check("first interpreter");
    // Takes the registered functions and the scene table away with the old interpreter, so the
    // second check needs Expose again.
    LuaHost::Reset();
    Expose();
    check("after a reset");
    // A script that drops the scene table gets it back with the next object that crosses.
    Run("scene = nil  collectgarbage()  collectgarbage()");
    check("after the table was dropped");
    // Three checks each add one shell to the starting 3 and fire once; the C++ state is not
    // touched by the change of interpreter.
    EXPECT_EQ(cannon->shells, 6);
    EXPECT_EQ(cannon->fired, 3);
}

TEST_F(SceneScriptTest, RegisterSceneScriptInstallsBeforeAnyObjectCrosses) {
    LuaHost::Reset();
    // Nothing has been exposed or handed over since the reset, so the table cannot exist yet. The
    // explicit call below installs it without needing an object.
    EXPECT_EQ(Eval("type(scene)"), "nil");
    engine::RegisterSceneScript(host());
    EXPECT_EQ(Eval("type(scene.GetComponent)"), "function");
}

}  // namespace
