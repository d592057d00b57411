/*
 * Finds the colliders within a blast's circle and turns layer numbers into mask bits.
 */
#include "game/battle/units/weapons/MissleSplash.h"

#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"

namespace missle_detail {

std::vector<engine::Ref<engine::Collider2D>> Overlap(engine::Vector3 centre, float radius, int layerMask,
                                                     int capacity) {
    std::vector<engine::Ref<engine::Collider2D>> out;
    if (capacity <= 0) return out;
    // The length of this buffer limits the query; only its first n slots are filled.
    std::vector<engine::Collider2D*> found(static_cast<size_t>(capacity));
    const int n = engine::Physics2D::OverlapCircle({centre.x, centre.y}, radius, found, layerMask);
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out.emplace_back(found[static_cast<size_t>(i)]);
    return out;
}

// Layer 3 gives 8, and so does 35, because only the low five bits count.
int LayerBit(int layer) {
    return static_cast<int>(1u << (static_cast<unsigned>(layer) & 31u));
}

}  // namespace missle_detail
