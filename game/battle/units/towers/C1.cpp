#include "game/battle/units/towers/C1.h"

#include "engine/scene/TypeBuilder.h"
#include "game/battle/units/towers/TowerGun.h"

SK_REGISTER(C1) {}

void C1::Init(int level, int direction, const std::string& initTag) {
    SKIRMISH_PATCHABLE(C1, Init, level, direction, initTag);
    tower_gun::TowerInit(*this, UNIT_CODE, level, direction, initTag);
}

void C1::ResetDirection(int dir) {
    SKIRMISH_PATCHABLE(C1, ResetDirection, dir);
    tower_gun::ResetDirection(*this, dir);
}

void C1::BuildBody() {
    SKIRMISH_PATCHABLE(C1, BuildBody);
    tower_gun::BuildBody(*this);
}

void C1::Update() {
    SKIRMISH_PATCHABLE(C1, Update);
    tower_gun::TowerUpdate(*this);
}

void C1::Aim() {
    SKIRMISH_PATCHABLE(C1, Aim);
    tower_gun::TowerAim(*this);
}

void C1::Fire() {
    SKIRMISH_PATCHABLE(C1, Fire);
    tower_gun::TowerFire(*this);
}

void C1::RecoverGun() {
    SKIRMISH_PATCHABLE(C1, RecoverGun);
    tower_gun::RecoverGun(*this);
}

void C1::OnRecoverGunComplete() {
    SKIRMISH_PATCHABLE(C1, OnRecoverGunComplete);
    tower_gun::OnRecoverGunComplete(*this);
}

void C1::DoGunIdleAnim() {
    SKIRMISH_PATCHABLE(C1, DoGunIdleAnim);
    tower_gun::DoGunIdleAnim(*this, 30, 15, -15);
}

void C1::BeHit(float _power, BeHitInfo* _beHitInfo) {
    SKIRMISH_PATCHABLE(C1, BeHit, _power, _beHitInfo);
    if (__health <= 0) {
        if (_beHitInfo) _beHitInfo->isKill = false;
        return;
    }
    __health = _power < __health ? __health - _power : 0;
    if (__health > 0) return;
    if (_beHitInfo) {
        _beHitInfo->isKill = true;
        _beHitInfo->hitPos = transform()->position();
    }
    DestroyEvent();
    SelfDestroy();
}
