/*
 * Keeps a Box2D world in agreement with the scene's transforms, bodies and colliders. Components
 * register here and get a record; changes put records on due lists, and Sync works those off,
 * building fixtures, moving bodies and updating masses. A step runs a full Sync, the Box2D step,
 * WriteBack and then Dispatch, while queries run a lighter Sync that leaves changes that end
 * contacts to the step. The stepping_ flag ties this together: while it is set, contact callbacks
 * are queued instead of run, so no game code changes the records in the middle of a walk. Records
 * hold metres and radians, components hold world units and degrees.
 */
#include "engine/physics/PhysicsWorld2D.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/base/Mathf.h"
#include "engine/scene/PerWorld.h"
#include "engine/time/Time.h"

namespace engine {

using physics_detail::BodyRec;
using physics_detail::ColliderRec;
using physics_detail::Shape;
using physics_detail::ShapeBuilder;
using physics_detail::ToMetres;
using physics_detail::ToUnits;

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Shape changes below this (in metres) are float noise of the transform maths.
constexpr float kShapeTolerance = 1e-4f;
// SetMassData turns a mass of zero or less into 1 kg, so tiny and negative masses are raised to
// this instead.
constexpr float kMinMass = 1e-4f;

// The angle about z of a rotation: where it turns the x axis.
float AngleOf(const Quaternion& q) {
    Vector3 r = q * Vector3::Right();
    return std::atan2(r.y, r.x);
}

b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        default:
            return b2_dynamicBody;
    }
}

}  // namespace

// settings_ is declared before world_, so its default gravity is ready when world_ is constructed
// from it.
PhysicsWorld2D::PhysicsWorld2D() : owner_(&World::Current()), world_(ToMetres(settings_.gravity)) {
    filter_.owner = this;
    listener_.owner = this;
    world_.SetContactFilter(&filter_);
    world_.SetContactListener(&listener_);
    // The hook captures this, which is why the destructor has to remove it.
    hookId_ = owner_->AddHook(FramePhase::PhysicsStep, [this] { Step(); });
}

PhysicsWorld2D::~PhysicsWorld2D() {
    // Runs as the World ends (after its objects, which have left already) or, for a world made
    // after it, as that one begins.
    owner_->RemoveHook(hookId_);
    // The world goes without callbacks: components only forget it.
    for (auto& c : colliders_)
        if (c) {
            // Components can outlive this object; clearing both pointers keeps them from reaching
            // a freed record.
            c->collider->rec_ = nullptr;
            c->collider->world_ = nullptr;
        }
    for (auto& b : bodies_)
        if (b && b->rb) {
            b->rb->rec_ = nullptr;
            b->rb->world_ = nullptr;
        }
    world_.SetContactListener(nullptr);
}

PhysicsWorld2D& PhysicsWorld2D::Current() {
    static PerWorld<std::unique_ptr<PhysicsWorld2D>> physics;
    if (!*physics) *physics = std::make_unique<PhysicsWorld2D>();
    return **physics;
}

void PhysicsWorld2D::Configure(const PhysicsSettings& settings) {
    settings_ = settings;
    // Box2D keeps its own gravity, so copying the settings alone would not change the simulation.
    SetGravity(settings.gravity);
    // The matrix may have changed for every pair.
    for (auto& c : colliders_)
        if (c && c->built) {
            // Refilter makes Box2D ask the contact filter again about existing contacts; setting
            // the unchanged pose below makes it look for pairs that the old matrix kept apart.
            for (b2Fixture* f : c->fixtures) f->Refilter();
            c->body->body->SetTransform(c->body->body->GetPosition(), c->body->body->GetAngle());
        }
}

void PhysicsWorld2D::SetGravity(Vector2 g) {
    settings_.gravity = g;
    // With 100 units to the metre, the default of -981 units reaches Box2D as -9.81 metres per
    // second squared.
    world_.SetGravity(ToMetres(g));
}

// ---------------------------------------------------------------- bodies

