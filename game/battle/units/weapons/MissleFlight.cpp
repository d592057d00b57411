/*
 * Takes a missile from arming through its flight to the blast's picture and sound. Arm must
 * succeed before Fly starts the tween, whose end calls MakeExplosion2. The functions keep no
 * state: the caller holds the previous position for Heading and the cached renderer for
 * BodySprite.
 */
#include "game/battle/units/weapons/MissleFlight.h"

#include <cmath>

#include "engine/base/Mathf.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/effects/ExplosionManager.h"
#include "game/battle/units/weapons/BaseMissle.h"
#include "game/core/layers/LayerMgr.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "game/core/sound/So.h"
#include "game/core/time/TimeEx.h"

namespace missle_detail {

bool Arm(BaseMissle& m, engine::Vector3 startPos, bool place, int direction, float attack, float damageRange,
         int maxHitCnt, engine::SceneObject* owner, bool poolAtOnce) {
    m.maxHitCnt = maxHitCnt;
    if (place) m.transform()->position(startPos);
    BaseBody* body = owner ? owner->GetComponent<BaseBody>() : nullptr;
    m.ownerBaseBody_ = body;
    // On this path attack, direction, range and side keep their earlier values, so the caller must
    // not launch the missile after false.
    if (!body) {
        if (poolAtOnce)
            ObjectPoolManager::destroyPooled(m.gameObject());
        else
            m.InternalDestroy();
        return false;
    }
    m.attack_ = attack;
    m.direction_ = direction;
    m.exploRange_ = damageRange;
    m.ifA_ = body->ifA_();
    // Comes last, so that BuildBody finds the owner, side and figures already set.
    m.BuildBody();
    return true;
}

int EnemyMaskOf(bool ifA) {
    const LayerMgr& layers = LayerMgr::Inst();
    return ifA ? layers.LayerMask_B() : layers.LayerMask_A();
}

void Fly(BaseMissle& m, engine::Vector3 c, engine::Vector3 t, float duration) {
    // The callback refers to the missile itself, so the tween has to be killed before the missile
    // is destroyed.
    engine::Tweens::Path(m.transform(), {c, t}, duration).SetEase(engine::Ease::Linear).OnComplete([&m] {
        if (m.gameObject()->activeInHierarchy()) m.MakeExplosion2();
    });
}

void Heading(engine::Transform* t, engine::Vector3& prevVec) {
    if (TimeEx::IsPaused()) return;
    const engine::Vector3 pos = t->position();
    if (pos == prevVec) return;
    const float dx = pos.x - prevVec.x;
    // The arctangent stays between -90 and 90 degrees: dx -1 with dy 1 gives -45, the same as dx 1
    // with dy -1, so left and right are not told apart.
    const float slope = engine::Mathf::Approximately(dx, 0) ? 0 : (pos.y - prevVec.y) / dx;
    t->rotation(engine::Quaternion::Euler(0, 0, std::atan(slope) * engine::Mathf::Rad2Deg));
    prevVec = pos;
}

engine::SpriteRenderer* BodySprite(engine::Ref<engine::SpriteRenderer>& cached, engine::Transform* t) {
    if (!cached)
        if (engine::Transform* body = t->Find("body"))
            cached = body->gameObject()->GetComponent<engine::SpriteRenderer>();
    return cached.get();
}

void HideSpriteBriefly(BaseMissle& m, engine::SpriteRenderer* sprite, float seconds) {
    if (!sprite) return;
    sprite->enabled(false);
    m.Invoke("ShowSprite", seconds);
}

void ExplosionAt(engine::Vector3 pos, const char* sound) {
    ExplosionManager::MakeExplosionAtPoint(pos);
    if (So* so = So::und()) so->PlayClipByID(sound, pos);
}

}  // namespace missle_detail
