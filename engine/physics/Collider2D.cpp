/*
 * Ties colliders to the physics world and turns their values into shapes. Enabling adds a collider
 * to the current PhysicsWorld2D; removal and body lookup go through world_ and do nothing while it
 * is null. ShapeKey hashes the offset and then what AddToKey mixes in, so a value that BuildShapes
 * starts to read must also enter the key.
 */
#include "engine/physics/Collider2D.h"

#include <bit>

#include "engine/physics/PhysicsWorld2D.h"
#include "engine/resources/Fields.h"

namespace engine {

namespace {
// Hashes the bit pattern, so 0.0f and -0.0f give different keys although they compare equal.
void Mix(uint64_t& key, float v) {
    // FNV-1a, a word at a time.
    key = (key ^ std::bit_cast<uint32_t>(v)) * 1099511628211ull;
}
void Mix(uint64_t& key, Vector2 v) {
    Mix(key, v.x);
    Mix(key, v.y);
}
void Mix(uint64_t& key, const std::vector<Vector2>& points) {
    Mix(key, static_cast<float>(points.size()));
    for (Vector2 p : points) Mix(key, p);
}
}  // namespace

SK_REGISTER(Collider2D) {
    t.Field("isTrigger", &Collider2D::isTrigger_).Field("offset", &Collider2D::offset_);
}
SK_REGISTER(BoxCollider2D) {
    t.Field("size", &BoxCollider2D::size_);
}
SK_REGISTER(CircleCollider2D) {
    t.Field("radius", &CircleCollider2D::radius_);
}
SK_REGISTER(PathCollider2D) {
    t.Field("points", &PathCollider2D::points_);
}
SK_REGISTER(PolygonCollider2D) {}
SK_REGISTER(EdgeCollider2D) {}

Collider2D::~Collider2D() {
    if (world_) world_->RemoveQuietly(this);
}

void Collider2D::OnEnable() {
    PhysicsWorld2D::Current().AddCollider(this);
}

void Collider2D::OnDisable() {
    if (world_) world_->RemoveCollider(this);
}

RigidBody2D* Collider2D::attachedRigidbody() const {
    return world_ ? world_->AttachedBody(this) : nullptr;
}

uint64_t Collider2D::ShapeKey() const {
    uint64_t key = 14695981039346656037ull;
    Mix(key, offset_);
    AddToKey(key);
    return key;
}

// Size (2, 1) with offset (1, 0) gives h = (1, 0.5) and corners (0, -0.5), (2, -0.5), (2, 0.5),
// (0, 0.5), counter-clockwise while both sizes are positive.
void BoxCollider2D::BuildShapes(physics_detail::ShapeBuilder& out) const {
    Vector2 h = size() * 0.5f;
    Vector2 o = offset();
    const Vector2 corners[] = {
        {o.x - h.x, o.y - h.y}, {o.x + h.x, o.y - h.y}, {o.x + h.x, o.y + h.y}, {o.x - h.x, o.y + h.y}};
    out.Polygon(corners);
}
void BoxCollider2D::AddToKey(uint64_t& key) const {
    Mix(key, size_);
}

void CircleCollider2D::BuildShapes(physics_detail::ShapeBuilder& out) const {
    out.Circle(offset(), radius_);
}
void CircleCollider2D::AddToKey(uint64_t& key) const {
    Mix(key, radius_);
}

// Shifts a copy: points_ must stay without the offset, or it would add up with each build.
std::vector<Vector2> PathCollider2D::OffsetPoints() const {
    std::vector<Vector2> p = points_;
    for (Vector2& v : p) v += offset();
    return p;
}
void PathCollider2D::AddToKey(uint64_t& key) const {
    Mix(key, points_);
}

void PolygonCollider2D::BuildShapes(physics_detail::ShapeBuilder& out) const {
    out.Polygon(OffsetPoints());
}

void EdgeCollider2D::BuildShapes(physics_detail::ShapeBuilder& out) const {
    out.Edges(OffsetPoints());
}

SceneObject* Collision2D::gameObject() const {
    return collider ? collider->gameObject() : nullptr;
}
Transform* Collision2D::transform() const {
    return collider ? collider->transform() : nullptr;
}

}  // namespace engine