BodyRec* PhysicsWorld2D::MakeBody(RigidBody2D* rb, Transform* t) {
    auto rec = std::make_unique<BodyRec>();
    rec->rb = rb;
    rec->transform = t;
    b2BodyDef def;
    // Without a component the body is a static holder for one collider.
    def.type = rb ? ToB2(rb->bodyType_) : b2_staticBody;
    rec->pos = ToMetres({t->position().x, t->position().y});
    rec->rotation = t->rotation();
    rec->angle = AngleOf(rec->rotation);
    // Pose and version are noted together, so the next sync does not take the starting pose for a
    // move.
    rec->syncedVersion = t->version();
    def.position = rec->pos;
    def.angle = rec->angle;
    if (rb) {
        def.linearVelocity = ToMetres(rb->velocity_);
        def.angularVelocity = rb->angularVelocity_ * Mathf::Deg2Rad;
        def.awake = !rb->sleeping_;
    }
    rec->body = world_.CreateBody(&def);
    rec->seq = nextSeq_++;
    // The record lives on the heap, so this pointer stays valid when bodies_ grows.
    BodyRec* raw = rec.get();
    bodies_.push_back(std::move(rec));
    Watch(*raw);
    if (rb) {
        rb->rec_ = raw;
        rb->world_ = this;
        rb->WatchChanges(true);
        // A new record starts with Box2D's default values, so only the component's values that
        // differ are passed on. UpdateMass follows at once to give the body its mass before it has
        // fixtures.
        ApplyBodyValues(*raw);
        UpdateMass(*raw);
    }
    return raw;
}

// Frees the record, so nothing may use rec afterwards; callers take its colliders off first. The
// slot in bodies_ is left null so that loops going by index stay valid, and Compact removes it
// later.
void PhysicsWorld2D::DestroyBody(BodyRec* rec) {
    world_.DestroyBody(rec->body);
    Unwatch(*rec);
    if (rec->due) std::erase(dueBodies_, rec);
    for (auto& b : bodies_)
        if (b.get() == rec) {
            b.reset();
            ++deadBodies_;
            break;
        }
}

// Compares the component's values with those last given to Box2D and passes on the differences.
// Needs a record with a component.
void PhysicsWorld2D::ApplyBodyValues(BodyRec& rec) {
    RigidBody2D* rb = rec.rb;
    b2Body* b = rec.body;
    if (rec.type != rb->bodyType_ || b->GetType() != ToB2(rb->bodyType_)) {
        rec.type = rb->bodyType_;
        // SetType and SetFixedRotation make Box2D work out the mass from the fixtures' densities
        // again, so both mark the mass dirty to have the component's mass put back.
        b->SetType(ToB2(rec.type));
        DirtyMass(rec);
    }
    if (rec.gravityScale != rb->gravityScale_) b->SetGravityScale(rec.gravityScale = rb->gravityScale_);
    // Negative drag is passed on as 0, as it would speed the body up.
    if (rec.drag != rb->drag_) b->SetLinearDamping(rec.drag = std::max(0.0f, rb->drag_));
    if (rec.angularDrag != rb->angularDrag_)
        b->SetAngularDamping(rec.angularDrag = std::max(0.0f, rb->angularDrag_));
    if (rec.freezeRotation != rb->freezeRotation_ || b->IsFixedRotation() != rb->freezeRotation_) {
        b->SetFixedRotation(rec.freezeRotation = rb->freezeRotation_);
        DirtyMass(rec);
    }
    if (rec.allowSleep != rb->allowSleep_) b->SetSleepingAllowed(rec.allowSleep = rb->allowSleep_);
    if (rec.mass != rb->mass_) DirtyMass(rec);
}

// Gives the body the component's mass while the fixtures decide the centre and the inertia. If the
// fixtures add up to mass 4 and inertia 2 and the component asks for 10, the inertia is scaled by
// 10 / 4 to 5 and the mass becomes 10.
void PhysicsWorld2D::UpdateMass(BodyRec& rec) {
    rec.massDirty = false;
    // Only dynamic bodies have a mass. A body that turns dynamic later is marked dirty again by
    // ApplyBodyValues.
    if (!rec.rb || rec.body->GetType() != b2_dynamicBody) return;
    rec.mass = rec.rb->mass_;
    // The mass is the component's; the colliders give only its centre and spread.
    rec.body->ResetMassData();
    b2MassData md;
    rec.body->GetMassData(&md);
    // The finite check comes first, as an infinite or NaN mass would spread into velocities and
    // positions.
    float m = std::isfinite(rec.mass) ? std::max(rec.mass, kMinMass) : kMinMass;
    if (md.mass > 0) {
        md.I *= m / md.mass;
    } else {
        // No fixture has density, because there are none or all are triggers: the mass sits at the
        // body's origin, without inertia, and the division above is avoided.
        md.center.SetZero();
        md.I = 0;
    }
    md.mass = m;
    rec.body->SetMassData(&md);
}

