#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/base/Vector2.h"
#include "engine/scene/Component.h"

namespace engine {

class PhysicsWorld2D;
class RigidBody2D;
namespace physics_detail {
struct ColliderRec;
struct ShapeBuilder;
}  // namespace physics_detail

// A shape on an object. It belongs to the nearest RigidBody2D on its object or above it; without
// one it is static and follows its transform. The object's layer decides what it meets (the
// physics settings' matrix); a change of layer, trigger flag, offset or size takes effect before
// the next step. Sizes are in the object's own units and scale with its transform (mirroring too).
//
// Triggers report OnTriggerEnter2D / Stay2D (once a step) / Exit2D, solid colliders
// OnCollisionEnter2D / Exit2D, to every behaviour (enabled or not) of the collider's object and of
// its body's object. Box2D makes no contacts between two bodies that are not dynamic: anything
// moved by code that must meet static colliders carries a dynamic body (gravity scale 0).
class Collider2D : public Component {
    SK_COMPONENT(Collider2D, Component)
public:
    ~Collider2D() override;

    bool isTrigger() const { return isTrigger_; }
    void isTrigger(bool on) {
        isTrigger_ = on;
        MarkChanged();
    }
    Vector2 offset() const { return offset_; }
    void offset(Vector2 o) {
        offset_ = o;
        MarkChanged();
    }

    // The body this collider is part of now; null for a static collider or one not in the world.
    RigidBody2D* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider2D() = default;

private:
    friend class PhysicsWorld2D;
    friend struct physics_detail::ShapeBuilder;
    // The shapes in the object's own space, offset applied.
    virtual void BuildShapes(physics_detail::ShapeBuilder& out) const = 0;
    // Changes whenever a value the shapes come from changes.
    uint64_t ShapeKey() const;
    virtual void AddToKey(uint64_t& key) const = 0;

    bool isTrigger_ = false;
    Vector2 offset_{};
    PhysicsWorld2D* world_ = nullptr;
    physics_detail::ColliderRec* rec_ = nullptr;
};

class BoxCollider2D : public Collider2D {
    SK_COMPONENT(BoxCollider2D, Collider2D)
public:
    Vector2 size() const { return size_; }
    void size(Vector2 s) {
        size_ = s;
        MarkChanged();
    }

private:
    void BuildShapes(physics_detail::ShapeBuilder& out) const override;
    void AddToKey(uint64_t& key) const override;
    Vector2 size_{1, 1};
};

class CircleCollider2D : public Collider2D {
    SK_COMPONENT(CircleCollider2D, Collider2D)
public:
    // Scaled by the larger of the object's x and y scale.
    float radius() const { return radius_; }
    void radius(float r) {
        radius_ = r;
        MarkChanged();
    }

private:
    void BuildShapes(physics_detail::ShapeBuilder& out) const override;
    void AddToKey(uint64_t& key) const override;
    float radius_ = 0.5f;
};

// A collider given by a list of points in the object's own space.
class PathCollider2D : public Collider2D {
    SK_COMPONENT(PathCollider2D, Collider2D)
public:
    const std::vector<Vector2>& points() const { return points_; }
    void points(std::vector<Vector2> p) {
        points_ = std::move(p);
        MarkChanged();
    }

protected:
    PathCollider2D() = default;
    explicit PathCollider2D(std::vector<Vector2> p) : points_(std::move(p)) {}
    // The points with the offset applied.
    std::vector<Vector2> OffsetPoints() const;

private:
    void AddToKey(uint64_t& key) const override;
    std::vector<Vector2> points_;
};

// One closed outline, convex or not (a concave one is cut into triangles).
class PolygonCollider2D : public PathCollider2D {
    SK_COMPONENT(PolygonCollider2D, PathCollider2D)
private:
    void BuildShapes(physics_detail::ShapeBuilder& out) const override;
};

// An open line of segments, solid from both sides (terrain).
class EdgeCollider2D : public PathCollider2D {
    SK_COMPONENT(EdgeCollider2D, PathCollider2D)
public:
    EdgeCollider2D() : PathCollider2D({{-0.5f, 0}, {0.5f, 0}}) {}

private:
    void BuildShapes(physics_detail::ShapeBuilder& out) const override;
};

// What a contact callback gets: `collider` is the other one, `otherCollider` the receiver's own.
struct ContactPoint2D {
    Vector2 point;
    // From the other collider towards the receiver's.
    Vector2 normal;
};

struct Collision2D {
    Collider2D* collider = nullptr;
    Collider2D* otherCollider = nullptr;
    RigidBody2D* rigidbody = nullptr;       // the other collider's body, if any
    RigidBody2D* otherRigidbody = nullptr;  // the receiver's body, if any
    // The receiver's velocity minus the other's when they met (zero on exit).
    Vector2 relativeVelocity;
    // Where they touch when they met (none on exit).
    int contactCount = 0;
    ContactPoint2D contacts[2];

    SceneObject* gameObject() const;
    Transform* transform() const;
};

}  // namespace engine
