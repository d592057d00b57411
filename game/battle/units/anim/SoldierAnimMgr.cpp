/*
 * Plays a soldier's animations by state name and finds points on its rig. Every play goes through
 * PlayAnim, which also keeps the flag that IsAiming returns.
 */
#include "game/battle/units/anim/SoldierAnimMgr.h"

#include "engine/render/Animator.h"
#include "engine/resources/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scenescript/SceneScript.h"

SK_REGISTER(SoldierAnimMgr) {
    t.Field("mAnimator", &SoldierAnimMgr::mAnimator);
}

namespace {
// Searches below the animator on first use and keeps the result. A miss is not kept, so the next
// call searches again; null means not found.
engine::Transform* RigPoint(engine::Ref<engine::Transform>& cached, engine::Animator* animator,
                            std::string_view name) {
    if (!cached && animator) cached = animator->transform()->Find(name);
    return cached.get();
}
}  // namespace

void SoldierAnimMgr::PlayStand() {
    SKIRMISH_PATCHABLE(SoldierAnimMgr, PlayStand);
    PlayAnim("Stand");
}

void SoldierAnimMgr::PlayAnim(const std::string& animName) {
    SKIRMISH_PATCHABLE(SoldierAnimMgr, PlayAnim, animName);
    if (engine::Animator* a = mAnimator.get()) a->Play(animName);
    // Taken from the name alone, even without an animator: "SitAim" sets it, "Run" clears it.
    isAiming = animName.find("Aim") != std::string::npos;
}

// The indices run from 1, steepest down, through 3, level, to 6, steepest up. 20 degrees gives 5
// up and 1 down; limits are exclusive, so exactly 15 up gives 4.
int SoldierAnimMgr::AimAngleToAimAnimSubIdx(float aimAngleAbs, bool faceUp) {
    SKIRMISH_PATCHABLE(SoldierAnimMgr, AimAngleToAimAnimSubIdx, aimAngleAbs, faceUp);
    if (faceUp) {
        if (aimAngleAbs > 30) return 6;
        if (aimAngleAbs > 15) return 5;
        if (aimAngleAbs > 5) return 4;
        return 3;
    }
    if (aimAngleAbs > 15) return 1;
    if (aimAngleAbs > 5) return 2;
    return 3;
}

void SoldierAnimMgr::PlayRun() {
    SKIRMISH_PATCHABLE(SoldierAnimMgr, PlayRun);
    PlayAnim("Run");
}

void SoldierAnimMgr::PlaySitAim() {
    SKIRMISH_PATCHABLE(SoldierAnimMgr, PlaySitAim);
    PlayAnim("SitAim");
}

bool SoldierAnimMgr::IsAiming() {
    SKIRMISH_PATCHABLE(SoldierAnimMgr, IsAiming);
    return isAiming;
}

engine::Transform* SoldierAnimMgr::GetFirePosTrans() {
    SKIRMISH_PATCHABLE(SoldierAnimMgr, GetFirePosTrans);
    return RigPoint(firePosTrans, mAnimator.get(), "firePos");
}

engine::Transform* SoldierAnimMgr::GetArmTrans() {
    SKIRMISH_PATCHABLE(SoldierAnimMgr, GetArmTrans);
    return RigPoint(armPosTrans, mAnimator.get(), "armPos");
}
