/*
 * Takes a pooled missile from launch to return. Init clears what the last flight left, a trigger
 * contact or the derived missile's own flight asks for the explosion, and MakeExplosion2 shows the
 * effect, damages the units in the splash and ends in InternalDestroy. isExploded lets that run
 * once per launch, so a reused missile needs Init first.
 */
#include "game/battle/units/weapons/BaseMissle.h"

#include "engine/physics/Collider2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/tween/Tweens.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/effects/ExplosionManager.h"
#include "game/battle/units/weapons/MissleSplash.h"
#include "game/core/layers/LayerMgr.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "game/core/sound/So.h"

SK_REGISTER(BaseMissle) {
    t.Message("MakeExplosion2", &BaseMissle::MakeExplosion2)
        .Message("InternalDestroy", &BaseMissle::InternalDestroy);
}

void BaseMissle::Awake() {
    transform_ = transform();
    gameObject()->tag("Missle");
    gameObject()->layer(LayerMgr::Inst().Layer_Missile());
}

void BaseMissle::OnDestroy() {
    StopFlight();
}

void BaseMissle::StopFlight() {
    // Killed, not completed: a flight tween of an earlier use must neither move nor explode this one.
    engine::Tweens::Kill(gameObject(), false);
    CancelInvoke();
}

// Neither overload stores its arguments: attack_, exploRange_, maxHitCnt and the like are left for
// the derived missile to set.
void BaseMissle::Init(int, float, float, int) {
    StopFlight();
    isExploded = false;
    hitOther.reset();
}

void BaseMissle::Init(engine::Vector3, engine::Vector3, int, float, float, int, engine::SceneObject*) {
    StopFlight();
    isExploded = false;
    hitOther.reset();
}

void BaseMissle::OnTriggerEnter2D(engine::Collider2D* other) {
    const int layer = other->gameObject()->layer();
    if (layer == LayerMgr::Inst().Layer_Terrain()) {
        MakeExplosion2();
        if (BaseBody* owner = ownerBaseBody_.get()) owner->attackTarget_(nullptr);
    } else if (enermyLayer_ == missle_detail::LayerBit(layer)) {
        // Stored before the explosion, which falls back on it when the splash damages nobody.
        hitOther = other;
        MakeExplosion2();
    }
}

void BaseMissle::MakeExplosionEffect() {
    const engine::Vector3 pos = transform()->position();
    ExplosionManager::MakeExplosionAtPoint(pos);
    if (So* so = So::und()) so->PlayClipByID("Bullet_E3_Exp", pos);
}

void BaseMissle::MakeExplosion2() {
    if (isExploded) return;
    // Set before any effect or damage, so a request that arrives while this one runs returns at
    // the check above.
    isExploded = true;
    MakeExplosionEffect();
    int hits = 0;
    for (const auto& c :
         missle_detail::Overlap(transform()->position(), exploRange_, enermyLayer_, maxHitCnt)) {
        if (hits >= maxHitCnt) break;
        // A collider without a BaseBody does not count as a hit, so hits can still be 0 after the
        // loop and the touched unit gets its turn.
        if (ApplyDamage(c.get())) ++hits;
    }
    // The touched unit counts even when its collider lies outside the splash.
    if (hits == 0 && hitOther) ApplyDamage(hitOther.get());
    InternalDestroy();
}

bool BaseMissle::ApplyDamage(engine::Collider2D* other) {
    if (!other) return false;
    BaseBody* target = other->gameObject()->GetComponent<BaseBody>();
    if (!target) return false;
    BaseBody* owner = ownerBaseBody_.get();
    // A missile whose owner is gone still hits, with its plain attack_ and no record. With an
    // owner, a scale of 1.5 and attack_ 20 deal 30.
    const float scale = owner ? owner->GetAttackScale(target->DefenceType) : 1.0f;
    BeHitInfo* record = owner ? owner->GetBeHitInfo() : nullptr;
    target->BeHit(scale * attack_, record);
    if (record) record->ResetInfo();
    return true;
}

void BaseMissle::InternalDestroy() {
    hitOther.reset();
    gameObject()->SetActive(false);
    ObjectPoolManager::destroyPooled(gameObject(), 0.5f);
    StopFlight();
}
