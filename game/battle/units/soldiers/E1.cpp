#include "game/battle/units/soldiers/E1.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/battle/units/soldiers/SoldierAnimMgrs.h"

SK_REGISTER(E1) {
    t.Message("AimOK", &E1::AimOK).Message("IdleAnimOver", &E1::IdleAnimOver);
}

void E1::Awake() {
    BaseSoldier::Awake();
    animMgr = GetComponentInChildren<E1AnimMgr>(true);
    baseAnimMgr = animMgr.get();
}

void E1::Start() {
    if (E1AnimMgr* m = animMgr.get()) m->Init();
}

void E1::Init(int level, int direction, const std::string& initTag) {
    SKIRMISH_PATCHABLE(E1, Init, level, direction, initTag);
    InitCommon(UNIT_CODE, level, direction, initTag);
}

void E1::ResetDirection(int dir) {
    SKIRMISH_PATCHABLE(E1, ResetDirection, dir);
    __direction = dir;
    transform()->localScale(dir == 1 ? ScaleRight : ScaleLeft);
    isAimOK = false;
    __attackTarget(nullptr);
}

void E1::ForceStop(bool _stop) {
    SKIRMISH_PATCHABLE(E1, ForceStop, _stop);
    ApplyForceStop(_stop, true, false);
}

void E1::StartWalk() {
    SKIRMISH_PATCHABLE(E1, StartWalk);
    isAimOK = false;
    StartRun();
}

void E1::DoStandAnim() {
    SKIRMISH_PATCHABLE(E1, DoStandAnim);
    BaseSoldier::DoStandAnim();
}

void E1::IdleAnimOver() {
    SKIRMISH_PATCHABLE(E1, IdleAnimOver);
    if (!__attackTarget()) DoStandAnim();
}

void E1::AimOK() {
    SKIRMISH_PATCHABLE(E1, AimOK);
    if (__attackTarget()) isAimOK = true;
}

void E1::PlayShootAnim() {
    SKIRMISH_PATCHABLE(E1, PlayShootAnim);
    ChooseAimPosture(_shootState, [this](float a, bool up) {
        if (E1AnimMgr* m = animMgr.get()) m->PlayAnimStandAim(a, up);
    });
}

void E1::Update() {
    AimingSoldierStep(preY, true, false);
}

void E1::Shoot() {
    SKIRMISH_PATCHABLE(E1, Shoot);
    if (!KeepTargetForShot(false)) return;
    const LineOfFire line = TestLineOfFire();
    if (line == LineOfFire::Blocked) return;
    if (line == LineOfFire::Retested) PlayShootAnim();
    FireRifle([this] { PlayShootAnim(); }, UNIT_CODE + "_Fire", false);
}
