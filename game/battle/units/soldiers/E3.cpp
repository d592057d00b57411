/*
 * Runs a soldier that halts, loads and then launches from an animation event. Update picks or
 * drops the target and, once the attack interval has passed, calls FillIn, which plays the loading
 * animation. That animation's fire frame comes back through the callback set in Start and ends in
 * Fire, so the shot's timing belongs to the animation, not to Update. Fire freezes the pose, and
 * the next SwitchToAnim sets it moving again. ifWalking_, attackTarget_ and lastAttackTime_ carry
 * the state between these steps.
 */
#include "game/battle/units/soldiers/E3.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/time/Time.h"
#include "game/battle/units/effects/ExplosionManager.h"
#include "game/battle/units/soldiers/SoldierAnimMgrs.h"
#include "game/battle/units/weapons/BaseMissle.h"
#include "game/core/sound/So.h"
#include "game/core/util/Util.h"

SK_REGISTER(E3) {
    // StopWalk is overloaded; the cast picks the version without arguments, which the delayed
    // Invoke("StopWalk") names.
    t.Message("StopWalk", static_cast<void (E3::*)()>(&E3::StopWalk))
        .Message("IdleAnimOver", &E3::IdleAnimOver);
}

void E3::Awake() {
    BaseSoldier::Awake();
    animMgr = GetComponentInChildren<E3AnimMgr>(true);
    baseAnimMgr = animMgr.get();
}

void E3::Start() {
    // Until this has run, a fire frame has no callback and launches nothing.
    if (E3AnimMgr* m = animMgr.get()) m->Init([this] { OnFireFrameEvent(); });
}

void E3::Init(int level, int direction, const std::string& initTag) {
    SKIRMISH_PATCHABLE(E3, Init, level, direction, initTag);
    InitCommon(UNIT_CODE, level, direction, initTag);
}

void E3::ResetDirection(int dir) {
    SKIRMISH_PATCHABLE(E3, ResetDirection, dir);
    direction_ = dir;
    transform()->localScale(dir == 1 ? ScaleRight : ScaleLeft);
    // After a turn the held target may lie behind, so the search starts afresh.
    attackTarget_(nullptr);
}

void E3::ForceStop(bool _stop) {
    SKIRMISH_PATCHABLE(E3, ForceStop, _stop);
    ApplyForceStop(_stop, false, true);
}

void E3::StartWalk() {
    SKIRMISH_PATCHABLE(E3, StartWalk);
    StartRun();
}

void E3::StopWalk() {
    SKIRMISH_PATCHABLE(E3, StopWalk);
    StopMomentum();
    DoStandAnim();
    ifWalking_ = false;
}

// Momentum ends at once, but with a nonzero stopTime the rest waits for the Invoke. Until then
// ifWalking_ stays true, so Update may still move the soldier.
void E3::StopWalk(float stopTime) {
    SKIRMISH_PATCHABLE(E3, StopWalk, stopTime);
    StopMomentum();
    if (stopTime != 0) {
        Invoke("StopWalk", stopTime);
        return;
    }
    DoStandAnim();
    ifWalking_ = false;
}

void E3::DoStandAnim() {
    SKIRMISH_PATCHABLE(E3, DoStandAnim);
    // A walking soldier keeps its current animation unless it is force-stopped.
    if (isForceStop || !ifWalking_) SwitchToAnim("Stand");
}

void E3::PlayRun() {
    SwitchToAnim("Run");
}

void E3::IdleAnimOver() {
    SKIRMISH_PATCHABLE(E3, IdleAnimOver);
    if (!attackTarget_()) DoStandAnim();
}

void E3::SwitchToAnim(const std::string& animName) {
    SKIRMISH_PATCHABLE(E3, SwitchToAnim, animName);
    if (E3AnimMgr* m = animMgr.get()) m->PlayAnim(animName);
}

// Has a side effect: a target that fails the test is also cleared, so callers must read
// attackTarget_ only after a true result.
bool E3::IsTargetValid() {
    SKIRMISH_PATCHABLE(E3, IsTargetValid);
    if (IsTargetNullOrDestroyed()) return false;
    engine::Transform* target = attackTarget_();
    const engine::Vector3 own = transform()->position();
    const engine::Vector3 tar = target->position();
    // The product is negative only for a target behind: with direction -1, own x 10 and target x 4
    // it is (-6) * (-1) = 6, so ahead. Equal x passes too.
    if ((tar.x - own.x) * static_cast<float>(direction_) >= 0 && target->gameObject()->activeInHierarchy() &&
        Util::IsInAttackRange(own, tar, attackRangeMax) &&
        target->gameObject()->layer() != gameObject()->layer())
        return true;
    attackTarget_(nullptr);
    return false;
}

