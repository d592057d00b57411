#include "game/battle/units/soldiers/J1.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/battle/units/soldiers/SoldierAnimMgrs.h"

SK_REGISTER(J1) {
    t.Message("AimOK", &J1::AimOK);
}

void J1::Awake() {
    BaseSoldier::Awake();
    animMgr = GetComponentInChildren<J1AnimMgr>(true);
    baseAnimMgr = animMgr.get();
}

void J1::Init(int level, int direction, const std::string& initTag) {
    SKIRMISH_PATCHABLE(J1, Init, level, direction, initTag);
    InitCommon(UNIT_CODE, level, direction, initTag);
}

void J1::ResetDirection(int dir) {
    SKIRMISH_PATCHABLE(J1, ResetDirection, dir);
    __direction = dir;
    // The rifleman's art faces left.
    transform()->localScale(dir == -1 ? ScaleRight : ScaleLeft);
    __attackTarget(nullptr);
    isAimOK = false;
}

void J1::ForceStop(bool _stop) {
    SKIRMISH_PATCHABLE(J1, ForceStop, _stop);
    ApplyForceStop(_stop, true, false);
}

void J1::StartWalk() {
    SKIRMISH_PATCHABLE(J1, StartWalk);
    isAimOK = false;
    StartRun();
}

void J1::DoStandAnim() {
    SKIRMISH_PATCHABLE(J1, DoStandAnim);
    BaseSoldier::DoStandAnim();
}

void J1::AimOK() {
    SKIRMISH_PATCHABLE(J1, AimOK);
    if (__attackTarget()) isAimOK = true;
}

void J1::PlayShootAnim() {
    SKIRMISH_PATCHABLE(J1, PlayShootAnim);
    ChooseAimPosture(_shootState, [this](float a, bool up) {
        if (J1AnimMgr* m = animMgr.get()) m->PlayStandAim(a, up);
    });
}

void J1::Update() {
    AimingSoldierStep(preY, false, false);
}

void J1::Shoot() {
    SKIRMISH_PATCHABLE(J1, Shoot);
    if (!KeepTargetForShot(true)) return;
    const LineOfFire line = TestLineOfFire();
    if (line == LineOfFire::Blocked) return;
    if (line == LineOfFire::Retested) PlayShootAnim();
    FireRifle([this] { PlayShootAnim(); }, UNIT_CODE + "_Fire", true);
}
