#pragma once
#include "engine/base/Quaternion.h"
#include "engine/base/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/battle/units/common/BaseBody.h"

namespace engine {
class SceneObject;
}

// One tracer line: a picture only, flying from the muzzle to its end point at MoveSpeed. The
// firing unit deals the damage itself, timed by the same speed.
class Bullet : public engine::Behaviour {
    SK_COMPONENT(Bullet, engine::Behaviour)
public:
    // The unit root times its bullet damage by the same speed.
    static constexpr float moveSpeed = BaseBody::BulletMoveSpeed;
    static float MoveSpeed() { return moveSpeed; }
    // How far ahead of the muzzle point a line appears.
    static constexpr float kMuzzleOffset = 150;

    // Launches the line; `_owner` and `_power` ride along without effect.
    void Init(engine::SceneObject* _owner, engine::Vector3 _startPos, engine::Vector3 _endPos,
              engine::Quaternion _quat, float _power);
    // Ends the flight: the line is free again.
    void DestroyBullet();

    int direction = 1;
    bool isMoving = false;
    engine::Ref<engine::Transform> _transform;
    engine::Vector3 endPos;

    void Awake() override;
    void Update() override;
};
