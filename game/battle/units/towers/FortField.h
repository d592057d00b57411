#pragma once
#include "engine/base/Vector3.h"
#include "game/core/base/Hook.h"

namespace engine {
class SceneObject;
}

// What the forts ask of the battlefield services: the battle's phase, the teams' layers, the
// building grid and the frontier flags. Each answer holds when the service is absent too; the
// teams and flags, which live above the units, answer through hooks.
namespace fort_field {

// Less than a second of fight time: towers placed at battle start stay silent.
bool IsJustEnterBattlefield();
bool IsFinished();
// The side's team layer and the mask of what it fights.
int TeamLayer(bool teamA);
int TeamEnemyLayerMask(bool teamA);
// Marks or frees the cells of the outline on the object or its nearest ancestor, when it has one.
void AddToBuildingGrid(engine::SceneObject* obj, int direction);
void EraseBuilding(engine::SceneObject* obj);
void RefreshFlagOnC4Destroy(engine::Vector3 position, bool ifA);

// What the field's teams and flags answer (FieldReaders::Install).
extern Hook<int(bool)> teamLayer;
extern Hook<int(bool)> teamEnemyLayerMask;
extern Hook<void(engine::Vector3, bool)> refreshFlagOnC4Destroy;

}  // namespace fort_field