void E3::FillIn() {
    SKIRMISH_PATCHABLE(E3, FillIn);
    if (!IsTargetValid()) return;
    // Kept so that Fire still has a point to aim at if the target is lost during loading.
    tarPosWhenFillIn = attackTarget_()->position();
    // The interval counts from the start of loading, not from the launch; a refused FillIn leaves
    // it unspent.
    lastAttackTime_ = engine::Time::time();
    SwitchToAnim("Fillin");
}

void E3::OnFireFrameEvent() {
    SKIRMISH_PATCHABLE(E3, OnFireFrameEvent);
    // Walking may have resumed while the loading animation was still playing; its fire frame is
    // then ignored.
    if (!ifWalking_) Fire();
}

void E3::Fire() {
    SKIRMISH_PATCHABLE(E3, Fire);
    // Holds the firing pose until E3AnimMgr::PlayAnim sets the speed back to 1.
    if (E3AnimMgr* m = animMgr.get()) m->SetPlaySpeed(0);
    engine::Vector3 aim = tarPosWhenFillIn;
    if (IsTargetValid()) aim = attackTarget_()->position();
    const engine::Vector3 own = transform()->position();
    const int side = Util::WhereThePos(own);
    // Only when shooter and aim point share the same nonzero side is the missile skipped and the
    // hit simulated; the sound below plays in both cases.
    if (side != 0 && side == Util::WhereThePos(aim)) {
        SimulateBaseMissletHit(aim, damageRange, 1, attack_, 0);
    } else {
        SoldierAnimMgr* m = baseAnimMgr.get();
        engine::Transform* fire = m ? m->GetFirePosTrans() : nullptr;
        engine::Transform* arm = m ? m->GetArmTrans() : nullptr;
        // Without an animator or its marker transforms, the soldier's own position stands in.
        const engine::Vector3 muzzle = fire ? fire->position() : own;
        const engine::Vector3 armPos = arm ? arm->position() : own;
        // The sign of the direction mirrors the launch: 60 degrees for 1, -60 for -1.
        const engine::Quaternion rot =
            engine::Quaternion::Euler(0, 0, static_cast<float>(direction_) * LaunchAngle);
        if (BaseMissle* missle = TakeMissle(missleObj, "Prefab/Missle/E3Missle", muzzle, rot))
            missle->Init(muzzle, aim, direction_, attack_, damageRange, DmgEffCnt, gameObject());
        ExplosionManager::MakeFireSmoke_E(muzzle, CalcFireEffectRot(armPos, muzzle));
    }
    if (So* so = So::und()) so->PlayClipByID(UNIT_CODE + "_Fire", own);
}

void E3::Update() {
    if (isDeploying_) return;
    TryVarifyTarget();
    const float now = engine::Time::time();
    if (!IsTargetNullOrDestroyed() && now - lastAttackTime_ > attackInterval_) {
        // Range is tested here only after the interval has passed; a target out of range is then
        // dropped and the code below looks for another.
        if (Util::IsInAttackRange(transform()->position(), attackTarget_()->position(), attackRangeMax)) {
            if (ifWalking_) StopWalk();
            FillIn();
            return;
        }
        attackTarget_(nullptr);
    }
    if (IsTargetNullOrDestroyed() && !ifWalking_) {
        attackTarget_(SearchTarget());
        // The soldier stays standing with its new target; a later Update loads once the interval
        // allows.
        if (attackTarget_()) return;
        StartWalk();
    }
    if (IsTargetNullOrDestroyed()) {
        // A dead target is let go so that the search may run.
        if (attackTarget_()) attackTarget_(nullptr);
        // attackTarget_ was just cleared, so a target seen here was set by
        // CanSearchTargetThisFrame during this call.
        if (CanSearchTargetThisFrame() && attackTarget_() && ifWalking_) {
            StopWalk();
            // Backdates the last attack so that loading need not wait: with now 10 and interval 3
            // the stamp is 6, and 10 - 6 = 4 exceeds 3.
            lastAttackTime_ = now - attackInterval_ - 1;
        }
    }
    if (ifWalking_ && !isForceStop) {
        transform()->Translate(
            {static_cast<float>(direction_) * moveSpeed * engine::Time::deltaTime(), 0, 0});
        AddDownForce();
    }
}
