#pragma once
#include <functional>

#include "engine/base/Vector3.h"

class BaseBody;

namespace vehicle_missles {

// The splash of a vehicle's missile: the enemy bodies within range of (x, y) in the query's
// order, at most `capacity` colliders looked at and at most `limit()` bodies damaged (read after
// each body). With its owner alive a body takes the owner's scale for its defence times `attack`
// and the owner's hit record, reset after each; without it the plain attack and no record.
void Blast(engine::Vector3 pos, float range, int layerMask, int capacity, BaseBody* owner, float attack,
           const std::function<int()>& limit);

}  // namespace vehicle_missles
