#pragma once
#include <array>

#include "engine/base/Vector3.h"
#include "engine/scene/Component.h"

// Flight studies of the strike missiles for test scenes: no code makes them, they fly at the scene
// object "MissleTar" and deal no damage.

// Along a curve from 300 behind and 100 above the target, by path fraction.
class M1_Fly : public engine::Behaviour {
    SK_COMPONENT(M1_Fly, engine::Behaviour)
public:
    int _direction = 1;
    float moveSpeed = 0.8f;  // path fraction a second
    float perc = 0;
    std::array<engine::Vector3, 3> movePath{};

    void Init(int dir, engine::Vector3 targetPosition);
    // The point at a fraction of the curve through movePath.
    engine::Vector3 PointAt(float fraction) const;
    void Start() override;
    void Update() override;
};

// Straight along its heading at 5 units a frame, turning down until it points at the target.
class M1_Fly2 : public engine::Behaviour {
    SK_COMPONENT(M1_Fly2, engine::Behaviour)
public:
    int _direction = 1;
    engine::Vector3 _tarPos;
    float roSpeed = 0.15f;  // degrees a frame
    float curRo = 0;
    bool isOk = false;

    void Init(int dir, engine::Vector3 targetPosition);
    static float To360(float an);
    void Start() override;
    void Update() override;
};

// Level with the target, straight on at 800 units a frame; the component goes once past the target.
class M2_Fly : public engine::Behaviour {
    SK_COMPONENT(M2_Fly, engine::Behaviour)
public:
    int _direction = 1;
    engine::Vector3 _targetPosition;
    bool isMoving = false;
    float moveSpeed = 800;

    void Init(int _dir, engine::Vector3 _tarPos);
    void Start() override;
    void Update() override;
};
