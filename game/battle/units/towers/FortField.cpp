#include "game/battle/units/towers/FortField.h"

#include "game/battle/state/FightStatusDataMgr.h"
#include "game/battle/state/grid/BuildingGridMgr.h"
#include "game/core/layers/LayerMgr.h"

namespace fort_field {

// The teams and the flags live in the field above the units; until their readers are installed, a
// side has the layers its team would set and no flag moves.
Hook<int(bool)> teamLayer{"fort_field.TeamLayer", [](bool teamA) {
                              return teamA ? LayerMgr::Inst().Layer_A() : LayerMgr::Inst().Layer_B();
                          }};
Hook<int(bool)> teamEnemyLayerMask{
    "fort_field.TeamEnemyLayerMask",
    [](bool teamA) { return teamA ? LayerMgr::Inst().LayerMask_B() : LayerMgr::Inst().LayerMask_A(); }};
Hook<void(engine::Vector3, bool)> refreshFlagOnC4Destroy{"fort_field.RefreshFlagOnC4Destroy"};

bool IsJustEnterBattlefield() {
    FightStatusDataMgr* status = FightStatusDataMgr::inst();
    return status && status->IsJustEnterBattlefield();
}

bool IsFinished() {
    FightStatusDataMgr* status = FightStatusDataMgr::inst();
    return status && status->IsFinished();
}

int TeamLayer(bool teamA) {
    return teamLayer(teamA);
}

int TeamEnemyLayerMask(bool teamA) {
    return teamEnemyLayerMask(teamA);
}

void AddToBuildingGrid(engine::SceneObject* obj, int direction) {
    if (BuildingOutline* outline = BuildingOutline::FindOutline(obj)) outline->AddToBuildingGrid(direction);
}

void EraseBuilding(engine::SceneObject* obj) {
    if (BuildingOutline* outline = BuildingOutline::FindOutline(obj)) outline->EraseBuilding();
}

void RefreshFlagOnC4Destroy(engine::Vector3 position, bool ifA) {
    refreshFlagOnC4Destroy(position, ifA);
}

}  // namespace fort_field
