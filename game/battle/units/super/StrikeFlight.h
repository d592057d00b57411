#pragma once
#include <array>

#include "engine/base/Vector3.h"
#include "engine/tween/Tween.h"

namespace engine {
class Transform;
}

// The flight the guided missile and the missile strike share.
namespace super_detail {
inline constexpr float kStrikeHeight = 600;
// Behind the target at the start, and the guided missile's speed after the curve.
inline constexpr float kStrikeSweep = 1920;
inline constexpr float kStrikeCurveTime = 1;
// The curve: from (tx - 1920·d, 600) over (tx - 960·d, 600) to the target.
std::array<engine::Vector3, 3> StrikePath(engine::Vector3 target, int dir);
// Puts the node at the path's start and starts its one-second curve, position only.
engine::Tween FlyCurve(engine::Transform* t, const std::array<engine::Vector3, 3>& path);
// Points the node along its move since the last frame; nothing when it did not move.
void FaceAlongMove(engine::Transform* t, engine::Vector3 prePos);
}  // namespace super_detail