// Makes the body at once, but its colliders only move over at the next sync: they are detached
// here and left unbuilt. Does nothing when the body already has a record.
void PhysicsWorld2D::AddBody(RigidBody2D* rb) {
    if (rb->rec_) return;
    BodyRec* rec = MakeBody(rb, rb->transform());
    // Colliders below it that belonged to a body further up, or were static, join it.
    for (size_t i = 0; i < colliders_.size(); ++i) {
        // Fetched by index on each turn, because Detach may run callbacks outside a step and these
        // can add colliders, moving the vector's storage.
        ColliderRec* c = colliders_[i].get();
        if (!c || !c->built || c->body == rec) continue;
        if (!c->collider->transform()->IsChildOf(rb->transform())) continue;
        // The search goes upwards and takes the nearest body, so a collider with a body of its own
        // further down is left alone.
        if (FindBodyFor(c->collider) == rec) Detach(*c);
    }
    if (!stepping_) DeliverNow();
}

void PhysicsWorld2D::RemoveBody(RigidBody2D* rb) {
    BodyRec* rec = rb->rec_;
    if (!rec) return;
    // Keep what the body was doing for when it comes back.
    rb->velocity_ = ToUnits(rec->body->GetLinearVelocity());
    rb->angularVelocity_ = rec->body->GetAngularVelocity() * Mathf::Rad2Deg;
    rb->sleeping_ = !rec->body->IsAwake();
    // Out of reach first: detaching hands out contact events, and a handler that queries the world
    // syncs it; that sync must not build one of these colliders onto this body again.
    rb->rec_ = nullptr;
    rb->WatchChanges(false);
    // Its colliders become static (or join a body further up) at the next sync.
    while (!rec->colliders.empty()) {
        // Walks a copy, since Detach erases from the record's own list.
        auto colliders = rec->colliders;
        for (ColliderRec* c : colliders) Detach(*c);
    }
    rb->world_ = nullptr;
    DestroyBody(rec);
    if (!stepping_) DeliverNow();
}

// Looks at the collider's own object first, then at each parent up to the root. Bodies without a
// record, such as one being removed, are passed over.
BodyRec* PhysicsWorld2D::FindBodyFor(const Collider2D* c) const {
    for (const Transform* t = c->transform(); t; t = t->parent())
        for (auto& comp : t->gameObject()->components())
            if (auto* rb = dynamic_cast<RigidBody2D*>(comp.get()); rb && rb->rec_) return rb->rec_;
    return nullptr;
}

RigidBody2D* PhysicsWorld2D::AttachedBody(const Collider2D* c) const {
    // A built collider answers from its record, which gives null for a static holder; one not
    // built yet answers with the body it would join.
    if (c->rec_ && c->rec_->built) return c->rec_->body->rb;
    BodyRec* b = FindBodyFor(c);
    return b ? b->rb : nullptr;
}

// ---------------------------------------------------------------- colliders

void PhysicsWorld2D::AddCollider(Collider2D* c) {
    if (c->rec_) return;
    auto rec = std::make_unique<ColliderRec>();
    rec->collider = c;
    rec->transform = c->transform();
    rec->order = -static_cast<int64_t>(c->GetInstanceID());  // ids count down as objects are made
    rec->seq = nextSeq_++;
    c->rec_ = rec.get();
    c->world_ = this;
    c->WatchChanges(true);
    Watch(*rec);
    // Only the record is made here. The fixtures wait for the next sync, which finds the collider
    // through the due list.
    Due(*rec);
    colliders_.push_back(std::move(rec));
    // A count above zero keeps a query's sync from returning early, so new colliders are found
    // even when nothing has moved.
    ++unbuilt_;
}

