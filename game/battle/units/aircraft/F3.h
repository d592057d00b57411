#pragma once
#include <string>

#include "engine/base/Vector3.h"
#include "engine/script/Patch.h"
#include "game/battle/units/aircraft/BaseAircraft.h"

namespace engine {
class Collider2D;
struct Collision2D;
class SceneObject;
}  // namespace engine

// The dive plane: cruises at its height until it holds a target, then dives at where the target
// was and blows up there, on the terrain, or on an enemy building or aircraft it touches.
class F3 : public BaseAircraft {
    SK_COMPONENT(F3, BaseAircraft)
    SKIRMISH_PATCHABLE_CLASS(F3);

public:
    static inline const std::string UNIT_CODE = "F3";
    static inline float initHeight = 320;
    static inline float CHARGE_SPEED = 800;

    void Init(int level, int direction, const std::string& initTag) override;
    void ResetDirection(int dir) override;
    void StartWalk() override;
    void BuildBody() override;
    using BaseBody::StopWalk;
    void StopWalk();

    void ChargeTarget();
    void MakeExplo();
    void HitSomething(engine::SceneObject* other);
    // From the bomb trigger child.
    void OnBombUnitTrigger(engine::Collider2D* other);

    bool _ifCharge = false;
    engine::Vector3 targetPosition;
    engine::Vector3 targetDirection;

protected:
    void Update() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

private:
    // Blown up: later contacts of the same step find nothing to do.
    bool exploded = false;
};
