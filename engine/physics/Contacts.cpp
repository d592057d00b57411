// Contact callbacks and the sweep of fast triggers.
#include <algorithm>

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsWorld2D.h"

namespace engine {

using physics_detail::BodyRec;
using physics_detail::Callback;
using physics_detail::ColliderRec;
using physics_detail::ContactData;
using physics_detail::ContactEvent;
using physics_detail::Delivery;
using physics_detail::Pair;
using physics_detail::PairKey;
using physics_detail::RecOf;
using physics_detail::SweepHit;
using physics_detail::ToUnits;

namespace {

// The lower order goes first, so both ways round find the same pair: orders 7 and 3 give {3, 7}
// whichever is passed as a.
PairKey KeyOf(const ColliderRec* a, const ColliderRec* b) {
    return a->order < b->order ? PairKey{a->order, b->order} : PairKey{b->order, a->order};
}

// Box2D makes contacts only where one of the bodies is dynamic.
bool BodiesMeet(const b2Body* a, const b2Body* b) {
    return a != b && (a->GetType() == b2_dynamicBody || b->GetType() == b2_dynamicBody);
}

// Only triggers have a Stay callback, so that case does not look at the flag. The name serves the
// log line when a callback throws.
const char* HookName(Callback kind, bool trigger) {
    switch (kind) {
        case Callback::Enter:
            return trigger ? "OnTriggerEnter2D" : "OnCollisionEnter2D";
        case Callback::Stay:
            return "OnTriggerStay2D";
        default:
            return trigger ? "OnTriggerExit2D" : "OnCollisionExit2D";
    }
}

}  // namespace

bool PhysicsWorld2D::Meets(const b2Fixture* a, const b2Fixture* b) const {
    // The layer rides in the fixture's group index (Box2D's own filter is not used), so the pair
    // test needs no other memory than the fixtures.
    return settings_.Collides(a->GetFilterData().groupIndex, b->GetFilterData().groupIndex);
}

// Copies what the callbacks will need, because the contact belongs to Box2D and the event is
// handled later. Points, normal and velocities are filled only when two solid fixtures begin to
// touch; for an end or a sensor the data keeps its defaults.
void PhysicsWorld2D::Record(bool begin, b2Contact* contact) {
    ContactEvent e{begin, RecOf(contact->GetFixtureA()), RecOf(contact->GetFixtureB()), {}};
    if (begin && !contact->GetFixtureA()->IsSensor() && !contact->GetFixtureB()->IsSensor()) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        e.data.count = contact->GetManifold()->pointCount;
        SK_ASSERT(e.data.count >= 0 && e.data.count <= b2_maxManifoldPoints, "Box2D's contact points");
        for (int i = 0; i < e.data.count; ++i) e.data.points[i] = wm.points[i];
        e.data.normal = wm.normal;
        e.data.velocityA = contact->GetFixtureA()->GetBody()->GetLinearVelocity();
        e.data.velocityB = contact->GetFixtureB()->GetBody()->GetLinearVelocity();
    }
    events_.push_back(e);
}

// ---------------------------------------------------------------- sweep

