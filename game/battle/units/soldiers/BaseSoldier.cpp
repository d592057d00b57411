/*
 * Carries the shared life of a foot soldier: set-up, deployment, walking, aiming, firing and
 * death. InitCommon resets a pooled object and starts OnInitEnd, which enables it and, after the
 * deploy time, clears isDeploying_. From then on AimingSoldierStep checks the target, shoots when
 * the interval has passed and otherwise walks. A shot takes several calls: the first ones raise
 * the weapon, and FireRifle or FireMissle fires only once isAimOK is set. SelfDestroy ends the
 * life and returns the object to the pool.
 */
#include "game/battle/units/soldiers/BaseSoldier.h"

#include <cmath>

#include "engine/base/Assert.h"
#include "engine/base/Random.h"
#include "engine/physics/Physics2D.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/time/Time.h"
#include "game/battle/port/BattleScreen.h"
#include "game/battle/units/anim/SoldierAnimMgr.h"
#include "game/battle/units/anim/SpriteFade.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/battle/units/effects/ExplosionManager.h"
#include "game/battle/units/weapons/BaseMissle.h"
#include "game/battle/units/weapons/BulletManager.h"
#include "game/core/layers/LayerMgr.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "game/core/sound/So.h"
#include "game/core/util/Util.h"
#include "game/data/settings/BaseData.h"

SK_REGISTER(BaseSoldier) {}

void BaseSoldier::HelpTeammate() {
    SKIRMISH_PATCHABLE(BaseSoldier, HelpTeammate);
    if (!ifA_()) ResetDirection(-1);
}

void BaseSoldier::InitCommon(const std::string& _unitCode, int level, int direction,
                             const std::string& initTag) {
    SKIRMISH_PATCHABLE(BaseSoldier, InitCommon, _unitCode, level, direction, initTag);
    // A pooled soldier starts clean: no deploy task or delayed call of a former life runs on.
    StopTask("OnInitEnd");
    // Also drops a delayed "AimOK" left from before, which would otherwise mark the new life as
    // aimed too early.
    CancelInvoke();
    dead = false;
    InitBasicAttr(_unitCode, level, direction);
    level_ = level;
    direction_ = direction;
    ifWalking_ = true;
    initTag_ = initTag;
    ignoreMoveCommand = !ifA_();
    isForceStop = isInControl = isControled = isAimOK = false;

    const LayerMgr& layers = LayerMgr::Inst();
    gameObject()->tag(BaseData::GROUND_TAG);
    // The layer stands for the side: KeepTargetForShot takes a target on the soldier's own layer
    // for a friend and drops it.
    gameObject()->layer(ifA_() ? layers.Layer_A() : layers.Layer_B());
    ResetDirection(direction_);

    // Stays disabled until OnInitEnd enables it. isDeploying_ lasts longer and keeps
    // AimingSoldierStep idle until the deploy time is over.
    enabled(false);
    isDeploying_ = true;
    // The task's name has to match the one given to StopTask above, or a reused soldier could run
    // two deployments at once.
    if (gameObject()->activeInHierarchy()) StartTask(OnInitEnd(direction), "OnInitEnd");
    // Spreads the range by up to 15 either way, so 300 ends up between 285 and 315.
    // KeepTargetForShot tests against this spread value.
    attackRangeMax += static_cast<float>(engine::Random::Range(-15, 15));
}

engine::Task BaseSoldier::OnInitEnd(int direction) {
    AddInitDropForce();
    engine::EndOfFrame endOfFrame;
    co_await endOfFrame;

    PlayStandAnim();
    engine::WaitSeconds stand(StandBeforeEnable);
    co_await stand;

    const LayerMgr& layers = LayerMgr::Inst();
    // The enemy side follows from the direction, not from ifA_(): a soldier facing 1 looks for
    // targets on B's layers.
    enermyLayerMask_ = direction == 1 ? layers.LayerMask_B() : layers.LayerMask_A();
    if (direction == 1)
        if (So* so = So::und()) so->PlayClipByID(unitCode + "_Born", transform()->position());
    AddToMiniMapTrans();
    // Enabled while still deploying: its updates may run from here, but the steps stay blocked by
    // isDeploying_.
    if (!StopIfBattleFinished()) enabled(true);
    if (initTag_ == "Menu") DeployTimingPanel::BindObject(this, deployTime_);
    // A negative deploy time counts as 0.
    engine::WaitSeconds deploy(deployTime_ > 0 ? deployTime_ : 0.0f);
    co_await deploy;

    // The battle may have ended during the wait. Leaving here keeps isDeploying_ set, so the
    // soldier neither walks nor shoots.
    if (StopIfBattleFinished()) co_return;
    PlayRunAnimIfNeed();
    isDeploying_ = false;
}

