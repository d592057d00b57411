/*
 * Clamps health at zero and answers a killing hit in a fixed order: kill flag and position first,
 * DestroyEvent next, SelfDestroy last; later hits report no kill.
 */
#include "game/battle/units/towers/C1.h"

#include "engine/scene/TypeBuilder.h"

SK_REGISTER(C1) {}

template class GunTower<C1>;

void C1::BeHit(float _power, BeHitInfo* _beHitInfo) {
    SKIRMISH_PATCHABLE(C1, BeHit, _power, _beHitInfo);
    if (health_ <= 0) {
        if (_beHitInfo) _beHitInfo->isKill = false;
        return;
    }
    health_ = _power < health_ ? health_ - _power : 0;
    if (health_ > 0) return;
    if (_beHitInfo) {
        _beHitInfo->isKill = true;
        _beHitInfo->hitPos = transform()->position();
    }
    DestroyEvent();
    SelfDestroy();
}