void PhysicsWorld2D::Sweep(BodyRec& rec, b2Vec2 fromPos, Vector3 end) {
    b2Vec2 d = rec.pos - fromPos;
    float distance = d.Length();
    // The start already has the final angle, so the path is a pure translation, which is what
    // b2ShapeCast can follow.
    b2Transform from(fromPos, b2Rot(rec.angle));
    Vector2 startUnits = ToUnits(fromPos);
    Vector3 start{startUnits.x, startUnits.y, end.z};
    struct Query : b2QueryCallback {
        std::vector<b2Fixture*>* found;
        const b2Body* body;
        bool ReportFixture(b2Fixture* g) override {
            // Candidates are only gathered here and tested after the query returns. Returning true
            // keeps the query going to the next fixture.
            if (BodiesMeet(body, g->GetBody())) found->push_back(g);
            return true;
        }
    } query;
    query.found = &sweepFound_;
    query.body = rec.body;
    for (ColliderRec* mover : rec.colliders) {
        // Only a trigger that moved farther than its extent is swept: with extent 0.5 a move of
        // 0.5 is skipped and one of 0.6 is cast.
        if (!mover->trigger || !mover->built || distance <= mover->extent) continue;
        sweepBest_.clear();
        for (b2Fixture* f : mover->fixtures) {
            const b2Shape* shape = f->GetShape();
            b2AABB box0, box1;
            shape->ComputeAABB(&box0, from, 0);
            shape->ComputeAABB(&box1, rec.body->GetTransform(), 0);
            b2AABB box;
            // The box around both end positions covers the whole straight path, so the query
            // cannot miss a fixture along it.
            box.Combine(box0, box1);
            sweepFound_.clear();
            world_.QueryAABB(&query, box);
            for (b2Fixture* g : sweepFound_) {
                ColliderRec* other = RecOf(g);
                if (!Meets(f, g)) continue;
                // An entered pair has had its Enter, and a second hit would report it twice.
                if (auto it = pairs_.find(KeyOf(mover, other)); it != pairs_.end() && it->second.entered)
                    continue;
                // Proxy A stands still while B, the mover's shape, travels from its start by d.
                // The resulting lambda is the fraction of d covered at first touch. The cast also
                // returns false when the shapes overlap at the start, hence the separate overlap
                // test after it.
                b2ShapeCastInput in;
                in.proxyA.Set(g->GetShape(), 0);
                in.transformA = g->GetBody()->GetTransform();
                in.proxyB.Set(shape, 0);
                in.transformB = from;
                in.translationB = d;
                b2ShapeCastOutput out;
                float lambda;
                if (b2ShapeCast(&out, &in))
                    lambda = out.lambda;
                else if (b2TestOverlap(g->GetShape(), 0, shape, 0, in.transformA, from))
                    lambda = 0;  // already touching where it started
                else
                    continue;
                // Either collider may have several fixtures, so the same other can be hit more
                // than once. One entry is kept for it, with the earliest lambda.
                auto it = std::find_if(sweepBest_.begin(), sweepBest_.end(),
                                       [other](const auto& b) { return b.first == other; });
                if (it == sweepBest_.end())
                    sweepBest_.emplace_back(other, lambda);
                else
                    it->second = std::min(it->second, lambda);
            }
        }
        // The hit position is where the mover's transform was, not the touching point: from (0, 0)
        // to (10, 0) with lambda 0.3 it is (3, 0).
        for (const auto& [other, lambda] : sweepBest_)
            sweeps_.push_back({mover, other, lambda, rec.transform, start + (end - start) * lambda, end});
    }
}

// ---------------------------------------------------------------- events to callbacks

void PhysicsWorld2D::Convert(std::vector<ContactEvent>& events, std::vector<Delivery>& out) {
    for (const ContactEvent& e : events) {
        ColliderRec* a = e.a;
        ColliderRec* b = e.b;
        ContactData data = e.data;
        // Puts the pair in the order its key uses. Velocities change places and the normal is
        // negated, so it still points from a to b: (1, 0) becomes (-1, 0).
        if (b->order < a->order) {
            std::swap(a, b);
            std::swap(data.velocityA, data.velocityB);
            data.normal = -data.normal;
        }
        PairKey key{a->order, b->order};
        if (e.begin) {
            Pair& p = pairs_[key];
            p.a = a->collider;
            p.b = b->collider;
            // touching counts fixture contacts, not colliders. With two fixtures touching, the
            // begins take it to 1 (Enter) and 2 (nothing), the ends to 1 (nothing) and 0 (Exit). A
            // pair already entered by a sweep is only counted.
            if (++p.touching == 1 && !p.entered) {
                p.entered = true;
                p.trigger = a->trigger || b->trigger;
                enteredTriggers_ += p.trigger;
                p.enterStep = stepCount_;
                out.push_back({Callback::Enter, p.trigger, p.a, p.b, key, data});
            }
            continue;
        }
        // The pair may already have been ended by EndPairsOf; a late end event for it is ignored.
        auto it = pairs_.find(key);
        if (it == pairs_.end()) continue;
        Pair& p = it->second;
        // A swept pair stays even at zero touches, because Dispatch decides on its Exit after all
        // events are converted.
        if (--p.touching > 0 || p.swept) continue;
        // A voided key means the Enter was dropped before delivery, so no Exit may follow it.
        bool voided = std::find(voided_.begin(), voided_.end(), key) != voided_.end();
        if (p.entered && !voided) out.push_back({Callback::Exit, p.trigger, p.a, p.b, key, {}});
        enteredTriggers_ -= p.entered && p.trigger;
        pairs_.erase(it);
    }
    events.clear();
}

