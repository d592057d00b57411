#pragma once
// Internal to engine/physics: one world's Box2D world, its bodies and colliders, the step, the
// contact callbacks and the queries. Game code uses the components and Physics2D.
#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/physics/Shapes.h"
#include "engine/scene/World.h"

namespace engine {

namespace physics_detail {

struct ColliderRec;

struct BodyRec {
    b2Body* body = nullptr;
    RigidBody2D* rb = nullptr;       // null: the static holder of one collider without a body
    Transform* transform = nullptr;  // whose pose the body takes
    uint64_t syncedVersion = ~0ull;  // the transform's version when body and transform last agreed
    b2Vec2 pos{0, 0};                // the pose they agreed on
    float angle = 0;
    Quaternion rotation;  // the transform's rotation then (the angle is worked out only when it turns)
    std::vector<ColliderRec*> colliders;
    uint64_t seq = 0;        // creation order: changed records are visited in it
    bool due = false;        // on the list of bodies the next sync visits
    bool valuesDue = false;  // its component's values changed
    // Body values as last given to Box2D, to notice changes made through the field table.
    RigidbodyType2D type = RigidbodyType2D::Dynamic;
    // Box2D's own defaults for a new body: a value equal to them needs no call.
    float mass = 0, gravityScale = 1, drag = 0, angularDrag = 0;
    bool freezeRotation = false, allowSleep = true;
    bool massDirty = true;
};

struct ColliderRec {
    Collider2D* collider = nullptr;
    Transform* transform = nullptr;  // the collider's, kept for the walks of every step
    int64_t order = 0;               // creation order of the component
    uint64_t seq = 0;                // creation order of the record
    bool due = false;                // on the list of colliders the next sync visits
    ColliderRec* nextOnTransform = nullptr;
    BodyRec* body = nullptr;
    std::vector<b2Fixture*> fixtures;
    std::vector<Shape> shapes;  // what the fixtures hold, in the body's frame
    bool built = false;
    bool trigger = false;
    int layer = 0;
    uint64_t version = ~0ull;  // the collider transform's version at the last look
    uint64_t shapeKey = 0;     // the component's shape values then
    Vector3 scale;             // its lossy scale and rotation then (same object as the body)
    Quaternion rotation;
    float extent = 0;  // smallest side in metres, for sweeps
};

inline ColliderRec* RecOf(const b2Fixture* f) {
    return reinterpret_cast<ColliderRec*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

// A contact as Box2D reported it, kept until the step's callbacks.
struct ContactData {
    int count = 0;
    b2Vec2 points[b2_maxManifoldPoints];
    b2Vec2 normal{0, 0};  // from a to b
    b2Vec2 velocityA{0, 0}, velocityB{0, 0};
};

struct ContactEvent {
    bool begin;
    ColliderRec* a;
    ColliderRec* b;
    ContactData data;
};

using PairKey = std::pair<int64_t, int64_t>;  // creation orders, smaller first
struct PairHash {
    size_t operator()(const PairKey& k) const {
        uint64_t h = static_cast<uint64_t>(k.first) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(k.second);
        h ^= h >> 29;
        return static_cast<size_t>(h * 0xBF58476D1CE4E5B9ull);
    }
};

struct Pair {
    Collider2D* a = nullptr;  // the one made first
    Collider2D* b = nullptr;
    int touching = 0;  // Box2D contacts between their fixtures that touch
    bool entered = false;
    bool trigger = false;
    uint64_t enterStep = 0;
    bool swept = false;  // entered by a sweep this step
};

enum class Callback : unsigned char { Enter, Stay, Exit };

struct Delivery {
    Callback kind;
    bool trigger;
    Collider2D* a;
    Collider2D* b;
    PairKey key{};
    ContactData data;
    // A swept enter: the mover's transform is held at the hit while its callbacks run.
    bool hold = false;
    bool moverIsA = false;
    Vector3 holdAt{}, releaseTo{};
};

// A collider an overlap query found, at its nearest (metres).
struct Found {
    ColliderRec* rec;
    float distance;
};

struct SweepHit {
    ColliderRec* mover;
    ColliderRec* other;
    float lambda;
    Transform* transform;
    Vector3 at, end;
};

}  // namespace physics_detail

// Per World (engine::PerWorld): made on first use, gone after the World's objects.
class PhysicsWorld2D {
public:
    // Joins the current World's frame (its physics step hook); throws when there is no World.
    PhysicsWorld2D();
    ~PhysicsWorld2D();
    PhysicsWorld2D(const PhysicsWorld2D&) = delete;
    PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