void BaseSoldier::PlayStandAnim() {
    SKIRMISH_PATCHABLE(BaseSoldier, PlayStandAnim);
    if (SoldierAnimMgr* m = baseAnimMgr.get()) m->PlayStand();
}

void BaseSoldier::PlayRunAnimIfNeed() {
    SKIRMISH_PATCHABLE(BaseSoldier, PlayRunAnimIfNeed);
    if (ifWalking_ && !isForceStop)
        if (SoldierAnimMgr* m = baseAnimMgr.get()) m->PlayRun();
}

void BaseSoldier::MakeDieEffect() {
    SKIRMISH_PATCHABLE(BaseSoldier, MakeDieEffect);
    ExplosionManager::MakeE_DieEmitterAtPoint(transform()->position(), transform()->rotation());
    if (So* so = So::und()) so->PlayDieESound(transform()->position());
}

void BaseSoldier::Hide(bool isHide) {
    SKIRMISH_PATCHABLE(BaseSoldier, Hide, isHide);
    E2dSpriteFadeHelper::FadeOn(gameObject(), isHide);
}

void BaseSoldier::SelfDestroy() {
    SKIRMISH_PATCHABLE(BaseSoldier, SelfDestroy);
    // One death a life: a late hit or the field edge may ask again once the soldier is in the pool.
    if (dead) return;
    // Set before any of the work below, so that a call coming back in from there returns at once.
    dead = true;
    BaseBody::SelfDestroy();
    if (BattlefieldUnitsMgr* mgr = BattlefieldUnitsMgr::inst())
        mgr->RemoveTrans1(ifA_(), gameObject()->GetInstanceID());
    // Without this a pending "AimOK" could still reach the soldier after it has gone to the pool.
    CancelInvoke();
    // Played before the object goes back to the pool, because the effect and the sound use its
    // present position and rotation.
    MakeDieEffect();
    ObjectPoolManager::destroyPooled(gameObject());
}

void BaseSoldier::ChooseAimPosture(int& shootState, const std::function<void(float, bool)>& standAim) {
    SoldierAnimMgr* m = baseAnimMgr.get();
    const engine::Transform* target = attackTarget_();
    if (!m || !target) return;
    const engine::Transform* arm = m->GetArmTrans();
    const engine::Vector3 armPos = arm ? arm->position() : transform()->position();
    const engine::Vector3 tarPos = target->position();
    const engine::Vector3 v{tarPos.x - armPos.x, tarPos.y - armPos.y, 0};
    // The angle has no sign, so faceUp tells up from down. Facing 1, a target 100 ahead and 5
    // higher gives about 2.9 degrees, nearly level; 20 higher gives about 11.3.
    aimAngle = engine::Vector3::Angle(v, {static_cast<float>(direction_), 0, 0});
    const bool faceUp = armPos.y < tarPos.y;
    if (aimAngle < 5) {
        // shootState belongs to the caller: 0 is undecided, 1 stands, 2 sits. The draw, below 30
        // for sitting, is made only at 0, so the posture holds for later calls until the caller
        // resets it.
        if (shootState == 0) shootState = engine::Random::Range(0, 100) < 30 ? 2 : 1;
        if (shootState == 1)
            standAim(aimAngle, faceUp);
        else
            m->PlaySitAim();
    } else {
        // A steep angle overrides a sitting soldier, and the 1 stays: when the target is level
        // again the soldier still stands.
        shootState = 1;
        standAim(aimAngle, faceUp);
    }
    // The weapon is ready only after AimDelay; until then the fire methods return without a shot.
    if (!isAimOK) Invoke("AimOK", AimDelay);
}

bool BaseSoldier::KeepTargetForShot(bool orderLayerFirst) {
    engine::Transform* target = attackTarget_();
    // Each failed test ends the same way: the target is forgotten, the soldier walks on, and false
    // tells the caller not to shoot.
    auto drop = [this] {
        attackTarget_(nullptr);
        StartWalk();
        return false;
    };
    // A target object that is inactive counts as lost, even though the reference to it still
    // resolves.
    if (!target || !target->gameObject()->activeInHierarchy()) return drop();
    const engine::Vector3 own = transform()->position();
    const engine::Vector3 tar = target->position();
    if (!Util::IsInAttackRange(own, tar, attackRangeMax)) return drop();
    const bool sameLayer = target->gameObject()->layer() == gameObject()->layer();
    // The sign of the offset times the direction: from x 100 to a target at 80 it is -20 facing 1,
    // so behind, and 20 facing -1, so ahead. Equal x is not behind.
    const bool behind = (tar.x - own.x) * static_cast<float>(direction_) < 0;
    // Both orders drop the same targets; the kinds keep their own for the patch layer's sake.
    if (orderLayerFirst ? (sameLayer || behind) : (behind || sameLayer)) return drop();
    return true;
}

