#pragma once
#include <utility>

#include "engine/base/Vector2.h"
#include "engine/resources/EnumNames.h"
#include "engine/scene/Component.h"

namespace engine {

class PhysicsWorld2D;
namespace physics_detail {
struct BodyRec;
}

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

template <>
struct EnumNames<RigidbodyType2D> {
    static constexpr std::pair<RigidbodyType2D, const char*> values[] = {
        {RigidbodyType2D::Dynamic, "Dynamic"},
        {RigidbodyType2D::Kinematic, "Kinematic"},
        {RigidbodyType2D::Static, "Static"}};
};

// A body the physics world moves. Every collider on its object and below it (down to the next
// body) is part of it. Values are in world units (100 to a metre), seconds and degrees.
//
// Moving the transform by code moves the body before the next step; after a step a dynamic or
// kinematic body writes its position (not z) and its rotation about z back to the transform.
// Forces (AddForce) act on the next step only, as a continuous push over that step.
class RigidBody2D : public Component {
    SK_COMPONENT(RigidBody2D, Component)
public:
    RigidBody2D() = default;
    ~RigidBody2D() override;

    RigidbodyType2D bodyType() const { return bodyType_; }
    void bodyType(RigidbodyType2D t);
    // Set directly, whatever the colliders' sizes; at least a tiny positive value.
    float mass() const { return mass_; }
    void mass(float m);
    float gravityScale() const { return gravityScale_; }
    void gravityScale(float s);
    float drag() const { return drag_; }
    void drag(float d);
    float angularDrag() const { return angularDrag_; }
    void angularDrag(float d);
    bool freezeRotation() const { return freezeRotation_; }
    void freezeRotation(bool on);
    bool allowSleep() const { return allowSleep_; }
    void allowSleep(bool on);

    // World units per second.
    Vector2 velocity() const;
    void velocity(Vector2 v);
    // Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void angularVelocity(float degreesPerSecond);
    // Where the physics world has the body (as of the last step or transform move).
    Vector2 position() const;
    // Degrees about z.
    float rotation() const;

    // Force: mass × units/s², over the next step. Impulse: mass × units/s, at once.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);

    bool IsSleeping() const;
    bool IsAwake() const { return !IsSleeping(); }
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld2D;
    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    float mass_ = 1;
    float gravityScale_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    bool allowSleep_ = true;
    // Kept while the component has no body in the world (inactive, not yet enabled).
    Vector2 velocity_{};
    float angularVelocity_ = 0;
    bool sleeping_ = false;
    PhysicsWorld2D* world_ = nullptr;
    physics_detail::BodyRec* rec_ = nullptr;
};

}  // namespace engine
