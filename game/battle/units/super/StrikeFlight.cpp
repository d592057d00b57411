/*
 * Builds the three-point curve of a strike, sends a node along it with linear easing and turns the
 * node by the slope of its last move. The tween changes position only, so FaceAlongMove has to be
 * called with the previous position for the nose to follow the path.
 */
#include "game/battle/units/super/StrikeFlight.h"

#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"

namespace super_detail {

std::array<engine::Vector3, 3> StrikePath(engine::Vector3 target, int dir) {
    const float d = static_cast<float>(dir);
    return {engine::Vector3{target.x - kStrikeSweep * d, kStrikeHeight, target.z},
            engine::Vector3{target.x - kStrikeSweep * 0.5f * d, kStrikeHeight, target.z}, target};
}

engine::Tween FlyCurve(engine::Transform* t, const std::array<engine::Vector3, 3>& path) {
    t->position(path[0]);
    return engine::Tweens::Path(t, {path.begin(), path.end()}, kStrikeCurveTime)
        .SetEase(engine::Ease::Linear);
}

void FaceAlongMove(engine::Transform* t, engine::Vector3 prePos) {
    const engine::Vector3 pos = t->position();
    if (pos == prePos) return;
    const float dx = pos.x - prePos.x;
    // A vertical move counts as level, which avoids dividing by zero. The slope ignores the sense
    // of travel: moves of (10, 10) and (-10, -10) both give 45 degrees.
    const float slope = std::fabs(dx) < 1e-6f ? 0.0f : (pos.y - prePos.y) / dx;
    t->eulerAngles({0, 0, std::atan(slope) * 57.29578f});
}

}  // namespace super_detail