void PhysicsWorld2D::Shapes(const ColliderRec& rec, const BodyRec& body, std::vector<Shape>& out,
                            bool report) const {
    out.clear();
    // Shapes are expressed in the frame of the given pose, so body.pos and body.angle have to be
    // up to date before this is called.
    ShapeBuilder builder(*rec.collider->transform(), body.pos, body.angle, out);
    rec.collider->BuildShapes(builder);
    // Only Build asks for the report; Refresh does not, or a badly shaped collider would warn
    // again with every change.
    if (report && !builder.problem.empty())
        Log::Warning(rec.collider->name() + ": " + rec.collider->GetType().name + " has " + builder.problem);
}

// Gives an unbuilt collider its fixtures, on the nearest body above it or on a static holder at
// its own transform. The collider must not be built already, as fixtures are added to the list
// without clearing it.
void PhysicsWorld2D::Build(ColliderRec& rec) {
    Collider2D* c = rec.collider;
    BodyRec* body = FindBodyFor(c);
    if (!body) body = MakeBody(nullptr, c->transform());
    rec.body = body;
    body->colliders.push_back(&rec);
    rec.layer = c->gameObject()->layer();
    rec.trigger = c->isTrigger_;
    rec.shapeKey = c->ShapeKey();
    Shapes(rec, *body, rec.shapes, true);
    b2FixtureDef def;
    def.friction = 0.4f;
    def.restitution = 0;
    // Triggers add nothing to the mass or its centre.
    def.density = rec.trigger ? 0.0f : 1.0f;
    def.isSensor = rec.trigger;
    // RecOf turns this back into the record, so the record's address must not change while the
    // fixtures exist.
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rec);
    // The group index only carries the layer. Box2D's own rule for groups does not apply, because
    // Filter overrides ShouldCollide.
    def.filter.groupIndex = static_cast<int16>(rec.layer);
    b2CircleShape circle;
    b2PolygonShape polygon;
    b2EdgeShape edge;
    for (const Shape& s : rec.shapes) {
        physics_detail::MakeB2Shape(s, circle, polygon, edge, def.shape);
        // CreateFixture copies the shape, so the three local shapes can be reused for each turn.
        rec.fixtures.push_back(body->body->CreateFixture(&def));
    }
    rec.extent = physics_detail::SmallestExtent(rec.shapes);
    const Transform* t = c->transform();
    // The version, scale and rotation seen now are what Refresh compares with to tell whether the
    // collider changed.
    rec.version = t->version();
    rec.scale = t->lossyScale();
    rec.rotation = t->rotation();
    rec.built = true;
    --unbuilt_;
    DirtyMass(*body);
    if (body->rb) body->body->SetAwake(true);
}

void PhysicsWorld2D::DestroyFixtures(ColliderRec& rec) {
    // Destroying a fixture ends its touching contacts, and the listener records these ends in the
    // middle of this loop. The record must therefore still be whole and attached to its body.
    for (b2Fixture* f : rec.fixtures) rec.body->body->DestroyFixture(f);
    rec.fixtures.clear();
    DirtyMass(*rec.body);
}

// Takes the fixtures away but keeps the record, which goes back on the due list to be built again,
// perhaps on another body. A static holder goes along with its last collider.
void PhysicsWorld2D::Detach(ColliderRec& rec) {
    if (!rec.built) return;
    DestroyFixtures(rec);
    BodyRec* body = rec.body;
    std::erase(body->colliders, &rec);
    rec.body = nullptr;
    rec.built = false;
    ++unbuilt_;
    Due(rec);
    if (!body->rb && body->colliders.empty()) DestroyBody(body);
    // Comes last: outside a step this runs callbacks, which must find the record already detached.
    FlushEvents();
}

