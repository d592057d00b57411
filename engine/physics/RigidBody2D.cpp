/*
 * Keeps a body's settings and motion in plain fields and passes calls on to a Box2D body while the
 * component has one. A non-null rec_ marks that state: motion is then read from and written to the
 * live body, otherwise from the fields or the transform. Setters for settings store the value and
 * mark the body changed, so the world applies it at a later sync.
 */
#include "engine/physics/RigidBody2D.h"

#include "engine/base/Mathf.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/resources/Fields.h"

namespace engine {

using physics_detail::ToMetres;
using physics_detail::ToUnits;

// Settings alone are registered here; velocity, spin and the sleeping flag are left out.
SK_REGISTER(RigidBody2D) {
    t.Field("bodyType", &RigidBody2D::bodyType_)
        .Field("mass", &RigidBody2D::mass_)
        .Field("gravityScale", &RigidBody2D::gravityScale_)
        .Field("drag", &RigidBody2D::drag_)
        .Field("angularDrag", &RigidBody2D::angularDrag_)
        .Field("freezeRotation", &RigidBody2D::freezeRotation_)
        .Field("allowSleep", &RigidBody2D::allowSleep_);
}

RigidBody2D::~RigidBody2D() {
    if (world_) world_->RemoveBodyQuietly(this);
}

void RigidBody2D::OnEnable() {
    PhysicsWorld2D::Current().AddBody(this);
}

void RigidBody2D::OnDisable() {
    if (world_) world_->RemoveBody(this);
}

// Values the body takes at the next sync (marked for it); the mass at once, so an impulse right
// after uses it.
void RigidBody2D::bodyType(RigidbodyType2D t) {
    bodyType_ = t;
    MarkChanged();
}
void RigidBody2D::mass(float m) {
    mass_ = m;
    MarkChanged();
    if (rec_) world_->UpdateMassOf(*rec_);
}
void RigidBody2D::gravityScale(float s) {
    gravityScale_ = s;
    MarkChanged();
}
void RigidBody2D::drag(float d) {
    drag_ = d;
    MarkChanged();
}
void RigidBody2D::angularDrag(float d) {
    angularDrag_ = d;
    MarkChanged();
}
void RigidBody2D::freezeRotation(bool on) {
    freezeRotation_ = on;
    MarkChanged();
}
void RigidBody2D::allowSleep(bool on) {
    allowSleep_ = on;
    MarkChanged();
}

Vector2 RigidBody2D::velocity() const {
    return rec_ ? ToUnits(rec_->body->GetLinearVelocity()) : velocity_;
}

// The field is written even with a live body, but the getter ignores it while rec_ is set.
void RigidBody2D::velocity(Vector2 v) {
    velocity_ = v;
    if (rec_) rec_->body->SetLinearVelocity(ToMetres(v));
}

float RigidBody2D::angularVelocity() const {
    return rec_ ? rec_->body->GetAngularVelocity() * Mathf::Rad2Deg : angularVelocity_;
}

// Box2D works in radians, so 180 degrees per second reaches the body as about 3.14.
void RigidBody2D::angularVelocity(float degreesPerSecond) {
    angularVelocity_ = degreesPerSecond;
    if (rec_) rec_->body->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
}

Vector2 RigidBody2D::position() const {
    if (rec_) return ToUnits(rec_->body->GetPosition());
    Vector3 p = transform()->position();
    return {p.x, p.y};
}

// Box2D doesn't wrap its angle, so a body that has spun one and a half turns reads 540, not 180.
float RigidBody2D::rotation() const {
    return rec_ ? rec_->body->GetAngle() * Mathf::Rad2Deg : transform()->eulerAngles().z;
}

// Without a body, an impulse of 10 on mass 2 adds 5 units per second to the stored velocity. With
// one, the force also wakes a sleeping body.
void RigidBody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (!rec_) {
        // No body in the world: an impulse still counts, a push over a step has no step to act in.
        if (mode == ForceMode2D::Impulse && mass_ > 0) velocity_ += force / mass_;
        return;
    }
    if (mode == ForceMode2D::Impulse)
        rec_->body->ApplyLinearImpulseToCenter(ToMetres(force), true);
    else
        rec_->body->ApplyForceToCenter(ToMetres(force), true);
}

bool RigidBody2D::IsSleeping() const {
    return rec_ ? !rec_->body->IsAwake() : sleeping_;
}

// Box2D zeroes a body's velocities and pending forces when put to sleep, so waking it doesn't
// resume the motion.
void RigidBody2D::Sleep() {
    sleeping_ = true;
    if (rec_) rec_->body->SetAwake(false);
}

void RigidBody2D::WakeUp() {
    sleeping_ = false;
    if (rec_) rec_->body->SetAwake(true);
}

}  // namespace engine
