/*
 * Runs a side's main tower: set-up, aiming and firing, damage reports, and a staged fall. Init
 * relies on the BaseFort steps and then finds the body nodes; Update drives the range cycle while
 * the tower is deployed and has health. A shot either hits the target directly or launches a
 * pooled missile, depending on where tower and target stand. When the tower falls it first brings
 * down its side's C4 towers, then leaves the unit tables, and its object is destroyed only at the
 * end of the explosion task.
 */
#include "game/battle/units/towers/C0.h"

#include "engine/base/Random.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/scenescript/SceneScript.h"
#include "engine/script/ScriptMath.h"
#include "engine/time/Time.h"
#include "game/battle/port/BattleEvents.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/battle/units/effects/ExplosionManager.h"
#include "game/battle/units/effects/InGameHelper.h"
#include "game/battle/units/towers/FortField.h"
#include "game/battle/units/weapons/C0_Missle.h"
#include "game/core/events/Messenger.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "game/core/sound/So.h"
#include "game/core/util/Util.h"

SK_REGISTER(C0) {}

namespace {
float Now() {
    return static_cast<float>(engine::Time::time());
}
}  // namespace

void C0::Init(int level, int direction, const std::string& initTag) {
    SKIRMISH_PATCHABLE(C0, Init, level, direction, initTag);
    // Sets direction_, which JoinSide and BuildBody read, so it has to come first. The broadcast
    // goes out last, when the tower's nodes have been looked up.
    InitCommon(UNIT_CODE, level, direction, initTag);
    JoinSide(fort_field::TeamLayer(direction == 1), fort_field::TeamEnemyLayerMask(direction == 1),
             "C0_Born");
    isFiring = false;
    BuildBody();
    Messenger<BaseBody*>::Broadcast(BattleEvents::MainTowerInited, this);
}

void C0::BuildBody() {
    SKIRMISH_PATCHABLE(C0, BuildBody);
    engine::Transform* t = transform();
    gunTrans = t->Find("gun");
    firePos = t->Find("gun/firePos");
    body = t->Find("body");
    bodyDestroy = t->Find("bodyDestroy");
    SetBodyStatus(false);
    ResetDirection(direction_);
}

void C0::SetBodyStatus(bool isDestroyed) {
    SKIRMISH_PATCHABLE(C0, SetBodyStatus, isDestroyed);
    if (engine::Transform* b = body.get()) b->gameObject()->SetActive(!isDestroyed);
    if (engine::Transform* g = gunTrans.get()) g->gameObject()->SetActive(!isDestroyed);
    if (engine::Transform* d = bodyDestroy.get()) d->gameObject()->SetActive(isDestroyed);
}

void C0::ResetDirection(int dir) {
    SKIRMISH_PATCHABLE(C0, ResetDirection, dir);
    FaceOnGrid(dir);
}

void C0::Update() {
    SKIRMISH_PATCHABLE(C0, Update);
    // The health test matters after the fall too: the object stays in the scene while its
    // explosions play and must not shoot meanwhile.
    if (isDeploying_ || health_ <= 0) return;
    RangeCycle();
}

void C0::Aim() {
    SKIRMISH_PATCHABLE(C0, Aim);
    // Cancels a gun return planned by RecoverGunDelay, even if no target can be aimed at now.
    waitingRecoverGun = false;
    engine::Transform* target = AimableTarget();
    if (!target) return;
    lastAttackTime_ = Now();
    TurnAndFire(GunAngleTo(target->position()));
}

void C0::Fire() {
    SKIRMISH_PATCHABLE(C0, Fire);
    engine::Transform* target = attackTarget_();
    // The target may have gone or been switched off since the aim. Dropping it lets FindTarget
    // search again.
    if (!target || !target->gameObject()->activeInHierarchy()) {
        attackTarget_(nullptr);
        return;
    }
    engine::Transform* muzzle = firePos.get();
    if (!muzzle) return;
    const engine::Vector3 muzzlePos = muzzle->position();
    const int side = Util::WhereThePos(transform_->position());
    // When both stand in the same non-zero zone the damage is dealt at once, without a missile.
    // Zone 0 never counts as shared.
    if (side != 0 && side == Util::WhereThePos(target->position())) {
        // The attack is split evenly over the hits: 300 with a count of 3 gives three hits of 100.
        // A count of zero or less becomes one full hit, which also avoids dividing by zero.
        const int n = attackCnt > 0 ? attackCnt : 1;
        SimulateBulletHit(target, n, attack_ / static_cast<float>(n), 0);
    } else if (engine::SceneObject* missle = CreateMissle(muzzlePos, muzzle->rotation())) {
        if (C0_Missle* m = missle->GetComponent<C0_Missle>())
            m->Init(direction_, target->position(), this, target);
    }
    // The muzzle's right axis is multiplied by the direction, so the effect points the opposite
    // way along that axis for direction -1.
    const engine::Quaternion rot =
        CalcFireEffectRot(muzzlePos, muzzlePos + muzzle->right() * static_cast<float>(direction_));
    ExplosionManager::MakeFireSmoke_T(muzzlePos - engine::Vector3{0, 0, 1}, rot);
    if (So* so = So::und()) so->PlayClipByID("C0_Fire", muzzlePos);
}