// Takes the collider out for good and frees its record. Purge clears it from callback lists being
// run, destroying the fixtures records the contact ends, and Convert and EndPairsOf turn what is
// left into exits. All pointers to the record are dropped before any callback runs.
void PhysicsWorld2D::RemoveCollider(Collider2D* c) {
    ColliderRec* rec = c->rec_;
    if (!rec) return;
    std::vector<physics_detail::Delivery> now;
    Purge(c, now);
    if (rec->built) {
        DestroyFixtures(*rec);
        BodyRec* body = rec->body;
        std::erase(body->colliders, rec);
        if (!body->rb && body->colliders.empty()) DestroyBody(body);
    } else {
        // An unbuilt collider was still being counted, so the count drops here instead of in
        // Build.
        --unbuilt_;
    }
    // While stepping the exits join the step's queue; otherwise they collect in the local list
    // that runs at the end.
    Convert(events_, stepping_ ? queued_ : now);
    EndPairsOf(c, stepping_ ? queued_ : now);
    voided_.clear();
    Unwatch(*rec);
    if (rec->due) std::erase(dueColliders_, rec);
    // A record can be in moved_ more than once; std::erase takes out each entry.
    if (!moved_.empty()) std::erase(moved_, rec);
    c->WatchChanges(false);
    c->rec_ = nullptr;
    c->world_ = nullptr;
    for (auto& r : colliders_)
        if (r.get() == rec) {
            r.reset();
            ++deadColliders_;
            break;
        }
    // Last, because a callback may add or remove other colliders, and this one must be gone by
    // then.
    if (!stepping_) Run(now);
}

void PhysicsWorld2D::RemoveQuietly(Collider2D* c) {
    ColliderRec* rec = c->rec_;
    if (!rec) return;
    bool was = stepping_;
    // Pretending to step sends the exits to queued_ instead of running them; those that name this
    // collider are then erased, as it is about to be destroyed. The old flag is put back because
    // this may happen inside a real step.
    stepping_ = true;
    RemoveCollider(c);
    queued_.erase(std::remove_if(queued_.begin(), queued_.end(),
                                 [c](const physics_detail::Delivery& d) { return d.a == c || d.b == c; }),
                  queued_.end());
    stepping_ = was;
}

void PhysicsWorld2D::RemoveBodyQuietly(RigidBody2D* rb) {
    bool was = stepping_;
    // The flag makes the contact ends wait in the queue instead of running callbacks from a
    // destructor.
    stepping_ = true;
    RemoveBody(rb);
    stepping_ = was;
}

// ---------------------------------------------------------------- the step

void PhysicsWorld2D::Compact() {
    // Erasing shifts the whole vector, so it waits until more than 32 slots are null.
    if (deadBodies_ > 32) {
        std::erase(bodies_, nullptr);
        deadBodies_ = 0;
    }
    if (deadColliders_ > 32) {
        std::erase(colliders_, nullptr);
        deadColliders_ = 0;
    }
}

// Moves the Box2D body to its transform's pose. Only the step's sync passes sweep, so queries move
// bodies without looking for what was passed on the way.
void PhysicsWorld2D::Teleport(BodyRec& rec, bool sweep) {
    Transform* t = rec.transform;
    Vector3 wp = t->position();
    b2Vec2 p = ToMetres({wp.x, wp.y});
    Quaternion q = t->rotation();
    float angle = rec.angle;
    if (q.x != rec.rotation.x || q.y != rec.rotation.y || q.z != rec.rotation.z || q.w != rec.rotation.w) {
        rec.rotation = q;
        angle = AngleOf(q);
    }
    // Noted before the early return, so a move along z alone, which leaves the 2D pose as it was,
    // is not looked at again.
    rec.syncedVersion = t->version();
    if (p == rec.pos && angle == rec.angle) return;
    b2Vec2 fromPos = rec.pos;
    rec.pos = p;
    rec.angle = angle;
    rec.body->SetTransform(p, angle);
    // SetTransform does not wake a sleeping body, and a sleeping one would not react to its new
    // place.
    if (rec.body->GetType() != b2_staticBody) rec.body->SetAwake(true);
    if (sweep) Sweep(rec, fromPos, wp);
}

