#pragma once
#include <array>
#include <memory>

#include "engine/base/Vector3.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"
#include "engine/time/Task.h"
#include "game/battle/units/vehicles/BaseVehicle.h"

namespace engine {
class SpriteRenderer;
class Template;
}  // namespace engine

// The missile gun vehicle: it drives until a target is in reach, raises its two-piece launcher to
// an elevation from the target's height and its own tilt, and fires salvos of arcing missiles.
class T4_3 : public BaseVehicle {
    SK_COMPONENT(T4_3, BaseVehicle)

public:
    static constexpr const char* UNIT_CODE = "T4";
    static constexpr const char* MissleTemplate = "Prefab/Missle/T4_Missle";

    void Init(int level, int direction, const std::string& initTag) override;
    void ResetDirection(int dir) override;
    void StartWalk() override;
    void BuildBody() override;
    using BaseBody::StopWalk;
    // Its own stop, not the root's timed one.
    void StopWalk();

    void Aim();
    void Fire();
    void RecoverGun();
    void IsAimed();
    void IsRecovered();
    // The barrel's elevation in degrees, more negative is higher, in [-90, -10].
    float CalcGunAngle(engine::Vector3 gunPos, engine::Vector3 tarPos) const;
    // The signed slope angle towards a target ahead; 0 for one behind.
    static float CalAng(engine::Vector3 curPos, engine::Vector3 tarPos, int dir);
    engine::Task StartCreateMissle(engine::Vector3 firePos, engine::Vector3 tarPos);

    engine::Ref<engine::Transform> gunTrans;
    engine::Ref<engine::Transform> zhijiaTrans;
    bool isFire = false;
    bool isGunMoving = false;
    bool isAimed = false;

    static std::shared_ptr<const engine::Template>& missleRef();

protected:
    void Update() override;

private:
    // The shared checks of Aim and Fire; a failure drops the target.
    bool TargetUsable(bool checkLayer);
    bool TargetLive() const;
};

// The T4's pooled missile: a three-point curve to its end point, the nose along the flight, and a
// splash at the end. It reads its owner only for the power and the hit record.
class T4_3_Missle : public engine::Behaviour {
    SK_COMPONENT(T4_3_Missle, engine::Behaviour)

public:
    static constexpr float hight = 20;
    static constexpr float moveSpeed = 1400;

    void Init(int dir, engine::Vector3 initPos, engine::Vector3 tarPos, engine::SceneObject* ownerObj);
    void HideBody(bool isHide);
    void ShowSprite();
    void MakeExplosion();
    void InnerDestroy();
    // The control point of the flight from initPos to tarPos.
    static engine::Vector3 ControlPoint(engine::Vector3 initPos, engine::Vector3 tarPos);

    engine::Ref<BaseVehicle> _owner;
    int attackLayer = 0;
    float attack = 0;
    int maxHitCnt = 0;
    float damageRange = 0;
    engine::Ref<engine::Transform> _transform;
    int _direction = 1;
    std::array<engine::Vector3, 3> movePath{};
    engine::Vector3 prePos;
    engine::Ref<engine::Transform> trail;
    engine::Ref<engine::SpriteRenderer> spriteRender;
    engine::Ref<engine::SpriteRenderer> tailSpriteRender;

protected:
    void Awake() override;
    void Update() override;
};
