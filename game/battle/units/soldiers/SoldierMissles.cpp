/*
 * Launches and steers three curved missiles. Each Init passes the launch values to BaseMissle,
 * arms the missile, then works out a middle point and hands Fly the path and its duration. After
 * that the flight moves the missile, while Update turns it with Heading, starting from the prevVec
 * that Init stored. E2Missle and J2Missle share one curve and hide their sprite briefly at launch;
 * E3Missle has its own high curve and its own contact rule.
 */
#include "game/battle/units/soldiers/SoldierMissles.h"

#include <cmath>

#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/battle/units/weapons/MissleFlight.h"
#include "game/battle/units/weapons/MissleSplash.h"
#include "game/data/settings/BaseData.h"

SK_REGISTER(E2Missle) {
    t.Message("ShowSprite", &E2Missle::ShowSprite);
}
SK_REGISTER(E3Missle) {}
SK_REGISTER(J2Missle) {
    t.Message("ShowSprite", &J2Missle::ShowSprite);
}

namespace {

constexpr float kSpriteHidden = 0.08f;

}  // namespace

using missle_detail::Arm;
using missle_detail::BodySprite;
using missle_detail::EnemyMaskOf;
using missle_detail::ExplosionAt;
using missle_detail::Fly;
using missle_detail::Heading;

// From (0, 0) to (1200, 240) the midpoint is (600, 120); it is raised by 20 and moved left by 100,
// giving (500, 140). From (0, 240) down to (1200, 0) it becomes (700, 140).
engine::Vector3 E2Missle::ControlPoint(engine::Vector3 p, engine::Vector3 t) {
    engine::Vector3 c{(t.x + p.x) / 2, (t.y + p.y) / 2 + std::abs(t.y - p.y) / 12, t.z};
    // The product is positive when the lower end lies to the left, whichever end is the start, so
    // one test serves both firing directions.
    if ((t.x - p.x) * (t.y - p.y) > 0)
        c.x -= std::abs(t.x - p.x) / 12;
    else
        c.x += std::abs(t.x - p.x) / 12;
    return c;
}

void E2Missle::Init(engine::Vector3 startPos, engine::Vector3 targetVec, int direction, float attack,
                    float damageRange, int _maxHitCnt, engine::SceneObject* _owner) {
    BaseMissle::Init(startPos, targetVec, direction, attack, damageRange, _maxHitCnt, _owner);
    // If arming fails there is no flight, and prevVec and the sprite stay untouched.
    if (!Arm(*this, startPos, true, direction, attack, damageRange, _maxHitCnt, _owner, false)) return;
    // Read after Arm, so the curve begins where the missile really stands.
    const engine::Vector3 p = transform()->position();
    // The time comes from the straight distance: 2300 units at 1150 take 2. The curve is a little
    // longer, so the real speed is slightly above MOVE_SPEED_.
    Fly(*this, ControlPoint(p, targetVec), targetVec, (targetVec - startPos).Magnitude() / MOVE_SPEED_);
    // Without this the first Heading of a reused missile would measure from a point of its
    // previous flight.
    prevVec = p;
    missle_detail::HideSpriteBriefly(*this, spriteRender.get(), kSpriteHidden);
}

void E2Missle::BuildBody() {
    transform()->localScale({static_cast<float>(direction_), 1, 1});
    BodySprite(spriteRender, transform());
    enermyLayer_ = EnemyMaskOf(ifA_);
}

void E2Missle::MakeExplosionEffect() {
    ExplosionAt(transform()->position(), "Bullet_E2_Exp");
}

void E2Missle::ShowSprite() {
    if (engine::SpriteRenderer* s = spriteRender.get()) s->enabled(true);
}

void E2Missle::Update() {
    Heading(transform(), prevVec);
}

// The middle point lies seven twelfths of the way across, for both directions: from x 0 to 1200 it
// is at 700, to -1200 at -700. Its height depends on the start alone, not on the target.
engine::Vector3 E3Missle::ControlPoint(engine::Vector3 p, engine::Vector3 t) {
    return {(t.x + p.x) / 2 + (t.x - p.x) / 12, p.y + 500, t.z};
}

void E3Missle::Init(engine::Vector3 startPos, engine::Vector3 targetVec, int direction, float attack,
                    float damageRange, int _maxHitCnt, engine::SceneObject* _owner) {
    BaseMissle::Init(startPos, targetVec, direction, attack, damageRange, _maxHitCnt, _owner);
    if (!Arm(*this, startPos, true, direction, attack, damageRange, _maxHitCnt, _owner, false)) return;
    const engine::Vector3 p = transform()->position();
    const engine::Vector3 c = ControlPoint(p, targetVec);
    // The lob is much longer than the straight line, so the two legs through the middle point set
    // the time. For a level 1200-unit shot they are about 860 and 707, giving 1.49 instead of
    // 1.14.
    Fly(*this, c, targetVec, ((c - p).Magnitude() + (targetVec - c).Magnitude()) / MOVE_SPEED_);
    prevVec = p;
}

void E3Missle::BuildBody() {
    transform()->localScale({static_cast<float>(direction_), 1, 1});
    enermyLayer_ = EnemyMaskOf(ifA_);
}

// Both tests must hold for a pass-through: the sky tag and a layer whose bit equals the whole
// enemy mask. Other contacts take the base handling.
void E3Missle::OnTriggerEnter2D(engine::Collider2D* other) {
    // Aircraft and flyers are passed through; the splash at the end may still reach them.
    if (other->gameObject()->CompareTag(BaseData::SKY_TAG) &&
        missle_detail::LayerBit(other->gameObject()->layer()) == enermyLayer_)
        return;
    BaseMissle::OnTriggerEnter2D(other);
}

void E3Missle::MakeExplosionEffect() {
    ExplosionAt(transform()->position(), "Bullet_E2_Exp");
}

void E3Missle::Update() {
    Heading(transform(), prevVec);
}

void J2Missle::Init(engine::Vector3 startPos, engine::Vector3 targetVec, int direction, float attack,
                    float damageRange, int _maxHitCnt, engine::SceneObject* _owner) {
    BaseMissle::Init(startPos, targetVec, direction, attack, damageRange, _maxHitCnt, _owner);
    // Left where the pool placed it: the fire point.
    if (!Arm(*this, startPos, false, direction, attack, damageRange, _maxHitCnt, _owner, true)) return;
    const engine::Vector3 p = transform()->position();
    // The curve is E2Missle's, so a change to that ControlPoint also changes this flight. It
    // starts at p, while its duration is measured from startPos.
    Fly(*this, E2Missle::ControlPoint(p, targetVec), targetVec,
        (targetVec - startPos).Magnitude() / MOVE_SPEED_);
    prevVec = p;
    missle_detail::HideSpriteBriefly(*this, spriteRender.get(), kSpriteHidden);
}

void J2Missle::BuildBody() {
    // The sign is the reverse of the other two missiles' because this art is mirrored: direction 1
    // gives a scale of -1.
    transform()->localScale({-static_cast<float>(direction_), 1, 1});
    BodySprite(spriteRender, transform());
    enermyLayer_ = EnemyMaskOf(ifA_);
}

void J2Missle::ShowSprite() {
    if (engine::SpriteRenderer* s = spriteRender.get()) s->enabled(true);
}

void J2Missle::Update() {
    Heading(transform(), prevVec);
}
