/*
 * Sends a pooled missile straight to a fixed point and ends its flight in a single explosion. Init
 * copies the owner's figures and starts a tween; the end of that tween or contact with an enemy
 * tagged as sky, whichever comes first, calls MakeExplosion. That shows the blast, deals the
 * splash through HitSky, hides the object and returns it to the pool half a second later.
 * isExploded blocks a second blast until the next Init clears it.
 */
#include "game/battle/units/weapons/C3_Missle.h"

#include "engine/physics/Collider2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scenescript/SceneScript.h"
#include "engine/script/ScriptMath.h"
#include "engine/tween/Tweens.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/effects/ExplosionManager.h"
#include "game/battle/units/weapons/MissleSplash.h"
#include "game/core/layers/LayerMgr.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "game/core/sound/So.h"
#include "game/data/settings/BaseData.h"

SK_REGISTER(C3_Missle) {
    t.Message("MakeExplosion", &C3_Missle::MakeExplosion).Message("InnerDestroy", &C3_Missle::InnerDestroy);
}

void C3_Missle::Init(int dir, engine::Vector3 tarPos, BaseBody* ownerTemp) {
    SKIRMISH_PATCHABLE(C3_Missle, Init, dir, tarPos, ownerTemp);
    // A pooled missile: the flight of its earlier use must not reach this one.
    engine::Tweens::Kill(gameObject(), false);
    _direction = dir;
    _owner = ownerTemp;
    // Without an owner nothing of an earlier use's owner stays: the explosion shows and hits nobody.
    _attackPower = ownerTemp ? ownerTemp->attack_ : 0;
    // Holds a layer mask, not a layer number; OnTriggerEnter2D compares it for equality with one
    // bit, so it matches only while the mask names exactly one layer.
    _enermyLayer = ownerTemp ? ownerTemp->enermyLayerMask_ : 0;
    _attackRange = ownerTemp ? ownerTemp->damageRange : 0;
    maxHitCnt = ownerTemp ? ownerTemp->DmgEffCnt : 0;
    gameObject()->layer(LayerMgr::Inst().Layer_Missile());
    trail = transform()->Find("trail");

    engine::Transform* t = transform();
    const engine::Vector3 from = t->position();
    // The duration follows from the distance, which keeps the speed constant: 3000 units at 1500
    // take 2 seconds.
    engine::Tweens::Move(t, tarPos, engine::Vector3::Distance(from, tarPos) / kSpeed)
        .SetEase(engine::Ease::Linear)
        .OnComplete([this] {
            if (gameObject()->activeInHierarchy()) MakeExplosion();
        });
    if (trail) {
        // A point one unit behind the nose: with dir 1 it lies against the right axis, with dir -1
        // along it.
        const engine::Vector3 behind = from - t->right() * static_cast<float>(dir);
        ExplosionManager::MakeFireSmoke_T(trail->position(), BaseBody::CalcFireEffectRot(from, behind));
    }
    t->localScale({static_cast<float>(dir), 1, 1});
    gameObject()->tag("Missle");
    // A return to the pool still pending from the earlier use would take the missile away in
    // mid-flight.
    CancelInvoke("InnerDestroy");
    isExploded = false;
}

void C3_Missle::OnTriggerEnter2D(engine::Collider2D* other) {
    SKIRMISH_PATCHABLE(C3_Missle, OnTriggerEnter2D, other);
    engine::SceneObject* o = other->gameObject();
    if (missle_detail::LayerBit(o->layer()) == _enermyLayer && o->CompareTag(BaseData::SKY_TAG))
        MakeExplosion();
}

void C3_Missle::MakeExplosion() {
    SKIRMISH_PATCHABLE(C3_Missle, MakeExplosion);
    if (isExploded) return;
    isExploded = true;
    // Stops the flight without completing it, so that its end callback does not follow a blast
    // caused by contact.
    engine::Tweens::Kill(gameObject(), false);
    const engine::Vector3 pos = transform()->position();
    ExplosionManager::MakeExplosionAtPoint(pos);
    if (So* so = So::und()) so->PlayClipByID("Bullet_C3_Exp", pos);
    // An owner that has fallen since launch gives null here: the blast is still seen and heard,
    // but hits nobody.
    HitSky(_owner.get(), pos, _attackRange, _attackPower, maxHitCnt, _enermyLayer);
    gameObject()->SetActive(false);
    Invoke("InnerDestroy", 0.5f);
}

void C3_Missle::HitSky(BaseBody* owner, engine::Vector3 at, float range, float power, int maxHits,
                       int enemyMask) {
    if (!owner) return;
    int hits = 0;
    // Handles: owner and hit units may fall during the loop.
    engine::Ref<BaseBody> ownerRef(owner);
    for (const auto& c : missle_detail::Overlap(at, range, enemyMask, maxHits)) {
        if (hits >= maxHits) break;
        // An empty handle is a collider that an earlier hit of this loop destroyed.
        if (!c || !c->gameObject()->CompareTag(BaseData::SKY_TAG)) continue;
        BaseBody* unit = c->gameObject()->GetComponent<BaseBody>();
        if (!unit) continue;
        // Read again for each unit, since a hit may have destroyed the owner; the remaining units
        // are then spared.
        BaseBody* o = ownerRef.get();
        if (!o) break;
        BeHitInfo* record = o->GetBeHitInfo();
        // A scale of 1.5 with a power of 40 deals 60.
        unit->BeHit(o->GetAttackScale(unit->DefenceType) * power, record);
        if (record) record->ResetInfo();
        ++hits;
    }
}

void C3_Missle::InnerDestroy() {
    SKIRMISH_PATCHABLE(C3_Missle, InnerDestroy);
    ObjectPoolManager::destroyPooled(gameObject());
}

// The tween's callback holds a bare this, so the tween must not outlive the component.
void C3_Missle::OnDestroy() {
    engine::Tweens::Kill(gameObject(), false);
    CancelInvoke();
}
