/*
 * Gives physics tests a world to step and a record of the contact callbacks that result. SetUp
 * empties the journal and installs a layer table, the Make helpers build objects that carry a
 * probe, and Step runs frames in which the probes append their lines. All probes share one
 * journal, so its order is the order of calls across objects.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/scene/World.h"

namespace phystest {

using namespace engine;

// Contact callbacks as "receiver:Hook:other", in call order.
std::vector<std::string>& Journal();

class ContactProbe : public Behaviour {
    SK_COMPONENT(ContactProbe, Behaviour)
public:
    std::function<void(ContactProbe&, Collider2D*)> onTriggerEnter, onTriggerExit;
    std::function<void(ContactProbe&, const Collision2D&)> onCollisionEnter;
    std::vector<Collision2D> collisions;  // every OnCollisionEnter2D
    Vector3 positionAtEnter{};            // of this object, in the last OnTriggerEnter2D

    void OnTriggerEnter2D(Collider2D* other) override {
        // Taken before the test's function runs, which may move the object.
        positionAtEnter = transform()->position();
        Note("TriggerEnter", other);
        if (onTriggerEnter) onTriggerEnter(*this, other);
    }
    void OnTriggerStay2D(Collider2D* other) override { Note("TriggerStay", other); }
    void OnTriggerExit2D(Collider2D* other) override {
        Note("TriggerExit", other);
        if (onTriggerExit) onTriggerExit(*this, other);
    }
    void OnCollisionEnter2D(const Collision2D& c) override {
        // Stored by value, so a test can look at the contact after the callback has returned.
        collisions.push_back(c);
        Note("CollisionEnter", c.collider);
        if (onCollisionEnter) onCollisionEnter(*this, c);
    }
    void OnCollisionExit2D(const Collision2D& c) override { Note("CollisionExit", c.collider); }

private:
    void Note(const char* hook, Collider2D* other) {
        // Needs a live collider. Ground touching "unit" reads "unit:CollisionEnter:ground".
        Journal().push_back(name() + ":" + hook + ":" + other->gameObject()->name());
    }
};

// None adds no RigidBody2D at all, while Static adds one of static type.
enum class Body { None, Dynamic, Kinematic, Static };

// A world with the physics of a small layer table, stepped one fixed step per frame.
class PhysicsTest : public ::testing::Test {
public:
    // These must match the numbers in SetUp's table. Queries use them as bit positions, as in 1 <<
    // kA.
    static constexpr int kTerrain = 10, kA = 8, kB = 9, kMissile = 11;

protected:
    void SetUp() override {
        Log::SetConsole(false);
        Journal().clear();
        // The table pairs Missile with A, B and Terrain, but has no pair of A with B, or of either
        // with itself.
        Physics2D::Configure(PhysicsSettings::FromJson(Json::parse(R"({
            "layers": [{"number": 0, "name": "Default"}, {"number": 8, "name": "A"}, {"number": 9, "name": "B"},
                       {"number": 10, "name": "Terrain"}, {"number": 11, "name": "Missile"}],
            "collisions": [["Default", "Default"], ["Default", "Terrain"], ["A", "Terrain"], ["B", "Terrain"],
                           ["Missile", "A"], ["Missile", "B"], ["Missile", "Terrain"]]})")));
    }
    void TearDown() override { Log::SetConsole(true); }

    // One frame of exactly one fixed step.
    void Step(int steps = 1) {
        // The frame time has to equal the fixed step, or a frame could run no step or several.
        for (int i = 0; i < steps; ++i) world.Frame(0.02);
    }

    SceneObject* Make(const std::string& name, Vector2 at, Body body = Body::None, int layer = 0) {
        SceneObject* o = world.CreateObject(name);
        o->transform()->position({at.x, at.y, 0});
        o->layer(layer);
        if (body != Body::None) {
            auto* rb = o->AddComponent<RigidBody2D>();
            rb->bodyType(body == Body::Dynamic     ? RigidbodyType2D::Dynamic
                         : body == Body::Kinematic ? RigidbodyType2D::Kinematic
                                                   : RigidbodyType2D::Static);
        }
        // Children that a test creates straight from the world get no probe, so they journal
        // nothing.
        o->AddComponent<ContactProbe>();
        return o;
    }
    // Can be called again on one object to give its body a second collider, set apart by the
    // offset.
    BoxCollider2D* AddBox(SceneObject* o, Vector2 size, bool trigger = false, Vector2 offset = {}) {
        auto* c = o->AddComponent<BoxCollider2D>();
        c->size(size);
        c->offset(offset);
        c->isTrigger(trigger);
        return c;
    }
    SceneObject* Box(const std::string& name, Vector2 at, Vector2 size, Body body = Body::None, int layer = 0,
                     bool trigger = false) {
        SceneObject* o = Make(name, at, body, layer);
        AddBox(o, size, trigger);
        return o;
    }
    // Flat ground along y = 0 from x0 to x1, on the terrain layer.
    SceneObject* Ground(float x0 = -2000, float x1 = 2000, float y = 0) {
        // The object stays at the origin; the height is carried by the edge's points.
        SceneObject* o = Make("ground", {0, 0}, Body::None, kTerrain);
        auto* e = o->AddComponent<EdgeCollider2D>();
        e->points({{x0, y}, {x1, y}});
        return o;
    }
    static RigidBody2D* BodyOf(SceneObject* o) { return o->GetComponent<RigidBody2D>(); }
    static Vector3 Pos(SceneObject* o) { return o->transform()->position(); }
    // Writes the transform, not the body, and keeps the object's z.
    static void MoveTo(SceneObject* o, Vector2 p) { o->transform()->position({p.x, p.y, Pos(o).z}); }

    // GoogleTest builds a new fixture for each test, so no objects carry over. The world is
    // constructed before SetUp configures the physics.
    World world;
};

}  // namespace phystest
