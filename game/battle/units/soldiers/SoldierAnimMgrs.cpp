/*
 * Turns aim angles into animation names and carries animation events to the soldiers. A standing
 * aim goes through PlayStandAimOf, which asks the manager for an index and plays the matching
 * clip. Events go the other way: the end of an idle is sent to the parent object, while E3's fire
 * frame runs a stored callback. E3's manager also controls playback speed, which its soldier uses
 * to hold a pose.
 */
#include "game/battle/units/soldiers/SoldierAnimMgrs.h"

#include <string>

#include "engine/render/Animator.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

SK_REGISTER(InfantryAnimMgr) {
    t.Message("IdleAnimOver", &InfantryAnimMgr::IdleAnimOver);
}
SK_REGISTER(J1AnimMgr) {}
SK_REGISTER(E1AnimMgr) {}
SK_REGISTER(E2AnimMgr) {}
SK_REGISTER(J2AnimMgr) {}
SK_REGISTER(E3AnimMgr) {
    t.Message("FireFrameEvent", &E3AnimMgr::FireFrameEvent);
}

namespace {
// Shared by E2 and J2.
int RocketAimIdx(float a, bool faceUp) {
    // Bounds are exclusive, so the steeper test must come first: 12 degrees up gives 5, while
    // exactly 10 gives 4.
    if (faceUp) {
        if (a > 20) return 6;
        if (a > 10) return 5;
        if (a > 5) return 4;
        return 3;
    }
    // Downward there are just two poses: 16 degrees gives 2, and 15 or less gives the level pose
    // 3.
    return a > 15 ? 2 : 3;
}

void PlayStandAimOf(SoldierAnimMgr& m, float a, bool faceUp) {
    // The index becomes the clip's suffix, so 5 plays "StandAim_5"; each index a table returns
    // needs a clip of that name.
    m.PlayAnim("StandAim_" + std::to_string(m.AimAngleToAimAnimSubIdx(a, faceUp)));
}
}  // namespace

void InfantryAnimMgr::IdleAnimOver() {
    // The manager sits on a child found by the soldier's Awake, so the message goes one level up;
    // without a parent it is dropped.
    if (engine::Transform* up = transform()->parent()) up->gameObject()->SendMessage("IdleAnimOver");
}

void J1AnimMgr::Init() {
    SKIRMISH_PATCHABLE(J1AnimMgr, Init);
}

void J1AnimMgr::PlayStandAim(float aimAngleAbs, bool faceUp) {
    SKIRMISH_PATCHABLE(J1AnimMgr, PlayStandAim, aimAngleAbs, faceUp);
    PlayStandAimOf(*this, aimAngleAbs, faceUp);
}

int E1AnimMgr::AimAngleToAimAnimSubIdx(float a, bool faceUp) {
    SKIRMISH_PATCHABLE(E1AnimMgr, AimAngleToAimAnimSubIdx, a, faceUp);
    // Only the downward half differs from the shared table: 16 degrees gives 1, 15 gives 2, and 10
    // or less gives 3.
    if (faceUp) return SoldierAnimMgr::AimAngleToAimAnimSubIdx(a, faceUp);
    if (a > 15) return 1;
    if (a > 10) return 2;
    return 3;
}

void E1AnimMgr::Init() {
    SKIRMISH_PATCHABLE(E1AnimMgr, Init);
}

void E1AnimMgr::PlayAnimStandAim(float aimAngleAbs, bool faceUp) {
    SKIRMISH_PATCHABLE(E1AnimMgr, PlayAnimStandAim, aimAngleAbs, faceUp);
    PlayStandAimOf(*this, aimAngleAbs, faceUp);
}

int E2AnimMgr::AimAngleToAimAnimSubIdx(float a, bool faceUp) {
    SKIRMISH_PATCHABLE(E2AnimMgr, AimAngleToAimAnimSubIdx, a, faceUp);
    return RocketAimIdx(a, faceUp);
}

void E2AnimMgr::Init() {
    SKIRMISH_PATCHABLE(E2AnimMgr, Init);
}

void E2AnimMgr::PlayAnimStandAim(float aimAngleAbs, bool faceUp) {
    SKIRMISH_PATCHABLE(E2AnimMgr, PlayAnimStandAim, aimAngleAbs, faceUp);
    PlayStandAimOf(*this, aimAngleAbs, faceUp);
}

int J2AnimMgr::AimAngleToAimAnimSubIdx(float a, bool faceUp) {
    SKIRMISH_PATCHABLE(J2AnimMgr, AimAngleToAimAnimSubIdx, a, faceUp);
    return RocketAimIdx(a, faceUp);
}

void J2AnimMgr::Init() {
    SKIRMISH_PATCHABLE(J2AnimMgr, Init);
}

void J2AnimMgr::PlayStandAim(float aimAngleAbs, bool faceUp) {
    SKIRMISH_PATCHABLE(J2AnimMgr, PlayStandAim, aimAngleAbs, faceUp);
    PlayStandAimOf(*this, aimAngleAbs, faceUp);
}

void E3AnimMgr::PlayAnim(const std::string& animName) {
    SKIRMISH_PATCHABLE(E3AnimMgr, PlayAnim, animName);
    // Fire leaves the speed at 0; without this reset the next animation would stay frozen.
    SetPlaySpeed(1);
    SoldierAnimMgr::PlayAnim(animName);
}

void E3AnimMgr::Init(std::function<void()> callback) {
    // Replaces any earlier callback. It captures the soldier by pointer, so it must not be run
    // after the soldier is gone.
    onFireFrameEvent = std::move(callback);
}

void E3AnimMgr::SetPlaySpeed(float speed) {
    SKIRMISH_PATCHABLE(E3AnimMgr, SetPlaySpeed, speed);
    if (engine::Animator* a = mAnimator.get()) a->speed(speed);
}

void E3AnimMgr::FireFrameEvent() {
    SKIRMISH_PATCHABLE(E3AnimMgr, FireFrameEvent);
    // Calling an empty std::function throws, so an event that comes before Init is ignored.
    if (onFireFrameEvent) onFireFrameEvent();
}
