/*
 * Builds the record an attacker reuses between hits and clears the target's answers in it.
 */
#include "game/battle/units/common/BeHitInfo.h"

#include "game/data/tables/units/UnitInfoMgr.h"

// An empty code skips the table lookup and leaves the flag false.
BeHitInfo::BeHitInfo(engine::SceneObject* attacker, const std::string& attackerCode)
    : isAttackerIsSuperWeapon(!attackerCode.empty() &&
                              UnitInfoMgr::GetUnitItemType(attackerCode) == ITEM_TYPE::Super),
      attacker_(attacker),
      attackerUnitCode_(attackerCode) {}

void BeHitInfo::ResetInfo() {
    SKIRMISH_PATCHABLE(BeHitInfo, ResetInfo);
    isKill = false;
    hitPos = {};
}