// Brings a built collider up to date with the least work: nothing, new values in the same
// fixtures, or a full rebuild. Keeping the fixtures matters because replacing them ends their
// contacts and begins them anew.
void PhysicsWorld2D::Refresh(ColliderRec& rec, bool full) {
    Collider2D* c = rec.collider;
    if (full) {
        int layer = c->gameObject()->layer();
        if (layer != rec.layer) {
            rec.layer = layer;
            for (b2Fixture* f : rec.fixtures) {
                b2Filter filter = f->GetFilterData();
                filter.groupIndex = static_cast<int16>(layer);
                f->SetFilterData(filter);  // also refilters its contacts
            }
            // Setting the pose makes Box2D look for the new pairs at the start of the step, not after it.
            b2Body* b = rec.body->body;
            b->SetTransform(b->GetPosition(), b->GetAngle());
            if (rec.body->rb) b->SetAwake(true);
        }
        if (c->isTrigger_ != rec.trigger) {
            Detach(rec);  // a trigger flip ends the contacts of the old kind; the new ones begin
            Build(rec);
            return;
        }
    }
    const Transform* t = rec.transform;
    const uint64_t version = t->version();
    const uint64_t key = c->ShapeKey();
    const bool moved = version != rec.version;
    if (!moved && key == rec.shapeKey) return;
    const bool ownObject = rec.body->transform == t;
    const Vector3 scale = t->lossyScale();
    const Quaternion rotation = t->rotation();
    // A body's own collider keeps its shape while the body only moves.
    if (ownObject && key == rec.shapeKey && scale == rec.scale && rotation == rec.rotation) {
        rec.version = version;
        return;
    }
    // What ends contacts (another body, other fixtures) waits for the step; queries see the rest.
    BodyRec* current = rec.body->rb ? rec.body : nullptr;
    const bool otherBody = moved && !ownObject && FindBodyFor(c) != current;
    std::vector<Shape> shapes;
    if (!otherBody) Shapes(rec, *rec.body, shapes, false);
    if (otherBody || !physics_detail::SameLayout(shapes, rec.shapes)) {
        // Returns without noting the new version, so the step's sync still sees the difference and
        // rebuilds.
        if (!full) return;
        Detach(rec);
        Build(rec);
        return;
    }
    rec.version = version;
    rec.scale = scale;
    rec.rotation = rotation;
    rec.shapeKey = key;
    // rec.shapes keeps what the fixtures really hold, so small changes that build up over many
    // syncs pass the tolerance in the end instead of being lost one by one.
    if (physics_detail::SameShapes(shapes, rec.shapes, kShapeTolerance)) return;
    // Same fixtures, new values: the contacts stay.
    SK_ASSERT(shapes.size() == rec.fixtures.size(), "one fixture per shape");
    for (size_t i = 0; i < shapes.size(); ++i)
        physics_detail::Assign(shapes[i], *rec.fixtures[i]->GetShape());
    rec.shapes = std::move(shapes);
    rec.extent = physics_detail::SmallestExtent(rec.shapes);
    b2Body* b = rec.body->body;
    b->SetTransform(b->GetPosition(), b->GetAngle());  // refreshes the broad-phase boxes
    // The fixtures' new values can change the centre of mass and the inertia.
    DirtyMass(*rec.body);
}

namespace {
// Sorts a due list (each record once, flagged `due`) into creation order: a walk over all records
// when most are due, as when everything walks.
template <typename Rec>
void InCreationOrder(std::vector<Rec*>& due, const std::vector<std::unique_ptr<Rec>>& all) {
    if (due.size() < 2) return;
    // With 100 records, 10 due ones are sorted (40 < 100), while from 25 on the list is refilled
    // by a walk over all records.
    if (due.size() * 4 < all.size()) {
        std::sort(due.begin(), due.end(), [](const Rec* a, const Rec* b) { return a->seq < b->seq; });
        return;
    }
    // Refilling relies on the due flags: a record is flagged exactly while it is on the list. The
    // walk gives creation order because records are appended as they are made.
    due.clear();
    for (const auto& r : all)
        if (r && r->due) due.push_back(r.get());
}
}  // namespace

void PhysicsWorld2D::Due(BodyRec& rec) {
    if (rec.due) return;
    rec.due = true;
    dueBodies_.push_back(&rec);
}

void PhysicsWorld2D::Due(ColliderRec& rec) {
    if (rec.due) return;
    rec.due = true;
    dueColliders_.push_back(&rec);
}

// Only flags the body, so that several fixture changes in one sync cost one UpdateMass at its end.
void PhysicsWorld2D::DirtyMass(BodyRec& rec) {
    rec.massDirty = true;
    Due(rec);
}

