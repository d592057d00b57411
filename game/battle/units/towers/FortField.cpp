#include "game/battle/units/towers/FortField.h"

#include "game/core/layers/LayerMgr.h"

namespace fort_field {

bool IsJustEnterBattlefield() {
    return false;
}

bool IsFinished() {
    return false;
}

int TeamLayer(bool teamA) {
    return teamA ? LayerMgr::Inst().Layer_A() : LayerMgr::Inst().Layer_B();
}

int TeamEnemyLayerMask(bool teamA) {
    return teamA ? LayerMgr::Inst().LayerMask_B() : LayerMgr::Inst().LayerMask_A();
}

void AddToBuildingGrid(engine::SceneObject*, int) {}

void EraseBuilding(engine::SceneObject*) {}

void RefreshFlagOnC4Destroy(engine::Vector3, bool) {}

}  // namespace fort_field

namespace fort_weapons {

void LaunchC0Missle(engine::SceneObject*, int, engine::Vector3, BaseBody*, engine::Transform*) {}

void SparkShortBurst(BaseBody*, engine::Vector3, engine::Vector3, engine::Quaternion, int, float) {}

}  // namespace fort_weapons
