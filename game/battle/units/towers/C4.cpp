#include "game/battle/units/towers/C4.h"

#include "engine/scene/TypeBuilder.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/battle/units/effects/InGameHelper.h"
#include "game/battle/units/towers/TowerGun.h"
#include "game/core/base/MyDebug.h"
#include "game/core/events/Messenger.h"

SK_REGISTER(C4) {}

void C4::Init(int level, int direction, const std::string& initTag) {
    SKIRMISH_PATCHABLE(C4, Init, level, direction, initTag);
    tower_gun::TowerInit(*this, UNIT_CODE, level, direction, initTag);
}

void C4::ResetDirection(int dir) {
    SKIRMISH_PATCHABLE(C4, ResetDirection, dir);
    tower_gun::ResetDirection(*this, dir);
    fort_field::AddToBuildingGrid(gameObject(), __direction);
}

void C4::BuildBody() {
    SKIRMISH_PATCHABLE(C4, BuildBody);
    tower_gun::BuildBody(*this);
}

void C4::Update() {
    SKIRMISH_PATCHABLE(C4, Update);
    tower_gun::TowerUpdate(*this);
}

void C4::Aim() {
    SKIRMISH_PATCHABLE(C4, Aim);
    tower_gun::TowerAim(*this);
}

void C4::Fire() {
    SKIRMISH_PATCHABLE(C4, Fire);
    tower_gun::TowerFire(*this);
}

void C4::RecoverGun() {
    SKIRMISH_PATCHABLE(C4, RecoverGun);
    tower_gun::RecoverGun(*this);
}

void C4::OnRecoverGunComplete() {
    SKIRMISH_PATCHABLE(C4, OnRecoverGunComplete);
    tower_gun::OnRecoverGunComplete(*this);
}

void C4::DoGunIdleAnim() {
    SKIRMISH_PATCHABLE(C4, DoGunIdleAnim);
    tower_gun::DoGunIdleAnim(*this, 30, 15, -15);
}

void C4::BeHit(float _power, BeHitInfo* _beHitInfo) {
    SKIRMISH_PATCHABLE(C4, BeHit, _power, _beHitInfo);
    if (_beHitInfo) {
        if (__transform)
            _beHitInfo->hitPos = __transform->position();
        else
            MyDebug::Debug::LogError("严重错误,迅速联系开发!");
    }
    if (__health <= 0) {
        if (_beHitInfo) _beHitInfo->isKill = false;
        return;
    }
    __health = _power < __health ? __health - _power : 0;
    if (__health <= 0) {
        if (_beHitInfo) _beHitInfo->isKill = true;
        SelfDestroy();
    }
    if (_beHitInfo && !_beHitInfo->IsAttackerIsSuperWeapon())
        Messenger<bool, BeHitInfo*>::Broadcast("SecHitedByArmy", __ifA(), _beHitInfo);
}

void C4::SelfDestroy() {
    SKIRMISH_PATCHABLE(C4, SelfDestroy);
    fort_field::EraseBuilding(gameObject());
    BaseFort::SelfDestroy();
    fort_field::RefreshFlagOnC4Destroy(transform()->position(), __ifA());
    Messenger<bool>::Broadcast("MSG_SecTowerDestroy", __ifA());
}

void C4::MakeDieEffect() {
    SKIRMISH_PATCHABLE(C4, MakeDieEffect);
    BaseFort::MakeDieEffect();
    if (BattlefieldUnitsMgr* mgr = BattlefieldUnitsMgr::inst(); mgr && mgr->FindMainTower(__direction))
        InGameHelper::ShakeCamera(6, 0.1f, {2, 6});
}
