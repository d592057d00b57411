#pragma once
#include <vector>

#include "engine/base/Vector3.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider2D;
}

namespace missle_detail {

// The enemy colliders of one explosion, at most `capacity`, in the query's order (nearest first).
// Held as handles: a hit that destroys a unit must leave the colliders after it readable.
std::vector<engine::Ref<engine::Collider2D>> Overlap(engine::Vector3 centre, float radius, int layerMask,
                                                     int capacity);

// The bit of a layer number, as the masks hold it.
int LayerBit(int layer);

}  // namespace missle_detail
