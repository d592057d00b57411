/*
 * Cruises until it holds a target, then makes one dive that cannot be called off. Update picks one
 * state a frame: a running dive first, then a held target that ChargeTarget accepts or drops, then
 * starting to walk, and last searching and moving ahead. ChargeTarget fixes the point and
 * direction of the dive. Collisions and the bomb trigger meet in HitSomething, and both it and the
 * end of the dive lead to MakeExplo, which deals the damage and removes the plane once.
 */
#include "game/battle/units/aircraft/F3.h"

#include <cmath>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/battle/units/effects/ExplosionManager.h"
#include "game/core/layers/LayerMgr.h"

SK_REGISTER(F3) {
    t.Message("OnBombUnitTrigger", &F3::OnBombUnitTrigger);
}

void F3::Init(int level, int direction, const std::string& initTag) {
    SKIRMISH_PATCHABLE(F3, Init, level, direction, initTag);
    InitCommon(UNIT_CODE, initTag, level, direction);
    engine::Vector3 p = transform()->position();
    p.y = initHeight;
    transform()->position(p);
}

void F3::BuildBody() {
    SKIRMISH_PATCHABLE(F3, BuildBody);
    ResetDirection(direction_);
}

void F3::ResetDirection(int dir) {
    SKIRMISH_PATCHABLE(F3, ResetDirection, dir);
    // A dive keeps the direction it began with, since its path and nose turn are already set.
    if (_ifCharge) return;
    direction_ = dir;
    transform()->localScale(dir == -1 ? ScaleRight : ScaleLeft);
    // A target picked while facing the other way is let go, and Update searches again.
    attackTarget_(nullptr);
}

void F3::StartWalk() {
    SKIRMISH_PATCHABLE(F3, StartWalk);
    ifWalking_ = true;
}

void F3::StopWalk() {
    SKIRMISH_PATCHABLE(F3, StopWalk);
    ifWalking_ = false;
}

void F3::Update() {
    SKIRMISH_PATCHABLE(F3, Update);
    if (isDeploying_) return;
    const float dt = engine::Time::deltaTime();
    if (_ifCharge) {
        transform()->position(transform()->position() + targetDirection * (CHARGE_SPEED * dt));
        const engine::Vector3 d = targetPosition - transform()->position();
        // This is a squared distance, so the plane blows up within about 3.16 units of the point.
        if (d.x * d.x + d.y * d.y + d.z * d.z < 10) MakeExplo();
        return;
    }
    if (attackTarget_()) {
        ChargeTarget();
        return;
    }
    if (!ifWalking_) {
        StartWalk();
        return;
    }
    if (CanSearchTargetThisFrame()) FindTarget();
    if (ifWalking_ && !isForceStop)
        transform()->Translate({static_cast<float>(direction_) * moveSpeed * dt, 0, 0});
}

void F3::ChargeTarget() {
    SKIRMISH_PATCHABLE(F3, ChargeTarget);
    engine::Transform* target = attackTarget_();
    if (!target) return;
    const engine::Vector3 own = transform()->position();
    const engine::Vector3 tar = target->position();
    // The sign of the direction makes one test serve both sides: flying -1 from x 500 to a target
    // at 300 gives -200 * -1 = 200, which is ahead.
    const bool ahead = (tar.x - own.x) * static_cast<float>(direction_) >= 0;
    const bool open =
        ahead && target->gameObject()->activeInHierarchy() &&
        !engine::Physics2D::Linecast({own.x, own.y}, {tar.x, tar.y}, LayerMgr::Inst().LayerMaks_Terrain());
    // A unit flying or driving the same way is not met head on: no dive.
    const BaseBody* body = target->gameObject()->GetComponent<BaseBody>();
    // A refused target is cleared so that Update goes back to cruising and searching. A target
    // without a BaseBody has no direction to compare and passes.
    if (!open || (body && body->direction_ == direction_)) {
        attackTarget_(nullptr);
        return;
    }
    _ifCharge = true;
    ignoreMoveCommand = true;
    // The nose turn takes 2 s and is only for show; the path follows targetDirection from the
    // first frame.
    engine::Tweens::Rotate(transform(), {0, 0, -45.0f * static_cast<float>(direction_)}, 2)
        .SetEase(engine::Ease::Linear);
    targetPosition = tar;
    const engine::Vector3 v{tar.x - own.x, tar.y - own.y, 0};
    const float len = std::hypot(v.x, v.y);
    // An offset of (300, -400) has length 500 and gives (0.6, -0.8), so a 0.02 s frame moves the
    // plane 16 units. A zero length would divide by zero, hence the zero vector.
    targetDirection = len > 0 ? v * (1 / len) : engine::Vector3{0, 0, 0};
}

void F3::OnCollisionEnter2D(const engine::Collision2D& collision) {
    engine::Collider2D* other = collision.collider;
    if (!other) return;
    // The rigid body's object is preferred, as the collider touched may sit on a child that has no
    // BaseBody.
    engine::RigidBody2D* body = collision.rigidbody;
    HitSomething(body ? body->gameObject() : other->gameObject());
}

void F3::OnBombUnitTrigger(engine::Collider2D* other) {
    if (other) HitSomething(other->gameObject());
}

void F3::HitSomething(engine::SceneObject* other) {
    if (!other || exploded) return;
    const LayerMgr& layers = LayerMgr::Inst();
    if (other->layer() == layers.Layer_Terrain()) {
        MakeExplo();
        return;
    }
    // The comparison is for equality, so enermyLayerMask_ must hold exactly one layer: layer 9
    // matches only a mask of 512.
    if ((1 << (other->layer() % 32)) != enermyLayerMask_) return;
    // Enemy soldiers and vehicles do not set the plane off: it dives through them.
    if (const BaseBody* body = other->GetComponent<BaseBody>())
        if (body->unitCategory == UnitCategory::Soldier || body->unitCategory == UnitCategory::Vehicle)
            return;
    MakeExplo();
}

void F3::MakeExplo() {
    SKIRMISH_PATCHABLE(F3, MakeExplo);
    if (exploded) return;
    // Set before any damage is dealt, so a contact raised by the hits below cannot start a second
    // explosion.
    exploded = true;
    gameObject()->layer(0);
    attackTarget_(nullptr);
    int damaged = 0;
    for (const engine::Ref<engine::Collider2D>& ref :
         EnemyCollidersAround(transform()->position(), damageRange, DmgEffCnt)) {
        if (damaged >= DmgEffCnt) break;
        engine::Collider2D* c = ref.get();
        BaseBody* body = c ? c->gameObject()->GetComponent<BaseBody>() : nullptr;
        // Colliders without a body and units already dead are skipped before the count, so they
        // use up none of the DmgEffCnt hits.
        if (!body || body->health_ <= 0) continue;
        HitWithOwnRecord(body, GetAttackScale(body->DefenceType) * attack_);
        ++damaged;
    }
    ExplosionManager::MakeExplosionAtPoint(transform()->position() - engine::Vector3{0, 0, 1});
    SelfDestroy();
}
