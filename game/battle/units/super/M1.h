#pragma once
#include <array>

#include "engine/base/Vector3.h"
#include "engine/scene/Ref.h"
#include "game/battle/units/super/BasicSuperWeapon.h"

namespace engine {
class Collider2D;
class SceneObject;
}  // namespace engine

// The guided missile: a one-second curve from far behind onto the target, then straight on along its
// heading until the terrain, an enemy building past the target, or the floor of the world. Its blast
// reaches ground units only.
class M1 : public BasicSuperWeapon {
    SK_COMPONENT(M1, BasicSuperWeapon)
    SKIRMISH_PATCHABLE_CLASS(M1);

public:
    static constexpr const char* UNIT_CODE = "M1";
    static constexpr float flyHeight = 600;
    static constexpr float kFloor = -740;
    static constexpr int kHitCapacity = 10;

    void Init(int level, int dir, engine::Vector3 targetPosition) override;
    void BuildBody();
    void AimAtTarget();
    void CurveMoveFinish();
    void Hide(bool isHide);
    void MakeExplosion();
    void DetectException();
    void Recycle();

    std::array<engine::Vector3, 3> movePath{};
    engine::Vector3 prePos;
    bool isExp = false;
    engine::Ref<engine::SceneObject> body;
    bool isArrivedTargetPos = false;
    bool isCurveMoving = false;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerStay2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;
    void OnDestroy() override;

private:
    void TestContact(engine::Collider2D* other);
};
