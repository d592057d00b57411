#pragma once
#include <string>

#include "engine/script/Patch.h"
#include "game/battle/units/vehicles/BaseVehicle.h"

namespace engine {
class Collider2D;
class SceneObject;
}  // namespace engine

// The bomb vehicle: drives straight on without looking for targets and blows up on the first
// enemy that enters its bomb trigger, hurting the enemies around it.
class T6_4 : public BaseVehicle {
    SK_COMPONENT(T6_4, BaseVehicle)
    SKIRMISH_PATCHABLE_CLASS(T6_4);

public:
    static inline const std::string UNIT_CODE = "T6";
    // Units a deployment brings.
    static constexpr int MEM_CNT = 2;

    void Init(int level, int direction, const std::string& initTag) override;
    void ResetDirection(int dir) override;
    void StartWalk() override;
    void BuildBody() override;
    using BaseBody::StopWalk;
    void StopWalk();

    bool TryApplyDamage(engine::SceneObject* obj);
    // From the bomb trigger child.
    void OnBombUnitTrigger(engine::Collider2D* other);

protected:
    void Update() override;

private:
    // Blown up: later contacts of the same step find nothing to do.
    bool detonated = false;
};
