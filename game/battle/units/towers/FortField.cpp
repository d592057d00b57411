#include "game/battle/units/towers/FortField.h"

#include "game/battle/field/teams/BattlefieldFlagMgr.h"
#include "game/battle/field/teams/Teams.h"
#include "game/battle/state/FightStatusDataMgr.h"
#include "game/battle/state/grid/BuildingGridMgr.h"
#include "game/core/layers/LayerMgr.h"

namespace fort_field {

bool IsJustEnterBattlefield() {
    FightStatusDataMgr* status = FightStatusDataMgr::inst();
    return status && status->IsJustEnterBattlefield();
}

bool IsFinished() {
    FightStatusDataMgr* status = FightStatusDataMgr::inst();
    return status && status->IsFinished();
}

// The team sets these when it is made; without one, the layers it would set.
int TeamLayer(bool teamA) {
    if (teamA) return TeamA::Inst() ? TeamA::Inst()->teamLayer : LayerMgr::Inst().Layer_A();
    return TeamB::Inst() ? TeamB::Inst()->teamLayer : LayerMgr::Inst().Layer_B();
}

int TeamEnemyLayerMask(bool teamA) {
    if (teamA) return TeamA::Inst() ? TeamA::enemyLayerMask() : LayerMgr::Inst().LayerMask_B();
    return TeamB::Inst() ? TeamB::enemyLayerMask() : LayerMgr::Inst().LayerMask_A();
}

void AddToBuildingGrid(engine::SceneObject* obj, int direction) {
    if (BuildingOutline* outline = BuildingOutline::FindOutline(obj)) outline->AddToBuildingGrid(direction);
}

void EraseBuilding(engine::SceneObject* obj) {
    if (BuildingOutline* outline = BuildingOutline::FindOutline(obj)) outline->EraseBuilding();
}

void RefreshFlagOnC4Destroy(engine::Vector3 position, bool ifA) {
    if (BattlefieldFlagMgr* flags = BattlefieldFlagMgr::Inst()) flags->RefreshFlagOnC4Destroy(position, ifA);
}

}  // namespace fort_field