// Ends each pair the collider is in, whatever its touch count. Keys are collected first because
// erasing while iterating pairs_ would break the loop, and sorted so that the order of the exits
// does not depend on the map.
void PhysicsWorld2D::EndPairsOf(Collider2D* c, std::vector<Delivery>& out) {
    keys_.clear();
    for (auto& [key, p] : pairs_)
        if (p.a == c || p.b == c) keys_.push_back(key);
    std::sort(keys_.begin(), keys_.end());
    for (const PairKey& key : keys_) {
        auto it = pairs_.find(key);
        Pair& p = it->second;
        bool voided = std::find(voided_.begin(), voided_.end(), key) != voided_.end();
        if (p.entered && !voided) out.push_back({Callback::Exit, p.trigger, p.a, p.b, key, {}});
        enteredTriggers_ -= p.entered && p.trigger;
        pairs_.erase(it);
    }
}

// While a step runs, no callback may fire: the events become deliveries in queued_, which Dispatch
// runs. Otherwise they are delivered at once.
void PhysicsWorld2D::FlushEvents() {
    if (events_.empty()) return;
    if (stepping_) {
        Convert(events_, queued_);
        return;
    }
    DeliverNow();
}

void PhysicsWorld2D::DeliverNow() {
    if (events_.empty()) return;
    // A local list, since a callback may cause another delivery while this one is still running.
    // Convert empties events_ before Run, so events raised by the callbacks start a fresh batch.
    std::vector<Delivery> now;
    Convert(events_, now);
    Run(now);
}

// Takes a collider out of each list being run, nested ones included. Entries are nulled instead of
// erased, which keeps the indexes of the running loops valid. Of those not yet started, an Enter
// is noted in voided_, an Exit is handed over in now and a Stay is just dropped.
void PhysicsWorld2D::Purge(Collider2D* c, std::vector<Delivery>& now) {
    for (Running& r : running_) {
        auto& list = *r.list;
        // The entry being delivered has reached some receivers: it counts as delivered.
        if (r.next > 0 && r.next <= list.size()) {
            Delivery& cur = list[r.next - 1];
            if (cur.a == c || cur.b == c) cur.a = cur.b = nullptr;
        }
        for (size_t i = r.next; i < list.size(); ++i) {
            Delivery& d = list[i];
            if (d.a != c && d.b != c) continue;
            if (d.kind == Callback::Enter) voided_.push_back(d.key);
            if (d.kind == Callback::Exit) now.push_back(d);
            d.a = d.b = nullptr;
        }
    }
}