    // The current World's, made on first use.
    static PhysicsWorld2D& Current();

    void Configure(const PhysicsSettings& settings);
    const PhysicsSettings& settings() const { return settings_; }
    PhysicsSettings& mutableSettings() { return settings_; }
    void SetGravity(Vector2 g);

    // Components come and go through these.
    void AddBody(RigidBody2D* rb);
    void RemoveBody(RigidBody2D* rb);
    void AddCollider(Collider2D* c);
    void RemoveCollider(Collider2D* c);
    // From a destructor: no callbacks.
    void RemoveQuietly(Collider2D* c);
    void RemoveBodyQuietly(RigidBody2D* rb);
    void UpdateMassOf(physics_detail::BodyRec& rec) { UpdateMass(rec); }
    RigidBody2D* AttachedBody(const Collider2D* c) const;

    // One fixed step: changes made since, the Box2D step, poses back, then the callbacks.
    void Step();
    // Brings bodies to their transforms (and builds new colliders) without callbacks.
    void SyncForQuery();

    int OverlapCircle(Vector2 centre, float radius, std::span<Collider2D*> results, uint32_t mask,
                      bool triggers);
    Collider2D* OverlapPoint(Vector2 point, uint32_t mask, bool triggers);
    RaycastHit2D Cast(Vector2 start, Vector2 end, uint32_t mask, bool triggers);

    b2World& box2d() { return world_; }
    bool Meets(const b2Fixture* a, const b2Fixture* b) const;
    void Record(bool begin, b2Contact* contact);

private:
    using BodyRec = physics_detail::BodyRec;
    using ColliderRec = physics_detail::ColliderRec;

    struct Filter : b2ContactFilter {
        PhysicsWorld2D* owner = nullptr;
        bool ShouldCollide(b2Fixture* a, b2Fixture* b) override { return owner->Meets(a, b); }
    };
    struct Listener : b2ContactListener {
        PhysicsWorld2D* owner = nullptr;
        void BeginContact(b2Contact* c) override { owner->Record(true, c); }
        void EndContact(b2Contact* c) override { owner->Record(false, c); }
    };

    // ---- bodies and colliders (PhysicsWorld2D.cpp) ----
    BodyRec* MakeBody(RigidBody2D* rb, Transform* t);
    void DestroyBody(BodyRec* rec);
    void ApplyBodyValues(BodyRec& rec);
    void UpdateMass(BodyRec& rec);
    BodyRec* FindBodyFor(const Collider2D* c) const;
    void Build(ColliderRec& rec);
    void DestroyFixtures(ColliderRec& rec);
    void Detach(ColliderRec& rec);
    void Shapes(const ColliderRec& rec, const BodyRec& body, std::vector<physics_detail::Shape>& out,
                bool report) const;
    // Layer, trigger flag, shape and body changes of a built collider; without `full` only the
    // shape changes that keep its fixtures (for queries between steps).
    void Refresh(ColliderRec& rec, bool full);
    // full: also the changes that end contacts (removals, rebuilds, trigger flips, layers)
    void Sync(bool full);
    void Teleport(BodyRec& rec, bool sweep);
    // Records whose transforms the World lists as moved, and (with `full`) whose components changed,
    // go on the due lists; after a lifecycle change every record is checked for removal.
    void TakeChanges(bool full);
    void Due(BodyRec& rec);
    void Due(ColliderRec& rec);
    void DirtyMass(BodyRec& rec);
    struct OnTransform;
    OnTransform& Watch(Transform* t);
    void Watch(BodyRec& rec);
    void Unwatch(BodyRec& rec);
    void Watch(ColliderRec& rec);
    void Unwatch(ColliderRec& rec);
    void WriteBack();
    void Compact();

