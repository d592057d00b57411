#include "game/battle/units/soldiers/J2.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/battle/units/soldiers/SoldierAnimMgrs.h"

SK_REGISTER(J2) {
    t.Message("AimOK", &J2::AimOK);
}

void J2::Awake() {
    BaseSoldier::Awake();
    animMgr = GetComponentInChildren<J2AnimMgr>(true);
    baseAnimMgr = animMgr.get();
}

void J2::Init(int level, int direction, const std::string& initTag) {
    SKIRMISH_PATCHABLE(J2, Init, level, direction, initTag);
    InitCommon(UNIT_CODE, level, direction, initTag);
}

void J2::ResetDirection(int dir) {
    SKIRMISH_PATCHABLE(J2, ResetDirection, dir);
    __direction = dir;
    // The rocket soldier's art faces left.
    transform()->localScale(dir == -1 ? ScaleRight : ScaleLeft);
    __attackTarget(nullptr);
    isAimOK = false;
}

void J2::ForceStop(bool _stop) {
    SKIRMISH_PATCHABLE(J2, ForceStop, _stop);
    ApplyForceStop(_stop, true, false);
}

void J2::StartWalk() {
    SKIRMISH_PATCHABLE(J2, StartWalk);
    isAimOK = false;
    StartRun();
}

void J2::DoStandAnim() {
    SKIRMISH_PATCHABLE(J2, DoStandAnim);
    BaseSoldier::DoStandAnim();
}

void J2::AimOK() {
    SKIRMISH_PATCHABLE(J2, AimOK);
    if (__attackTarget()) isAimOK = true;
}

void J2::PlayShootAnim() {
    SKIRMISH_PATCHABLE(J2, PlayShootAnim);
    ChooseAimPosture(_shootState, [this](float a, bool up) {
        if (J2AnimMgr* m = animMgr.get()) m->PlayStandAim(a, up);
    });
}

void J2::Update() {
    AimingSoldierStep(preY, false, true);
}

void J2::Shoot() {
    SKIRMISH_PATCHABLE(J2, Shoot);
    if (!KeepTargetForShot(true)) return;
    const LineOfFire line = TestLineOfFire();
    if (line == LineOfFire::Blocked) return;
    if (line == LineOfFire::Retested) PlayShootAnim();
    FireMissle(
        missleObj, "Prefab/Missle/J2Missle", [this] { PlayShootAnim(); }, UNIT_CODE + "_Fire");
}
