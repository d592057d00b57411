/*
 * Takes hits for a side's secondary tower and carries out its fall. BeHit lowers health to no less
 * than zero and calls SelfDestroy on the killing hit. SelfDestroy gives up the grid cells, runs
 * the common fall, then refreshes the flags and broadcasts the loss, in that order.
 */
#include "game/battle/units/towers/C4.h"

#include "engine/scene/TypeBuilder.h"
#include "game/battle/port/BattleEvents.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/battle/units/effects/InGameHelper.h"
#include "game/core/base/MyDebug.h"
#include "game/core/events/Messenger.h"

SK_REGISTER(C4) {}

template class GunTower<C4>;

void C4::BeHit(float _power, BeHitInfo* _beHitInfo) {
    SKIRMISH_PATCHABLE(C4, BeHit, _power, _beHitInfo);
    if (_beHitInfo) {
        if (transform_)
            _beHitInfo->hitPos = transform_->position();
        else
            MyDebug::Debug::LogError("严重错误,迅速联系开发!");
    }
    // A tower already fallen reports no kill, so late hits cannot run SelfDestroy or broadcast a
    // second time; the hit position above is still filled in.
    if (health_ <= 0) {
        if (_beHitInfo) _beHitInfo->isKill = false;
        return;
    }
    health_ = _power < health_ ? health_ - _power : 0;
    if (health_ <= 0) {
        if (_beHitInfo) _beHitInfo->isKill = true;
        SelfDestroy();
    }
    if (_beHitInfo && !_beHitInfo->IsAttackerIsSuperWeapon())
        Messenger<bool, BeHitInfo*>::Broadcast(BattleEvents::SecHitedByArmy, ifA_(), _beHitInfo);
}

void C4::SelfDestroy() {
    SKIRMISH_PATCHABLE(C4, SelfDestroy);
    fort_field::EraseBuilding(gameObject());
    BaseFort::SelfDestroy();
    fort_field::RefreshFlagOnC4Destroy(transform()->position(), ifA_());
    Messenger<bool>::Broadcast(BattleEvents::SecTowerDestroy, ifA_());
}

void C4::MakeDieEffect() {
    SKIRMISH_PATCHABLE(C4, MakeDieEffect);
    BaseFort::MakeDieEffect();
    if (BattlefieldUnitsMgr* mgr = BattlefieldUnitsMgr::inst(); mgr && mgr->FindMainTower(direction_))
        InGameHelper::ShakeCamera(6, 0.1f, {2, 6});
}