BaseSoldier::LineOfFire BaseSoldier::TestLineOfFire() {
    engine::Transform* target = attackTarget_();
    SK_ASSERT(target, "the line of fire is tested only while a target is held");
    const engine::Vector3 own = transform()->position();
    const engine::Vector3 tar = target->position();
    // Compares with the positions of the last clear test, not of the last call, so slow drift adds
    // up until a new cast is made.
    if (Util::IsNearPos(tar, tarPrePos_) && Util::IsNearPos(own, prePos_)) return LineOfFire::Kept;
    // Only terrain blocks the line; units standing between do not. A blocked line leaves the
    // remembered positions as they were.
    if (engine::Physics2D::Linecast({own.x, own.y}, {tar.x, tar.y}, LayerMgr::Inst().LayerMaks_Terrain())) {
        attackTarget_(nullptr);
        StartWalk();
        return LineOfFire::Blocked;
    }
    prePos_ = own;
    tarPrePos_ = tar;
    return LineOfFire::Retested;
}

void BaseSoldier::FireRifle(const std::function<void()>& playShootAnim, const std::string& fireSound,
                            bool soundAlways) {
    SK_ASSERT(attackTarget_(), "a rifle shot is fired only while a target is held");
    SoldierAnimMgr* m = baseAnimMgr.get();
    // First stage of a shot: while the animation is not aiming, the call only starts it. The
    // attack time is left alone, so the next step comes here again.
    if (!m || !m->IsAiming()) {
        playShootAnim();
        return;
    }
    if (!isAimOK) return;
    engine::Transform* target = attackTarget_();
    engine::Transform* fire = m->GetFirePosTrans();
    engine::Transform* arm = m->GetArmTrans();
    const engine::Vector3 muzzle = fire ? fire->position() : transform()->position();
    const engine::Vector3 armPos = arm ? arm->position() : transform()->position();
    const engine::Vector3 tarPos = target->position();
    const engine::Quaternion rot = CalcFireEffectRot(armPos, muzzle);
    // The interval starts with the shot itself, whether or not it is seen.
    lastAttackTime_ = static_cast<float>(engine::Time::time());
    const bool seen = Util::WhereThePos(muzzle) == 0 || Util::WhereThePos(tarPos) == 0;
    // Sparks, flash and shells are made only if the muzzle or the target is in view; the damage
    // below is dealt either way.
    if (seen) {
        ++FireBulletRoundIdx;
        if (BulletManager* bullets = BulletManager::_instance())
            bullets->SparkMany(false, gameObject(), muzzle, tarPos, engine::Quaternion::Identity(), 1,
                               attack_, this);
        ExplosionManager::MakeGunFire("Explosion", muzzle, rot, 0.6f, 1);
        ExplosionManager::MakeBulletEmitterAtPoint(
            muzzle - transform()->right() * static_cast<float>(direction_) * 10.0f, 3, 3, 1, 3);
    }
    // A count of 0 or less is taken as 1, which avoids a division by zero. An attack of 30 over 3
    // bullets gives 10 each, so the sum stays the same.
    const int cnt = attackCnt > 0 ? attackCnt : 1;
    SimulateBulletHit(target, cnt, attack_ / static_cast<float>(cnt), CalcBulletDmgDelay(muzzle));
    if (seen || soundAlways)
        if (So* so = So::und()) so->PlayClipByID(fireSound, muzzle);
}

void BaseSoldier::WalkStep(float& preY, bool addDownForce) {
    if (!ifWalking_ || isForceStop) return;
    if (addDownForce) AddDownForce();
    float step = static_cast<float>(direction_) * moveSpeed;
    // Standing lower than after the last step means going downhill, and the step is scaled: with
    // preY 52 and a height of 50 now, DOWN_RA applies.
    if (preY > transform()->position().y) step *= BaseData::DOWN_RA;
    transform()->Translate({step * engine::Time::deltaTime(), 0, 0});
    // Kept by the caller for the next step; taken after the move so that the comparison covers the
    // time between two steps.
    preY = transform()->position().y;
}