PhysicsWorld2D::OnTransform& PhysicsWorld2D::Watch(Transform* t) {
    t->Watch();
    OnTransform& on = watched_[t];
    t->watchData(&on);  // the map's nodes stay where they are
    return on;
}

void PhysicsWorld2D::Watch(BodyRec& rec) {
    Watch(rec.transform).body = &rec;
}

void PhysicsWorld2D::Unwatch(BodyRec& rec) {
    auto it = watched_.find(rec.transform);
    if (it != watched_.end() && it->second.body == &rec) {
        it->second.body = nullptr;
        if (!it->second.colliders) Forget(it);
    }
    rec.transform->Unwatch();
}

void PhysicsWorld2D::Watch(ColliderRec& rec) {
    OnTransform& on = Watch(rec.transform);
    // Colliders on one transform form a linked list through their records, with the newest in
    // front.
    rec.nextOnTransform = on.colliders;
    on.colliders = &rec;
}

void PhysicsWorld2D::Unwatch(ColliderRec& rec) {
    auto it = watched_.find(rec.transform);
    SK_ASSERT(it != watched_.end(), "a collider's transform is not watched");
    // p points at the link that leads to the record, so the first entry and later ones are
    // unlinked the same way.
    for (ColliderRec** p = &it->second.colliders; *p; p = &(*p)->nextOnTransform)
        if (*p == &rec) {
            *p = rec.nextOnTransform;
            break;
        }
    rec.nextOnTransform = nullptr;
    if (!it->second.body && !it->second.colliders) Forget(it);
    rec.transform->Unwatch();
}

void PhysicsWorld2D::Forget(std::unordered_map<const Transform*, OnTransform>::iterator it) {
    // The watch data points into the map's node, so it is cleared before the node is erased.
    const_cast<Transform*>(it->first)->watchData(nullptr);
    watched_.erase(it);
}

void PhysicsWorld2D::TakeChanges(bool full) {
    World& w = *owner_;
    for (const Transform* t : w.movedTransforms()) {
        const auto* on = static_cast<const OnTransform*>(t->watchData());
        if (!on) continue;
        if (on->body) Due(*on->body);
        for (ColliderRec* c = on->colliders; c; c = c->nextOnTransform) {
            // Goes on both lists: moved_ serves the current sync, while the due list lasts until
            // the next step has dealt with it.
            Due(*c);
            moved_.push_back(c);
        }
    }
    w.ClearMovedTransforms();
    // A query's sync stops here and leaves the changed components listed for the next step.
    if (!full) return;
    for (Component* c : w.changedComponents()) {
        if (auto* col = dynamic_cast<Collider2D*>(c)) {
            if (col->rec_ && col->world_ == this) Due(*col->rec_);
        } else if (auto* rb = dynamic_cast<RigidBody2D*>(c); rb && rb->rec_ && rb->world_ == this) {
            rb->rec_->valuesDue = true;
            Due(*rb->rec_);
        }
    }
    w.ClearChangedComponents();
    // The walk over all records below runs only when the World's counter has changed since the
    // last full sync.
    if (w.lifecycleChanges() == seenLifecycle_) return;
    seenLifecycle_ = w.lifecycleChanges();
    // Something was destroyed, disabled or deactivated: what no hook has taken out yet goes.
    for (size_t i = 0; i < bodies_.size(); ++i)
        if (BodyRec* b = bodies_[i].get(); b && b->rb && (!b->rb->alive() || !b->rb->isActiveAndEnabled()))
            RemoveBody(b->rb);
    for (size_t i = 0; i < colliders_.size(); ++i)
        if (ColliderRec* c = colliders_[i].get();
            c && (!c->collider->alive() || !c->collider->isActiveAndEnabled()))
            RemoveCollider(c->collider);
}

