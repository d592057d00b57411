#pragma once
#include "engine/base/Vector3.h"
#include "engine/scene/Ref.h"
#include "game/battle/units/vehicles/BaseVehicle.h"

namespace engine {
class Collider2D;
class SpriteRenderer;
}  // namespace engine

// The homing missile launcher: it drives until a target is in reach, sounds a warning, raises its
// launcher upright and fires one missile straight up, then lowers the launcher and reloads.
class T5_2 : public BaseVehicle {
    SK_COMPONENT(T5_2, BaseVehicle)

public:
    static constexpr const char* UNIT_CODE = "T5";
    static constexpr const char* MissleTemplate = "Prefab/Missle/T5_Missle";

    void Init(int level, int direction, const std::string& initTag) override;
    void ResetDirection(int dir) override;
    void StartWalk() override;
    void BuildBody() override;
    using BaseBody::StopWalk;
    void StopWalk();

    void HideMissile(bool hide);
    void ReloadMissle();
    void Aim();
    void Fire();
    void RecoverGun();

    bool isMissleOk = false;
    bool isAiming = false;
    engine::Ref<engine::SpriteRenderer> misslePic;
    engine::Ref<engine::Transform> gunTrans;
    engine::Vector3 tarPos;

protected:
    void Update() override;
};

// The launcher's missile, one per shot: it climbs, speeding up, until above maxY, turns once
// towards its target and flies straight on until it meets terrain or an enemy on the ground.
class T5_2_Missle : public engine::Behaviour {
    SK_COMPONENT(T5_2_Missle, engine::Behaviour)

public:
    static constexpr float Lifetime = 10;

    void Init(engine::SceneObject* owner, engine::Vector3 _ownerTarPos, engine::Transform* targetTrans);
    void Aim();
    void MakeExplosion();
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    engine::Ref<BaseBody> _owner;
    int attackLayer = 0;
    float attack = 0;
    float damageRange = 0;
    int _direction = 1;
    engine::Ref<engine::Transform> targetTrans;
    engine::Vector3 _tarPos;
    bool isLookAt = false;
    float maxY = 800;
    float initSpeed = 0;
    float normalSpeed = 0;
    bool isMoving = false;
    engine::Ref<engine::Transform> _transform;
    engine::Ref<engine::Transform> _trail;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    // The owner's DmgEffCnt at launch, for a blast after the owner has gone.
    int ownerHitCap = 0;
    bool exploded = false;
};