void PhysicsWorld2D::Dispatch() {
    std::vector<Delivery> list = std::move(queued_);
    queued_.clear();
    // Sweeps first: they happened along the way to where the step started.
    std::sort(sweeps_.begin(), sweeps_.end(), [](const SweepHit& x, const SweepHit& y) {
        // Earliest hit first; equal fractions fall back to the collider orders, so the sequence is
        // the same on each run.
        if (x.lambda != y.lambda) return x.lambda < y.lambda;
        if (x.mover->order != y.mover->order) return x.mover->order < y.mover->order;
        return x.other->order < y.other->order;
    });
    std::vector<PairKey> swept;
    for (const SweepHit& h : sweeps_) {
        PairKey key = KeyOf(h.mover, h.other);
        Pair& p = pairs_[key];
        // Two fast triggers can sweep into each other and give two hits with one key; the second
        // ends here.
        if (p.entered) continue;
        bool moverIsA = h.mover->order < h.other->order;
        p.a = moverIsA ? h.mover->collider : h.other->collider;
        p.b = moverIsA ? h.other->collider : h.mover->collider;
        p.entered = true;
        p.trigger = true;
        p.swept = true;
        ++enteredTriggers_;
        p.enterStep = stepCount_;
        Delivery d{Callback::Enter, true, p.a, p.b, key, {}};
        // Tells Deliver to show the mover at the hit position during the callbacks and move it to
        // the step's end position afterwards.
        d.hold = true;
        d.moverIsA = moverIsA;
        d.holdAt = h.at;
        d.releaseTo = h.end;
        list.push_back(d);
        swept.push_back(key);
    }
    sweeps_.clear();
    // Runs after the sweeps have set entered, so a begin event for a swept pair raises touching
    // without a second Enter.
    Convert(events_, list);
    // What a sweep passed through and the step does not touch is left behind at once.
    for (const PairKey& key : swept) {
        auto it = pairs_.find(key);
        if (it == pairs_.end()) continue;
        it->second.swept = false;
        if (it->second.touching > 0) continue;
        list.push_back({Callback::Exit, true, it->second.a, it->second.b, key, {}});
        --enteredTriggers_;
        pairs_.erase(it);
    }
    Run(list);
    stays_.clear();
    // Looked up after the first run, so pairs ended by its callbacks get no Stay. The step of the
    // Enter is left out too: a pair entered in step 10 gets its first Stay in step 11. The counter
    // spares the scan when no trigger pair is entered.
    if (enteredTriggers_ > 0) {
        keys_.clear();
        for (auto& [key, p] : pairs_)
            if (p.entered && p.trigger && p.enterStep < stepCount_) keys_.push_back(key);
        std::sort(keys_.begin(), keys_.end());
        for (const PairKey& key : keys_) {
            const Pair& p = pairs_.at(key);
            stays_.push_back({Callback::Stay, true, p.a, p.b, key, {}});
        }
    }
    Run(stays_);
    voided_.clear();
}

void PhysicsWorld2D::Run(std::vector<Delivery>& list) {
    if (list.empty()) return;
    // running_ is a stack, as a callback can start a nested run. Purge reaches the lists through
    // it, so each entry must be popped before its list goes away.
    running_.push_back({&list, 0});
    for (size_t i = 0; i < list.size(); ++i) {
        // Set before delivering: Purge takes next - 1 as the entry in progress and everything from
        // next on as not yet started.
        running_.back().next = i + 1;
        if (list[i].a && list[i].b) Deliver(list, i);
    }
    running_.pop_back();
}

namespace {

// Every behaviour of the collider's object and of its body's object, enabled or not, while the
// object is alive and active.
void Receivers(Collider2D* own, RigidBody2D* body, std::vector<Ref<Behaviour>>& out) {
    out.clear();
    SceneObject* objects[2] = {own->gameObject(), body ? body->gameObject() : nullptr};
    // A collider on its body's own object would otherwise have each callback called twice.
    if (objects[1] == objects[0]) objects[1] = nullptr;
    const TypeInfo& behaviour = Behaviour::StaticType();
    for (SceneObject* o : objects) {
        if (!o || !o->alive() || !o->activeInHierarchy()) continue;
        for (auto& c : o->components())
            if (c->alive() && c->GetType().IsA(behaviour)) out.emplace_back(static_cast<Behaviour*>(c.get()));
    }
}

}  // namespace

