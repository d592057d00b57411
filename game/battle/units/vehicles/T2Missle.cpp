/*
 * Flies a pooled rocket in a straight line. Init arms it and starts the fuse, and Update moves it
 * each frame until isExploded is set.
 */
#include "game/battle/units/vehicles/T2Missle.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/time/Time.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/core/layers/LayerMgr.h"
#include "game/core/pools/ObjectPoolManager.h"

SK_REGISTER(T2Missle) {}

void T2Missle::Init(int direction, float power, float damageRange, int _maxHitCnt, BaseBody* ownerTemp) {
    // Nothing of a former flight (its fuse, its owner, its touched collider) reaches this one.
    BaseMissle::Init(direction, power, damageRange, _maxHitCnt);
    gameObject()->layer(LayerMgr::Inst().Layer_Missile());
    ownerBaseBody_ = ownerTemp;
    if (!ownerTemp) {
        ObjectPoolManager::destroyPooled(gameObject());
        return;
    }
    exploRange_ = damageRange;
    attack_ = power;
    direction_ = direction;
    ifA_ = ownerTemp->ifA_();
    maxHitCnt = _maxHitCnt;
    // Needs direction_ and ifA_ from the lines above: they give the facing and the enemy mask.
    BuildBody();
    // A fuse still pending would set this flight off early.
    CancelInvoke("MakeExplosion2");
    Invoke("MakeExplosion2", Fuse);
}

void T2Missle::BuildBody() {
    transform()->localScale({static_cast<float>(direction_), 1, 1});
    const LayerMgr& layers = LayerMgr::Inst();
    enermyLayer_ = ifA_ ? layers.LayerMask_B() : layers.LayerMask_A();
}

void T2Missle::Update() {
    if (isExploded) return;
    // The sign comes from the direction: at a frame time of 0.02 s the step is 33.6 units, or
    // -33.6 for direction -1.
    const float step =
        static_cast<float>(direction_) * moveSpeed * static_cast<float>(engine::Time::deltaTime());
    transform()->Translate({step, 0, 0});
}
