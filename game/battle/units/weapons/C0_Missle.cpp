/*
 * Flies a pooled missile in a straight line to a fixed point and deals its damage on arrival
 * through the owner's SimulateBulletHit. Init starts the move tween, its completion calls
 * MakeExplosion, and InnerDestroy clears the handles and returns the object to the pool.
 */
#include "game/battle/units/weapons/C0_Missle.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/tween/Tweens.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/core/layers/LayerMgr.h"
#include "game/core/pools/ObjectPoolManager.h"

SK_REGISTER(C0_Missle) {
    t.Message("MakeExplosion", &C0_Missle::MakeExplosion).Message("InnerDestroy", &C0_Missle::InnerDestroy);
}

void C0_Missle::Init(int dir, engine::Vector3 tarPos, BaseBody* ownerTemp, engine::Transform* _targetTrans) {
    // A pooled missile: the flight of its earlier use must not reach this one.
    engine::Tweens::Kill(gameObject(), false);
    _direction = dir;
    targetTrans = _targetTrans;
    _owner = ownerTemp;
    _attackPower = ownerTemp ? ownerTemp->attack_ : 0;
    gameObject()->layer(LayerMgr::Inst().Layer_Missile());
    // The flight starts wherever the object stands, so the caller has to place it before Init.
    const engine::Vector3 from = transform()->position();
    // Duration counts x and y only: offsets of 300 and 400 give 500 / kSpeed seconds, whatever the
    // z difference.
    const float planar = engine::Vector2{tarPos.x - from.x, tarPos.y - from.y}.Magnitude();
    engine::Tweens::Move(transform(), tarPos, planar / kSpeed)
        .SetEase(engine::Ease::Linear)
        .OnComplete([this] { MakeExplosion(); });
    transform()->localScale(dir == 1 ? BaseBody::ScaleRight : BaseBody::ScaleLeft);
}

void C0_Missle::MakeExplosion() {
    BaseBody* owner = _owner.get();
    // The hit needs both owner and target alive on arrival; otherwise the missile just goes back.
    // The power is the one copied at launch.
    if (owner && targetTrans) owner->SimulateBulletHit(targetTrans.get(), 1, _attackPower, 0);
    InnerDestroy();
}

void C0_Missle::InnerDestroy() {
    engine::Tweens::Kill(gameObject(), false);
    _owner.reset();
    targetTrans.reset();
    ObjectPoolManager::destroyPooled(gameObject());
}

void C0_Missle::OnDestroy() {
    engine::Tweens::Kill(gameObject(), false);
}