void PhysicsWorld2D::Deliver(std::vector<Delivery>& list, size_t index) {
    SK_ASSERT(index < list.size() && !running_.empty(), "a callback of a list being run");
    // A copy keeps the kind and contact data steady, while Purge may null a and b in the list
    // entry. Whether the colliders still exist must therefore be read from the list, not from d.
    const Delivery d = list[index];
    Transform* held = nullptr;
    Ref<SceneObject> heldObject;
    uint64_t heldVersion = 0;
    if (d.hold) {
        Collider2D* mover = d.moverIsA ? d.a : d.b;
        if (mover->rec_ && mover->rec_->built) {
            held = mover->rec_->body->transform;
            heldObject = held->gameObject();
            held->position(d.holdAt);
            // Taken after the move, so any later difference means that a callback moved the object
            // itself.
            heldVersion = held->version();
        }
    }
    // Each nesting depth has its own buffer, the outermost run using index 0, so a nested delivery
    // does not overwrite the receivers being looped over here.
    if (receivers_.size() < running_.size()) receivers_.resize(running_.size());
    std::vector<Ref<Behaviour>>& receivers = receivers_[running_.size() - 1];
    // Side 0 tells a's receivers about b, side 1 tells b's receivers about a.
    for (int side = 0; side < 2; ++side) {
        // Re-read: a callback may have removed either collider meanwhile.
        Collider2D* own = side == 0 ? list[index].a : list[index].b;
        Collider2D* other = side == 0 ? list[index].b : list[index].a;
        if (!own || !other) break;
        RigidBody2D* ownBody = AttachedBody(own);
        Receivers(own, ownBody, receivers);
        Collision2D collision;
        if (!d.trigger) {
            collision.collider = other;
            collision.otherCollider = own;
            collision.rigidbody = AttachedBody(other);
            collision.otherRigidbody = ownBody;
            // Own velocity minus the other's: with a at (3, 0) and b at (-1, 0), side 0 gets (4,
            // 0) and side 1 gets (-4, 0).
            b2Vec2 rel =
                side == 0 ? d.data.velocityA - d.data.velocityB : d.data.velocityB - d.data.velocityA;
            collision.relativeVelocity = ToUnits(rel);
            collision.contactCount = d.data.count;
            // Box2D's normal points from a to b; each side gets it pointing at itself.
            b2Vec2 n = side == 0 ? -d.data.normal : d.data.normal;
            // Points are converted to game units; the normal is a direction of length 1 and needs
            // no scaling.
            for (int i = 0; i < d.data.count; ++i)
                collision.contacts[i] = {ToUnits(d.data.points[i]), {n.x, n.y}};
        }
        const char* hook = HookName(d.kind, d.trigger);
        for (auto& r : receivers) {
            Behaviour* b = r.get();
            // Checked again before each receiver, because the one before may have removed a
            // collider or deactivated the object.
            other = side == 0 ? list[index].b : list[index].a;
            if (!b || !other || !b->gameObject()->activeInHierarchy()) continue;
            // An exception ends only that receiver's callback; it is logged and the remaining
            // receivers still get theirs.
            try {
                if (d.trigger) {
                    if (d.kind == Callback::Enter)
                        b->OnTriggerEnter2D(other);
                    else if (d.kind == Callback::Stay)
                        b->OnTriggerStay2D(other);
                    else
                        b->OnTriggerExit2D(other);
                } else if (d.kind == Callback::Enter) {
                    b->OnCollisionEnter2D(collision);
                } else {
                    b->OnCollisionExit2D(collision);
                }
            } catch (const std::exception& e) {
                Log::Exception(b->GetType().name + "." + hook, e.what());
            } catch (...) {
                Log::Exception(b->GetType().name + "." + hook, "unknown exception");
            }
        }
    }
    // Left where the hit was only while its callbacks ran, unless they moved it themselves.
    if (held && heldObject && held->version() == heldVersion) {
        held->position(d.releaseTo);
        Collider2D* mover = d.moverIsA ? list[index].a : list[index].b;
        if (mover && mover->rec_ && mover->rec_->built) Teleport(*mover->rec_->body, false);
    }
}

}  // namespace engine