void BaseSoldier::AimingSoldierStep(float& preY, bool addDownForce, bool onlyAhead) {
    if (isDeploying_) return;
    if (!ifWalking_ || isForceStop) RestIfStill();
    TryVarifyTarget();
    // Read only after TryVarifyTarget, which may have changed the target.
    if (const engine::Transform* target = attackTarget_()) {
        const bool counts =
            !onlyAhead ||
            (target->position().x - transform()->position().x) * static_cast<float>(direction_) > 0;
        // With the last shot at 10 s and an interval of 1.5, firing starts just after 11.5 s.
        // Before that the code falls through to WalkStep, which does not move a soldier that has
        // stopped to shoot.
        if (counts && engine::Time::time() - lastAttackTime_ > attackInterval_) {
            ifWalking_ = false;
            Shoot();
            return;
        }
    } else {
        const bool wasWalking = ifWalking_;
        // The search call comes first in the condition, so it is made for walking soldiers too. A
        // soldier that stood still and has no target after it starts walking again.
        if (CanSearchTargetThisFrame() && !wasWalking && !attackTarget_()) StartWalk();
    }
    WalkStep(preY, addDownForce);
}

void BaseSoldier::ApplyForceStop(bool _stop, bool clearAim, bool stopMomentum) {
    // Repeating the present state does nothing, so the aim is not lost and the animation is not
    // restarted.
    if (_stop == isForceStop) return;
    if (clearAim) isAimOK = false;
    if (stopMomentum) StopMomentum();
    // Has to change before DoStandAnim, which for a walking soldier plays the stand only when
    // isForceStop is set.
    isForceStop = _stop;
    if (_stop)
        DoStandAnim();
    else if (ifWalking_)
        PlayRun();
}

void BaseSoldier::StartRun() {
    SKIRMISH_PATCHABLE(BaseSoldier, StartRun);
    if (isForceStop)
        DoStandAnim();
    else
        PlayRun();
    // Set even under a forced stop, so that ApplyForceStop(false) finds it and starts the run.
    ifWalking_ = true;
}

void BaseSoldier::DoStandAnim() {
    if (isForceStop || !ifWalking_)
        if (SoldierAnimMgr* m = baseAnimMgr.get()) m->PlayStand();
}

void BaseSoldier::PlayRun() {
    if (SoldierAnimMgr* m = baseAnimMgr.get()) m->PlayRun();
}

BaseMissle* BaseSoldier::TakeMissle(engine::PerWorld<std::shared_ptr<const engine::Template>>& missleObj,
                                    const std::string& path, engine::Vector3 pos, engine::Quaternion rot) {
    // A reference to the World's slot: the first shot loads the template and later shots reuse it.
    std::shared_ptr<const engine::Template>& t = missleObj.get();
    if (!t) t = engine::Resources::Load<engine::Template>(path);
    engine::SceneObject* o = ObjectPoolManager::createPooled(t, pos, rot);
    return o ? o->GetComponent<BaseMissle>() : nullptr;
}

void BaseSoldier::FireMissle(engine::PerWorld<std::shared_ptr<const engine::Template>>& missleObj,
                             const std::string& path, const std::function<void()>& playShootAnim,
                             const std::string& fireSound) {
    engine::Transform* target = attackTarget_();
    SK_ASSERT(target, "a missile is fired only while a target is held");
    const engine::Vector3 tarPos = target->position();
    const int side = Util::WhereThePos(transform()->position());
    // Shooter and target are out of view on the same side, so the hit is dealt directly, with no
    // missile, aiming or sound. If either is in view, or they are on different sides, a real
    // missile flies.
    if (side != 0 && side == Util::WhereThePos(tarPos)) {
        SimulateBaseMissletHit(tarPos, damageRange, 1, attack_, 0);
        lastAttackTime_ = engine::Time::time();
        return;
    }
    SoldierAnimMgr* m = baseAnimMgr.get();
    if (!m || !m->IsAiming()) {
        playShootAnim();
        return;
    }
    // Returns without touching lastAttackTime_, so the shot is tried again at the next step and
    // not a full interval later.
    if (!isAimOK) return;
    engine::Transform* fire = m->GetFirePosTrans();
    engine::Transform* arm = m->GetArmTrans();
    const engine::Vector3 muzzle = fire ? fire->position() : transform()->position();
    const engine::Vector3 armPos = arm ? arm->position() : transform()->position();
    const engine::Quaternion rot = CalcFireEffectRot(armPos, muzzle);
    if (BaseMissle* missle = TakeMissle(missleObj, path, muzzle, rot)) {
        missle->Init(muzzle, tarPos, direction_, attack_, damageRange, DmgEffCnt, gameObject());
        ExplosionManager::MakeFireSmoke_E(
            muzzle + missle->transform()->right() * static_cast<float>(direction_), rot);
    }
    if (So* so = So::und()) so->PlayClipByID(fireSound, muzzle);
    lastAttackTime_ = engine::Time::time();
}
