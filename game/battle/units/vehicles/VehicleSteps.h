#pragma once

class BaseBody;

namespace engine {
class Transform;
}

// The steps the launcher vehicles share.
namespace vehicle_steps {

// The target is ahead (or level), inside the range along x, active, beyond the minimum range and,
// with checkLayer, not on the unit's own layer.
bool TargetInReach(const BaseBody& unit, const engine::Transform* target, bool checkLayer);
// One frame of driving along the body's own x axis, pressed to the ground.
void Drive(BaseBody& unit);
// Stops and stands: no momentum, not walking, pressed to the ground.
void Halt(BaseBody& unit);
// A part's local turn as the hull's picture means it. A child of a mirrored hull (scale x -1) keeps
// its own turn unmirrored in this engine, so the same picture needs the opposite turn there.
float PartTurn(const BaseBody& unit, float degrees);

}  // namespace vehicle_steps
