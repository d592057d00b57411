#pragma once
#include "engine/base/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class BaseBody;

// The main tower's missile: a straight flight to where the target stood, then the tower's own
// bullet hit on that one target. It shows no explosion.
class C0_Missle : public engine::Behaviour {
    SK_COMPONENT(C0_Missle, engine::Behaviour)
public:
    static constexpr float kSpeed = 1600;

    void Init(int dir, engine::Vector3 tarPos, BaseBody* ownerTemp, engine::Transform* targetTrans);
    void MakeExplosion();
    // Forgets owner and target and goes back to the pools at once.
    void InnerDestroy();

    engine::Ref<BaseBody> _owner;
    float _attackPower = 0;
    int _direction = 1;
    engine::Ref<engine::Transform> targetTrans;

    void OnDestroy() override;
};
