/*
 * Forwards the static physics calls to the current PhysicsWorld2D and keeps no state of its own.
 * Settings are read from the world and changed through it, and the queries pass their int layer
 * mask on as uint32_t, so -1 has all 32 bits set.
 */
#include "engine/physics/Physics2D.h"

#include <cmath>

#include "engine/physics/PhysicsWorld2D.h"

namespace engine {

// Null when the hit has no collider, as in the empty result Raycast returns for unusable input.
SceneObject* RaycastHit2D::gameObject() const {
    return collider ? collider->gameObject() : nullptr;
}
Transform* RaycastHit2D::transform() const {
    return collider ? collider->transform() : nullptr;
}
RigidBody2D* RaycastHit2D::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

void Physics2D::Configure(const PhysicsSettings& settings) {
    PhysicsWorld2D::Current().Configure(settings);
}

const PhysicsSettings& Physics2D::settings() {
    return PhysicsWorld2D::Current().settings();
}

Vector2 Physics2D::gravity() {
    return settings().gravity;
}

void Physics2D::gravity(Vector2 g) {
    PhysicsWorld2D::Current().SetGravity(g);
}

int Physics2D::NameToLayer(std::string_view name) {
    return settings().NameToLayer(name);
}

const std::string& Physics2D::LayerToName(int layer) {
    return settings().LayerToName(layer);
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
    return !settings().Collides(a, b);
}

// settings() is read-only, so the change is made on a copy and handed back whole through
// Configure.
void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    PhysicsWorld2D& w = PhysicsWorld2D::Current();
    PhysicsSettings s = w.settings();
    s.SetCollides(a, b, !ignore);
    w.Configure(s);
}

int Physics2D::OverlapCircle(Vector2 centre, float radius, std::span<Collider2D*> results, int layerMask,
                             bool includeTriggers) {
    return PhysicsWorld2D::Current().OverlapCircle(centre, radius, results, static_cast<uint32_t>(layerMask),
                                                   includeTriggers);
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask, bool includeTriggers) {
    return PhysicsWorld2D::Current().OverlapPoint(point, static_cast<uint32_t>(layerMask), includeTriggers);
}

// The direction is normalised, so only distance sets the length: origin (1, 2), direction (0, 5)
// and distance 3 end at (1, 5).
RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask,
                                bool includeTriggers) {
    // Far enough for any battlefield, finite for Box2D.
    constexpr float kFar = 1e7f;
    Vector2 n = direction.Normalized();
    // Written as !(distance > 0) so that NaN is turned away along with zero and negative lengths.
    // An infinite distance passes and is cut to kFar below.
    if (n == Vector2::Zero() || !(distance > 0)) return {};
    distance = std::fmin(distance, kFar);
    RaycastHit2D hit = PhysicsWorld2D::Current().Cast(origin, origin + n * distance,
                                                      static_cast<uint32_t>(layerMask), includeTriggers);
    return hit;
}

// The segment is given by its end points, so neither normalising nor the kFar limit applies.
RaycastHit2D Physics2D::Linecast(Vector2 start, Vector2 end, int layerMask, bool includeTriggers) {
    return PhysicsWorld2D::Current().Cast(start, end, static_cast<uint32_t>(layerMask), includeTriggers);
}

void Physics2D::SyncTransforms() {
    PhysicsWorld2D::Current().SyncForQuery();
}

}  // namespace engine
