/*
 * Launches a missile on a curved path and turns it along the flight. Init arms it, hides the
 * sprite for a moment, works out the path and its duration, and starts the flight; Update then
 * only adjusts the heading from prevVec.
 */
#include "game/battle/units/aircraft/F2Missle.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/battle/units/weapons/MissleFlight.h"

SK_REGISTER(F2Missle) {
    t.Message("ShowSprite", &F2Missle::ShowSprite);
}

// From p (0, 320) to t (300, 20) the midpoint is (150, 170) and the result (170, 190), so the path
// bulges forward and up.
engine::Vector3 F2Missle::ControlPoint(engine::Vector3 p, engine::Vector3 t) {
    return {(t.x + p.x) * 0.5f + (t.x - p.x) / 15, (t.y + p.y) * 0.5f + (p.y - t.y) / 15, t.z};
}

void F2Missle::Init(engine::Vector3 startPos, engine::Vector3 targetVec, int direction, float attack,
                    float damageRange, int _maxHitCnt, engine::SceneObject* _owner) {
    BaseMissle::Init(startPos, targetVec, direction, attack, damageRange, _maxHitCnt, _owner);
    // When arming fails, no flight is started and prevVec stays as it was.
    if (!missle_detail::Arm(*this, startPos, true, direction, attack, damageRange, _maxHitCnt, _owner, false))
        return;
    missle_detail::HideSpriteBriefly(*this, missle_detail::BodySprite(spriteRender, transform()),
                                     SpriteHidden);
    const engine::Vector3 p = transform()->position();
    const engine::Vector3 c = ControlPoint(p, targetVec);
    // The duration is the length of the two straight legs through c divided by MoveSpeed.
    missle_detail::Fly(*this, c, targetVec, ((c - p).Magnitude() + (targetVec - c).Magnitude()) / MoveSpeed);
    prevVec = p;
}

void F2Missle::BuildBody() {
    transform()->localScale({static_cast<float>(direction_), 1, 1});
    enermyLayer_ = missle_detail::EnemyMaskOf(ifA_);
}

void F2Missle::MakeExplosionEffect() {
    missle_detail::ExplosionAt(transform()->position(), "Bullet_F2_Exp");
}

void F2Missle::ShowSprite() {
    if (engine::SpriteRenderer* s = spriteRender.get()) s->enabled(true);
}

void F2Missle::Update() {
    missle_detail::Heading(transform(), prevVec);
}
