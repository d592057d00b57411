#pragma once
#include <array>

#include "engine/base/Vector3.h"
#include "game/battle/units/super/BasicSuperWeapon.h"

namespace engine {
class Collider2D;
}  // namespace engine

// The missile strike: the same curve as the M1, exploding at the target point when it ends (or on the
// terrain before); its blast hits every enemy unit, aircraft included.
class M2 : public BasicSuperWeapon {
    SK_COMPONENT(M2, BasicSuperWeapon)
    SKIRMISH_PATCHABLE_CLASS(M2);

public:
    static constexpr const char* UNIT_CODE = "M2";
    static constexpr int kHitCapacity = 10;

    void Init(int level, int dir, engine::Vector3 targetPosition) override;
    void StartMove(engine::Vector3 targetPosition);
    void MakeExplosion();

    engine::Vector3 prePos;
    bool isExploded = false;
    std::array<engine::Vector3, 3> movePath{};

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnDestroy() override;
};
