/*
 * Releases diving bomblets over time and lets each one strike where it meets the terrain. M4 works
 * out the release point and runs a task that takes bomblets from the pool; a bomblet copies speed,
 * side and shared record from its M4 in Init, then flies and explodes on its own. Bomblets are
 * reused, so Init has to renew their timer and state. M4_Fly uses the same dive and movement
 * helpers without any hit.
 */
#include "game/battle/units/super/M4.h"

#include "engine/base/Quaternion.h"
#include "engine/base/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/scenescript/SceneScript.h"
#include "engine/script/ScriptMath.h"
#include "engine/time/Time.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/effects/ExplosionManager.h"
#include "game/battle/units/effects/InGameHelper.h"
#include "game/battle/units/super/Mine.h"
#include "game/core/layers/LayerMgr.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "game/core/sound/So.h"
#include "game/data/settings/BaseData.h"

SK_REGISTER(M4) {
    t.Field("_childMissleRef", &M4::_childMissleRef);
}
SK_REGISTER(M4_s) {
    t.Message("AutoDestroy", &M4_s::AutoDestroy);
}
SK_REGISTER(M4_Fly) {
    t.Field("moveSpeed", &M4_Fly::moveSpeed);
}

namespace super_detail {
bool DiveAngle(int dir, float& degrees) {
    if (dir != 1 && dir != -1) return false;
    // Rotating the right axis by -45 degrees points it at about (0.71, -0.71), and by -135 at
    // about (-0.71, -0.71): equal parts down and towards the enemy side.
    degrees = dir == 1 ? -45.0f : -135.0f;
    return true;
}
}  // namespace super_detail

namespace {
void Dive(engine::Transform* t, int dir) {
    float degrees = 0;
    if (super_detail::DiveAngle(dir, degrees)) t->eulerAngles({0, 0, degrees});
}

void MoveAlongRight(engine::Transform* t, float distance) {
    t->position(t->position() + (t->rotation() * engine::Vector3::Right()) * distance);
}
}  // namespace

void M4::Init(int level, int dir, engine::Vector3 targetPosition) {
    SKIRMISH_PATCHABLE(M4, Init, level, dir, targetPosition);
    InitBasicAttr(UNIT_CODE, level, dir, targetPosition);
    curCnt = 0;
    // A 45 degree dive covers as much ground as height, so an offset of 840 on both axes leads
    // back to the target. With dir 1 and a target at (1000, 0), release is at (160, 840) and the
    // dive line meets (1000, 0).
    startPos = {targetPosition.x - kReleaseOffset * static_cast<float>(dir),
                targetPosition.y + kReleaseOffset, targetPosition.z};
    moveSpeed(kBombletSpeed);
    if (So* so = So::und()) so->PlayClipByID("M4_Fire", transform()->position());
    StartTask(StartCreateChild(), "StartCreateChild");
    engine::World::Destroy(gameObject(), kLifeTime);
}

engine::Task M4::StartCreateChild() {
    while (curCnt < attackCnt) {
        co_await engine::WaitSeconds(engine::Random::Range(kBurstGapMin, kBurstGapMax));
        const int n = engine::Random::Range(1, 3);
        // The second condition cuts the last burst short: with attackCnt 5 and three bursts of two
        // drawn, the third releases one.
        for (int released = 0; released < n && curCnt < attackCnt; ++released) {
            const float half = damageRange * 0.5f;
            const engine::Vector3 at{startPos.x + engine::Random::Range(-half, half), startPos.y, startPos.z};
            engine::SceneObject* o =
                ObjectPoolManager::createPooled(_childMissleRef.get(), at, engine::Quaternion::Identity());
            if (M4_s* bomblet = o ? o->GetComponent<M4_s>() : nullptr)
                bomblet->Init(_level, _direction, this);
            // Counts failed creations too, so the task still ends when the pool gives no object.
            ++curCnt;
        }
    }
}

float M4::CalcAttack(const BaseBody* other) const {
    SKIRMISH_PATCHABLE(M4, CalcAttack, other);
    if (!other) return 0;
    // Without either attribute row there is no scale to look up, so the plain attack counts.
    if (!combineAttr.basicAttr && !combineAttr.levelRelativeAttr) return attack;
    return attack * combineAttr.GetAttackScale(other->DefenceType);
}

void M4_s::Awake() {
    gameObject()->layer(LayerMgr::Inst().Layer_Missile());
}

void M4_s::Init(int level, int dir, M4* m4) {
    SKIRMISH_PATCHABLE(M4_s, Init, level, dir, m4);
    matrix = m4;
    // Sharing ownership of the record keeps it alive for the blast even if the M4 is destroyed in
    // mid-dive.
    matrixShare = m4 ? m4->Share() : nullptr;
    moveSpeed = m4 ? m4->moveSpeed() : M4::kBombletSpeed;
    _direction = dir;
    Dive(transform(), dir);
    isStart = true;
    // A timer from an earlier use of this pooled object could otherwise cut the new flight short.
    CancelInvoke("AutoDestroy");
    Invoke("AutoDestroy", kLifeTime);
    const LayerMgr& layers = LayerMgr::Inst();
    attackLayer = dir == 1 ? layers.LayerMask_B() : layers.LayerMask_A();
}

void M4_s::AutoDestroy() {
    SKIRMISH_PATCHABLE(M4_s, AutoDestroy);
    // An object already switched off is not handed to the pool a second time.
    if (gameObject()->activeSelf()) ObjectPoolManager::destroyPooled(gameObject());
}

void M4_s::Update() {
    if (isStart) MoveAlongRight(transform(), moveSpeed * engine::Time::deltaTime());
}

void M4_s::OnTriggerEnter2D(engine::Collider2D* other) {
    SKIRMISH_PATCHABLE(M4_s, OnTriggerEnter2D, other);
    // isStart is cleared by the blast, so a further terrain contact cannot set off another one.
    if (!isStart || other->gameObject()->layer() != LayerMgr::Inst().Layer_Terrain()) return;
    MakeExplosion();
}

void M4_s::MakeExplosion() {
    SKIRMISH_PATCHABLE(M4_s, MakeExplosion);
    isStart = false;
    // Without its firing's attributes and record it has nothing to hit with.
    if (matrixShare) {
        const engine::Vector3 pos = transform()->position();
        ExplosionManager::MakeBurstAtPoint_M456(pos);
        InGameHelper::ShakeCamera(3, 0.1f, {1, 2});
        if (So* so = So::und()) so->PlayClipByID("Bullet_M4_Exp", pos);
        super_detail::AreaHit hit = super_detail::StrikeHit(*matrixShare, pos, kHitRadius, kHitCapacity);
        // Uses the mask worked out from this bomblet's own direction in Init, which does not
        // depend on the M4 still being there.
        hit.layerMask = attackLayer;
        super_detail::RunAreaHit(hit);
        Mine::DetonateMine(-_direction, pos, kHitRadius);
    }
    ObjectPoolManager::destroyPooled(gameObject());
}

M4_Fly::M4_Fly() : moveSpeed(static_cast<float>(BaseData::ARMY_DATA.at("M4")[ARMY_ATTR::SPEED])) {}

void M4_Fly::Init(int dir) {
    Dive(transform(), dir);
    isStart = true;
}

void M4_Fly::Update() {
    if (!isStart) return;
    MoveAlongRight(transform(), moveSpeed * engine::Time::deltaTime());
    if (transform()->position().y >= kFloor) return;
    // Cleared before pooling, so a reused object stays still until Init is called again.
    isStart = false;
    ObjectPoolManager::destroyPooled(gameObject());
}
