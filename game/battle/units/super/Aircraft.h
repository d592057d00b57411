#pragma once
#include <array>

#include "engine/base/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

// The bomber of the cluster bombs and the bomb barrage: a two-second dive from behind the firing
// side to 400 over the target, then level flight out of the battlefield, 10000 past the target.
class Aircraft : public engine::Behaviour {
    SK_COMPONENT(Aircraft, engine::Behaviour)
    SKIRMISH_PATCHABLE_CLASS(Aircraft);

public:
    static constexpr float aircraftY = 400;
    static constexpr float kCurveTime = 2;
    static constexpr float kLifeTime = 15;
    static constexpr float kExitDistance = 10000;
    // Where the factory and the M6 instance it before its Init places it.
    static constexpr engine::Vector3 kBornPos{0, 10000, 0};

    void Init(int dir, float targetX);
    void CurveMoveFinish();
    // The curve's three points for a target x (whole-number products).
    static std::array<engine::Vector3, 3> CurvePoints(int dir, float targetX);
    // A bomber instanced from its template at its born place and given its Init; null without a template.
    static Aircraft* Make(int dir, float targetX);

    float moveSpeed = 1080;
    int _direction = 1;
    engine::Vector3 autoDestroyPos;
    bool isCurveMove = false;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

namespace super_detail {
// A bomb waits under the bomber's path until the bomber reaches its x; without a bomber it falls.
bool BomberHasCome(const engine::Transform* bomber, float targetX, int dir);
}  // namespace super_detail
