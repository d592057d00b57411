#pragma once
#include <string>

#include "engine/base/Vector3.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "game/battle/units/aircraft/BaseAircraft.h"
#include "game/battle/units/anim/SoldierAnimMgr.h"

class J4Flame;

// Reached by no code; its stand is the hover.
class J4AnimMgr : public SoldierAnimMgr {
    SK_COMPONENT(J4AnimMgr, SoldierAnimMgr)
    SKIRMISH_PATCHABLE_CLASS(J4AnimMgr);

public:
    void PlayStand() override;
    void Init();
};

// The body's endless bob while it is enabled.
class J4BodyWave : public engine::Behaviour {
    SK_COMPONENT(J4BodyWave, engine::Behaviour)
public:
    void OnEnable() override;
    void OnDisable() override;
};

// The flame flyer: hovers at a fixed height, advances like an aircraft, turns its gun to a target
// and burns the ground around it in splashes, with a flame stretched to the target every frame.
class J4 : public BaseAircraft {
    SK_COMPONENT(J4, BaseAircraft)
    SKIRMISH_PATCHABLE_CLASS(J4);

public:
    static inline const std::string UNIT_CODE = "J4";
    static constexpr float ATTACK_MAX_ANGEL = 90;

    void Init(int level, int direction, const std::string& initTag) override;
    void ResetDirection(int dir) override;
    void MakeDieEffect() override;
    void ClearAfterGameOver() override;
    void StartWalk() override;
    void SelfDestroy() override;
    void BuildBody() override;
    using BaseBody::StopWalk;
    void StopWalk();

    void Aim();
    // Fires only at the target its aim was for.
    void Fire();
    void ProcessHit(engine::Transform* tar);
    static float CalAng(engine::Vector3 curPos, engine::Vector3 tarPos, int dir);
    void RecoverGun();
    void FlameOn(engine::Vector3 tarPos);
    void ResetFlame(engine::Vector3 tarPos);
    void FlameProgress();
    void FlameOff(float clearDelay);
    void ClearFlame();
    engine::Vector3 GetGunEulerWhileWalk() const { return eulerWhileWalk; }

    float initHeight = 150;
    engine::Ref<engine::Transform> gunTrans;
    engine::Ref<engine::Transform> firePos;
    engine::Vector3 eulerWhileWalk{0, 0, 25};
    engine::Ref<engine::ParticleSystem> myFlame;
    engine::Ref<J4Flame> j4Flame;
    float flameVelocity = 1000;
    engine::Ref<engine::Transform> lastFlameOnTarget;

protected:
    void Update() override;

private:
    engine::Vector3 Muzzle() const;
    // The flame's angle about z from the muzzle to tarPos, in degrees.
    float FlameAngle(engine::Vector3 tarPos) const;
    bool FlamePlays() const;
};
