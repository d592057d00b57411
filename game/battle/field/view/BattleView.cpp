/*
 * Answers the battle screen's questions by looking up the current managers and teams on each call
 * and returning them as const pointers. Nothing is cached, so callers should ask again rather than
 * keep a pointer, and must handle null.
 */
#include "game/battle/field/view/BattleView.h"

#include "game/battle/field/teams/Teams.h"
#include "game/battle/state/BattlefieldPowerMgr.h"
#include "game/battle/state/FightStatusDataMgr.h"
#include "game/battle/state/FightTimeMgr.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"

namespace {
// The registered instance only: inst() would make a temporary one for a battle that has none.
template <typename T>
const T* Registered() {
    return T::Exist() ? T::inst() : nullptr;
}
}  // namespace

const FightStatusDataMgr* BattleView::Status() {
    return Registered<FightStatusDataMgr>();
}
const FightTimeMgr* BattleView::Clock() {
    // The clock has its own lookup for the registered instance, so it does not go through the
    // template.
    return FightTimeMgr::Registered();
}
const BattlefieldPowerMgr* BattleView::Energy() {
    return Registered<BattlefieldPowerMgr>();
}
const BattlefieldUnitsMgr* BattleView::Registry() {
    return Registered<BattlefieldUnitsMgr>();
}
const TeamA* BattleView::PlayerTeam() {
    return TeamA::Inst();
}
const TeamB* BattleView::EnemyTeam() {
    return TeamB::Inst();
}
