#include "game/battle/units/soldiers/E2.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/battle/units/soldiers/SoldierAnimMgrs.h"

SK_REGISTER(E2) {
    t.Message("AimOK", &E2::AimOK).Message("IdleAnimOver", &E2::IdleAnimOver);
}

void E2::Awake() {
    BaseSoldier::Awake();
    animMgr = GetComponentInChildren<E2AnimMgr>(true);
    baseAnimMgr = animMgr.get();
}

void E2::Start() {
    if (E2AnimMgr* m = animMgr.get()) m->Init();
}

void E2::Init(int level, int direction, const std::string& initTag) {
    SKIRMISH_PATCHABLE(E2, Init, level, direction, initTag);
    InitCommon(UNIT_CODE, level, direction, initTag);
}

void E2::ResetDirection(int dir) {
    SKIRMISH_PATCHABLE(E2, ResetDirection, dir);
    __direction = dir;
    transform()->localScale(dir == 1 ? ScaleRight : ScaleLeft);
    isAimOK = false;
    __attackTarget(nullptr);
}

void E2::ForceStop(bool _stop) {
    SKIRMISH_PATCHABLE(E2, ForceStop, _stop);
    ApplyForceStop(_stop, true, false);
}

void E2::StartWalk() {
    SKIRMISH_PATCHABLE(E2, StartWalk);
    isAimOK = false;
    StartRun();
}

void E2::DoStandAnim() {
    SKIRMISH_PATCHABLE(E2, DoStandAnim);
    BaseSoldier::DoStandAnim();
}

void E2::IdleAnimOver() {
    SKIRMISH_PATCHABLE(E2, IdleAnimOver);
    if (!__attackTarget()) DoStandAnim();
}

void E2::AimOK() {
    SKIRMISH_PATCHABLE(E2, AimOK);
    if (__attackTarget()) isAimOK = true;
}

void E2::PlayShootAnim() {
    SKIRMISH_PATCHABLE(E2, PlayShootAnim);
    ChooseAimPosture(_shootState, [this](float a, bool up) {
        if (E2AnimMgr* m = animMgr.get()) m->PlayAnimStandAim(a, up);
    });
}

void E2::Update() {
    AimingSoldierStep(preY, true, false);
}

void E2::Shoot() {
    SKIRMISH_PATCHABLE(E2, Shoot);
    if (!KeepTargetForShot(true)) return;
    const LineOfFire line = TestLineOfFire();
    if (line == LineOfFire::Blocked) return;
    if (line == LineOfFire::Retested) PlayShootAnim();
    FireMissle(
        missleObj, "Prefab/Missle/E2Missle", [this] { PlayShootAnim(); }, UNIT_CODE + "_Fire");
}