void PhysicsWorld2D::Sync(bool full) {
    // Lets a query return at once when no transform has moved and no collider waits to be built.
    if (!full && owner_->movedTransforms().empty() && unbuilt_ == 0) return;
    // The old value is put back at the end, as a sync can also be asked for while the flag is
    // already set.
    bool was = stepping_;
    stepping_ = true;
    // A callback being run may have been called from a loop going by index over these vectors, as
    // in AddBody, and compacting would shift the entries under it.
    if (running_.empty()) Compact();
    moved_.clear();
    TakeChanges(full);
    // In creation order, as a walk over every record would meet them.
    InCreationOrder(dueBodies_, bodies_);
    // Bodies come before colliders, because shapes are worked out relative to the body's pose.
    for (size_t i = 0; i < dueBodies_.size(); ++i) {
        BodyRec* b = dueBodies_[i];
        if (full && b->valuesDue) {
            b->valuesDue = false;
            ApplyBodyValues(*b);
        }
        if (b->transform->version() != b->syncedVersion) Teleport(*b, full);
    }
    // Between steps only what moved since the last sync, and what is not built yet: the colliders
    // stay due, as the step still owes them the changes that end contacts.
    std::vector<ColliderRec*>& visit = full ? dueColliders_ : moved_;
    if (!full && unbuilt_ > 0)
        for (ColliderRec* c : dueColliders_)
            if (!c->built) visit.push_back(c);
    if (full) {
        InCreationOrder(visit, colliders_);
    } else {
        std::sort(visit.begin(), visit.end(), [](auto* a, auto* b) { return a->seq < b->seq; });
        // A collider that is both moved and unbuilt was added twice. Sorting by seq puts the two
        // entries side by side, where unique can drop one.
        visit.erase(std::unique(visit.begin(), visit.end()), visit.end());
    }
    for (size_t i = 0; i < visit.size(); ++i) {
        ColliderRec* c = visit[i];
        if (!c->built)
            Build(*c);
        else if (full || c->body->transform != c->transform)
            Refresh(*c, full);  // between steps a body's own colliders only move with it
    }
    moved_.clear();
    if (full) {
        // The flags stay up until the loop is done: a Detach inside Refresh calls Due, which then
        // adds nothing to the list being walked.
        for (ColliderRec* c : dueColliders_) c->due = false;
        dueColliders_.clear();
    }
    // Masses come last, when all fixtures are in place. The list is sorted again because building
    // colliders may have added bodies to it.
    InCreationOrder(dueBodies_, bodies_);
    for (BodyRec* b : dueBodies_) {
        if (b->massDirty) UpdateMass(*b);
        if (!b->valuesDue) b->due = false;
    }
    std::erase_if(dueBodies_, [](const BodyRec* b) { return !b->due; });
    // Runs while stepping_ is still set, so the events are queued and a query does not start
    // callbacks.
    FlushEvents();
    stepping_ = was;
}

void PhysicsWorld2D::WriteBack() {
    for (size_t i = 0; i < bodies_.size(); ++i) {
        BodyRec* rec = bodies_[i].get();
        if (!rec || !rec->rb || rec->body->GetType() == b2_staticBody) continue;
        b2Vec2 p = rec->body->GetPosition();
        float a = rec->body->GetAngle();
        // A body that did not move, such as a sleeping one, leaves its transform and version
        // untouched and so causes no work in the next sync.
        if (p == rec->pos && a == rec->angle) continue;
        Transform* t = rec->transform;
        Vector2 u = ToUnits(p);
        t->position({u.x, u.y, t->position().z});
        // Only the difference is applied, about the world's z axis, which keeps any tilt about the
        // other axes. From 0.5 to 0.6 radians the transform turns by about 5.73 degrees.
        if (a != rec->angle)
            t->rotation(Quaternion::AngleAxis((a - rec->angle) * Mathf::Rad2Deg, Vector3::Forward()) *
                        t->rotation());
        rec->pos = p;
        rec->angle = a;
        // Without this the next sync would take the pose just written for a move made by game code
        // and teleport the body.
        rec->syncedVersion = t->version();
    }
}

void PhysicsWorld2D::Step() {
    ++stepCount_;
    Sync(true);
    // Sync put the flag back to its old value, so it is set again for the Box2D step and
    // WriteBack.
    stepping_ = true;
    world_.Step(Time::fixedDeltaTime(), kVelocityIterations, kPositionIterations);
    WriteBack();
    stepping_ = false;
    // Runs with the flag cleared and the poses written back, so callbacks can query the world and
    // add or remove components.
    Dispatch();
}

void PhysicsWorld2D::SyncForQuery() {
    // Layer changes, trigger flips and rebuilds that would end contacts stay pending until the
    // next step.
    Sync(false);
}

}  // namespace engine