engine::SceneObject* C0::CreateMissle(engine::Vector3 pos, engine::Quaternion rot) {
    SKIRMISH_PATCHABLE(C0, CreateMissle, pos, rot);
    if (!missleTemplate) missleTemplate = engine::Resources::Load<engine::Template>(kMissleTemplate);
    return ObjectPoolManager::createPooled(missleTemplate, pos, rot);
}

void C0::RecoverGun() {
    SKIRMISH_PATCHABLE(C0, RecoverGun);
    ReturnGun();
}

void C0::OnRecoverGunComplete() {
    SKIRMISH_PATCHABLE(C0, OnRecoverGunComplete);
    PlanIdleSway();
}

void C0::DoGunIdleAnim() {
    SKIRMISH_PATCHABLE(C0, DoGunIdleAnim);
    SwayGun();
}

void C0::BeHit(float _power, BeHitInfo* _beHitInfo) {
    SKIRMISH_PATCHABLE(C0, BeHit, _power, _beHitInfo);
    // Runs first, because the ratio sent below must come from the health left after this hit.
    BaseBody::BeHit(_power, _beHitInfo);
    if (_beHitInfo) {
        // Filled in before the broadcast, so listeners read the tower's position as the hit point.
        _beHitInfo->hitPos = transform()->position();
        if (!_beHitInfo->IsAttackerIsSuperWeapon())
            Messenger<bool, BeHitInfo*>::Broadcast(BattleEvents::MainHitedByArmy, ifA_(), _beHitInfo);
    }
    // 250 left of 1000 gives 0.25. The ratio is sent even for a hit without info, and is 0 when
    // the initial health is not positive.
    const float ratio = initHealth_ > 0 ? health_ / initHealth_ : 0;
    Messenger<bool, float>::Broadcast(BattleEvents::MainTowerHpUpdate, ifA_(), ratio);
}

// Does not call the BaseFort version, which would destroy the object at once and cut off the
// explosion task. The destroy event therefore goes out while the tower object still exists.
void C0::SelfDestroy() {
    SKIRMISH_PATCHABLE(C0, SelfDestroy);
    DestroyRelativeSecTower();
    fort_field::EraseBuilding(gameObject());
    if (BattlefieldUnitsMgr* mgr = BattlefieldUnitsMgr::inst()) {
        mgr->RemoveBaseBody(this);
        mgr->RemoveTrans2(ifA_(), gameObject()->GetInstanceID(), true);
    }
    MakeDieEffect();
    Messenger<bool>::Broadcast(BattleEvents::MainTowerDestroy, ifA_());
}

void C0::DestroyRelativeSecTower() {
    SKIRMISH_PATCHABLE(C0, DestroyRelativeSecTower);
    BattlefieldUnitsMgr* mgr = BattlefieldUnitsMgr::inst();
    if (!mgr) return;
    // Held by handle: a tower's fall may take others with it.
    std::vector<engine::Ref<BaseBody>> towers;
    for (BaseBody* b : mgr->GetAliveUnits(ifA_()))
        if (b->UnitCode() == "C4") towers.emplace_back(b);
    for (const engine::Ref<BaseBody>& ref : towers) {
        BaseBody* tower = ref.get();
        if (!tower) continue;
        BeHitInfo info(nullptr, "");
        // The towers fall through the ordinary hit path, with no attacker named. The damage is
        // twice the health left, so a tower with 500 takes a hit of 1000.
        tower->BeHit(tower->health_ * 2, &info);
    }
}

void C0::MakeDieEffect() {
    SKIRMISH_PATCHABLE(C0, MakeDieEffect);
    InGameHelper::ShakeCamera(26, 0.1f, {2, 6});
    ExplosionManager::MakeBurstAtPoint_C0(transform()->position());
    // Swaps the intact body and gun for the wreck at the start, so the later explosions play over
    // the wreck.
    SetBodyStatus(true);
    StartTask(PlayDestroyEffect(), "PlayDestroyEffect");
}

engine::Task C0::PlayDestroyEffect() {
    // The position is copied once and captured by value, so the sounds do not depend on the node
    // during the waits.
    const engine::Vector3 at = transform()->position();
    auto play = [at](const char* id) {
        if (So* so = So::und()) so->PlayClipByID(id, at);
    };
    play("C0_ExpBegin");
    engine::WaitSeconds begin(1.2f);
    co_await begin;
    // Four blasts 0.3 s apart. With the waits before and after, the object lives 1.2 + 4 × 0.3 +
    // 0.2 = 2.6 s from the start of the task.
    for (int i = 0; i < 4; ++i) {
        play("C0_Exp1");
        engine::WaitSeconds step(0.3f);
        co_await step;
    }
    engine::WaitSeconds last(0.2f);
    co_await last;
    play("C0_Exp2");
    engine::World::Destroy(gameObject());
}
