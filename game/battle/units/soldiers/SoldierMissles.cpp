#include "game/battle/units/soldiers/SoldierMissles.h"

#include <cmath>

#include "engine/base/Mathf.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/tween/Tweens.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/effects/ExplosionManager.h"
#include "game/battle/units/weapons/MissleSplash.h"
#include "game/core/layers/LayerMgr.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "game/core/sound/So.h"
#include "game/core/time/TimeEx.h"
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

// The start of every launch after the base's rearm: the figures and the owner, the missile placed
// at startPos unless the pool's placing stands. False when the owner is no unit: the missile is
// then sent back (at once into the pool with poolAtOnce) and does not fly.
bool Arm(BaseMissle& m, engine::Vector3 startPos, bool place, int direction, float attack, float damageRange,
         int maxHitCnt, engine::SceneObject* owner, bool poolAtOnce) {
    m.maxHitCnt = maxHitCnt;
    if (place) m.transform()->position(startPos);
    BaseBody* body = owner ? owner->GetComponent<BaseBody>() : nullptr;
    m.ownerBaseBody_ = body;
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
    m.BuildBody();
    return true;
}

int EnemyMaskOf(bool ifA) {
    const LayerMgr& layers = LayerMgr::Inst();
    return ifA ? layers.LayerMask_B() : layers.LayerMask_A();
}

// The flight along p, c, t in `duration`; its end explodes the missile. A later Init kills it first.
void Fly(BaseMissle& m, engine::Vector3 c, engine::Vector3 t, float duration) {
    engine::Tweens::Path(m.transform(), {c, t}, duration).SetEase(engine::Ease::Linear).OnComplete([&m] {
        if (m.gameObject()->activeInHierarchy()) m.MakeExplosion2();
    });
}

// The nose along the flight since the last frame; level when x did not change.
void Heading(engine::Transform* t, engine::Vector3& prevVec) {
    if (TimeEx::IsPaused()) return;
    const engine::Vector3 pos = t->position();
    if (pos == prevVec) return;
    const float dx = pos.x - prevVec.x;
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

void HideSpriteBriefly(BaseMissle& m, engine::SpriteRenderer* sprite) {
    if (!sprite) return;
    sprite->enabled(false);
    m.Invoke("ShowSprite", kSpriteHidden);
}

void ExplosionAt(engine::Vector3 pos, const char* sound) {
    ExplosionManager::MakeExplosionAtPoint(pos);
    if (So* so = So::und()) so->PlayClipByID(sound, pos);
}

}  // namespace

engine::Vector3 E2Missle::ControlPoint(engine::Vector3 p, engine::Vector3 t) {
    engine::Vector3 c{(t.x + p.x) / 2, (t.y + p.y) / 2 + std::abs(t.y - p.y) / 12, t.z};
    if ((t.x - p.x) * (t.y - p.y) > 0)
        c.x -= std::abs(t.x - p.x) / 12;
    else
        c.x += std::abs(t.x - p.x) / 12;
    return c;
}

void E2Missle::Init(engine::Vector3 startPos, engine::Vector3 targetVec, int direction, float attack,
                    float damageRange, int _maxHitCnt, engine::SceneObject* _owner) {
    BaseMissle::Init(startPos, targetVec, direction, attack, damageRange, _maxHitCnt, _owner);
    if (!Arm(*this, startPos, true, direction, attack, damageRange, _maxHitCnt, _owner, false)) return;
    const engine::Vector3 p = transform()->position();
    Fly(*this, ControlPoint(p, targetVec), targetVec, (targetVec - startPos).Magnitude() / MOVE_SPEED_);
    prevVec = p;
    HideSpriteBriefly(*this, spriteRender.get());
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

engine::Vector3 E3Missle::ControlPoint(engine::Vector3 p, engine::Vector3 t) {
    return {(t.x + p.x) / 2 + (t.x - p.x) / 12, p.y + 500, t.z};
}

void E3Missle::Init(engine::Vector3 startPos, engine::Vector3 targetVec, int direction, float attack,
                    float damageRange, int _maxHitCnt, engine::SceneObject* _owner) {
    BaseMissle::Init(startPos, targetVec, direction, attack, damageRange, _maxHitCnt, _owner);
    if (!Arm(*this, startPos, true, direction, attack, damageRange, _maxHitCnt, _owner, false)) return;
    const engine::Vector3 p = transform()->position();
    const engine::Vector3 c = ControlPoint(p, targetVec);
    Fly(*this, c, targetVec, ((c - p).Magnitude() + (targetVec - c).Magnitude()) / MOVE_SPEED_);
    prevVec = p;
}

void E3Missle::BuildBody() {
    transform()->localScale({static_cast<float>(direction_), 1, 1});
    enermyLayer_ = EnemyMaskOf(ifA_);
}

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
    Fly(*this, E2Missle::ControlPoint(p, targetVec), targetVec,
        (targetVec - startPos).Magnitude() / MOVE_SPEED_);
    prevVec = p;
    HideSpriteBriefly(*this, spriteRender.get());
}

void J2Missle::BuildBody() {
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