    // ---- contacts (Contacts.cpp) ----
    void Sweep(BodyRec& rec, b2Vec2 fromPos, Vector3 end);
    void Dispatch();
    // Turns recorded Box2D events into callbacks (pair by pair: enter on the first touch, exit
    // after the last).
    void Convert(std::vector<physics_detail::ContactEvent>& events,
                 std::vector<physics_detail::Delivery>& out);
    // Events recorded so far: into the step's queue while stepping, else delivered at once.
    void FlushEvents();
    void DeliverNow();
    // A collider about to go: its pending callbacks in running lists are dropped (enters) or
    // moved to `now` (exits), so no list keeps a pointer to it. (The step's own queue may keep
    // it: that queue is run before the frame frees anything.)
    void Purge(Collider2D* c, std::vector<physics_detail::Delivery>& now);
    // Pairs of a going collider that no Box2D contact holds (entered by a sweep): their exits.
    void EndPairsOf(Collider2D* c, std::vector<physics_detail::Delivery>& out);
    void Run(std::vector<physics_detail::Delivery>& list);
    void Deliver(std::vector<physics_detail::Delivery>& list, size_t index);

    World* owner_;
    PhysicsSettings settings_;
    Filter filter_;
    Listener listener_;
    b2World world_;
    std::vector<std::unique_ptr<BodyRec>> bodies_;  // in the order they were made; null once gone
    std::vector<std::unique_ptr<ColliderRec>> colliders_;
    size_t deadBodies_ = 0, deadColliders_ = 0;
    int unbuilt_ = 0;
    bool stepping_ = false;  // inside Sync/Step/WriteBack: no game code runs, records are stable
    // The records on each watched transform (reached through its watch data, never walked), and
    // what the next sync visits.
    struct OnTransform {
        BodyRec* body = nullptr;
        ColliderRec* colliders = nullptr;
    };
    std::unordered_map<const Transform*, OnTransform> watched_;
    void Forget(std::unordered_map<const Transform*, OnTransform>::iterator it);
    std::vector<BodyRec*> dueBodies_;
    std::vector<ColliderRec*> dueColliders_;
    std::vector<ColliderRec*> moved_;  // scratch of a sync: the colliders on transforms moved since the last
    uint64_t nextSeq_ = 0;
    uint64_t seenLifecycle_ = ~0ull;  // World::lifecycleChanges() at the last removal sweep
    uint64_t stepCount_ = 0;
    // Looked up by key; never walked in its own order (what is walked is sorted by key first).
    std::unordered_map<physics_detail::PairKey, physics_detail::Pair, physics_detail::PairHash> pairs_;
    std::vector<physics_detail::PairKey> keys_;  // scratch for those walks
    int enteredTriggers_ = 0;                    // pairs entered as triggers: none, no stays to look for
    std::vector<physics_detail::ContactEvent> events_;
    std::vector<physics_detail::SweepHit> sweeps_;
    // Scratch of Sweep, kept to spare allocations.
    std::vector<b2Fixture*> sweepFound_;
    std::vector<std::pair<ColliderRec*, float>> sweepBest_;
    std::vector<physics_detail::Found> found_;  // scratch of OverlapCircle
    // Callbacks of changes made while stepping, run first in the step's dispatch.
    std::vector<physics_detail::Delivery> queued_;
    std::vector<physics_detail::Delivery> stays_;  // reused from step to step
    // Callback lists being run (nested when a callback removes a collider), with the index of the
    // next entry: purged on removal.
    struct Running {
        std::vector<physics_detail::Delivery>* list;
        size_t next;
    };
    std::vector<Running> running_;
    // Receiver lists of Deliver, one per nesting depth, kept to spare allocations.
    std::vector<std::vector<Ref<Behaviour>>> receivers_;
    // Pairs whose enter a removal dropped before it was delivered: they get no exit either.
    std::vector<physics_detail::PairKey> voided_;
    int hookId_ = 0;
};

}  // namespace engine
