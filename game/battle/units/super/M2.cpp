/*
 * Flies a missile along a curve and turns its end into one area hit. Init loads the attributes,
 * picks the enemy layer mask and starts the curve, and Update turns the missile along its
 * movement. The curve's end and a terrain contact both lead to MakeExplosion, where isExploded
 * lets just the first through. The object then goes to the pool, so Init resets that flag for the
 * next flight.
 */
#include "game/battle/units/super/M2.h"

#include "engine/physics/Collider2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scenescript/SceneScript.h"
#include "engine/script/ScriptMath.h"
#include "engine/tween/Tweens.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/effects/ExplosionManager.h"
#include "game/battle/units/effects/InGameHelper.h"
#include "game/battle/units/super/Mine.h"
#include "game/battle/units/super/StrikeFlight.h"
#include "game/core/layers/LayerMgr.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "game/core/sound/So.h"
#include "game/core/time/TimeEx.h"

SK_REGISTER(M2) {
    t.Message("MakeExplosion", &M2::MakeExplosion);
}

void M2::Init(int level, int dir, engine::Vector3 targetPosition) {
    SKIRMISH_PATCHABLE(M2, Init, level, dir, targetPosition);
    InitBasicAttr(UNIT_CODE, level, dir, targetPosition);
    transform()->localScale({static_cast<float>(dir), 1, 1});
    const LayerMgr& layers = LayerMgr::Inst();
    attackLayer = dir == 1 ? layers.LayerMask_B() : layers.LayerMask_A();
    StartMove(targetPosition);
    isExploded = false;
}

void M2::StartMove(engine::Vector3 targetPosition) {
    SKIRMISH_PATCHABLE(M2, StartMove, targetPosition);
    engine::Tweens::Kill(gameObject(), false);
    movePath = super_detail::StrikePath(targetPosition, _direction);
    super_detail::FlyCurve(transform(), movePath).OnComplete([this] { MakeExplosion(); });
}

void M2::Start() {
    prePos = transform()->position();
}

void M2::Update() {
    if (TimeEx::IsPaused()) return;
    // Compares the position with the one kept from the last frame, so prePos may be renewed only
    // after this call; otherwise there would be no movement to face along.
    super_detail::FaceAlongMove(transform(), prePos);
    prePos = transform()->position();
}

void M2::OnTriggerEnter2D(engine::Collider2D* other) {
    SKIRMISH_PATCHABLE(M2, OnTriggerEnter2D, other);
    if (other->gameObject()->layer() != LayerMgr::Inst().Layer_Terrain()) return;
    // Stops the curve first, so that its completion callback is not left pending on a pooled
    // object.
    engine::Tweens::Kill(gameObject(), false);
    MakeExplosion();
}

void M2::MakeExplosion() {
    SKIRMISH_PATCHABLE(M2, MakeExplosion);
    if (isExploded) return;
    isExploded = true;
    const engine::Vector3 pos = transform()->position();
    ExplosionManager::MakeBurstAtPoint_M123(pos);
    InGameHelper::ShakeCamera(2, 0.1f, {2, 3});
    if (So* so = So::und()) so->PlayClipByID("Bullet_M2_Exp", pos);
    super_detail::RunAreaHit(super_detail::StrikeHit(*Share(), pos, damageRange, kHitCapacity));
    // The negated direction picks the other side's mines: a missile with _direction 1 passes -1,
    // which selects the MineB mask.
    Mine::DetonateMine(-_direction, pos, damageRange);
    ObjectPoolManager::destroyPooled(gameObject());
}

void M2::OnDestroy() {
    engine::Tweens::Kill(gameObject(), false);
}
