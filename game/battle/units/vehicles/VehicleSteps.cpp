/*
 * Gives launcher vehicles their shared steps, which keep no state of their own and work on the
 * unit passed in: a reach test for a target, driving, halting, and the sign of a part's turn.
 */
#include "game/battle/units/vehicles/VehicleSteps.h"

#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/core/util/Util.h"

namespace vehicle_steps {

bool TargetInReach(const BaseBody& unit, const engine::Transform* target, bool checkLayer) {
    if (!target) return false;
    const engine::Vector3 own = unit.transform()->position();
    const engine::Vector3 tar = target->position();
    // Multiplying by the facing makes "ahead" positive on both sides: a unit at x 100 facing -1
    // with a target at x 40 gives -60 * -1 = 60 and passes. A target exactly at the minimum range
    // passes too.
    return (tar.x - own.x) * static_cast<float>(unit.direction_) >= 0 &&
           Util::IsInAttackRange(own, tar, unit.attackRangeMax) &&
           target->gameObject()->activeInHierarchy() &&
           (!checkLayer || target->gameObject()->layer() != unit.gameObject()->layer()) &&
           (tar - own).SqrMagnitude() >= unit.attackRangeMin * unit.attackRangeMin;
}

void Drive(BaseBody& unit) {
    engine::Transform* t = unit.transform();
    t->position(t->position() + t->right() * (static_cast<float>(unit.direction_) * unit.moveSpeed *
                                              static_cast<float>(engine::Time::deltaTime())));
    unit.AddDownForce();
}

void Halt(BaseBody& unit) {
    unit.StopMomentum();
    unit.ifWalking_ = false;
    unit.AddDownForce();
}

float PartTurn(const BaseBody& unit, float degrees) {
    return unit.transform()->localScale().x < 0 ? -degrees : degrees;
}

}  // namespace vehicle_steps
