#pragma once
#include "engine/base/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "engine/time/Task.h"
#include "game/battle/units/super/BasicSuperWeapon.h"

namespace engine {
class SpriteRenderer;
class Transform;
}  // namespace engine

// The bomb barrage: a heavy bomb its own bomber drops over the target; at height 80 it sets off
// attackCnt explosions 0.08 s apart. Each damages up to dmgEffCnt enemies around the landing point,
// while the bursts and their mine detonations scatter within half the damage range.
class M6 : public BasicSuperWeapon {
    SK_COMPONENT(M6, BasicSuperWeapon)
    SKIRMISH_PATCHABLE_CLASS(M6);

public:
    static constexpr const char* UNIT_CODE = "M6";
    static constexpr float kHangY = 372;
    static constexpr float kFallSpeed = 300;
    static constexpr float kSubDamageRange = 100;
    static constexpr float kGap = 0.08f;
    static constexpr float kLifeTime = 30;

    void Init(int level, int dir, engine::Vector3 targetPosition) override;
    void Hide(bool hide);
    void MakeExplosion();
    engine::Task Fire();
    void HitPoint(engine::Vector3 _centerPos);

    bool isMoving = false;
    int expPosY = 80;
    bool isAircraftCome = false;
    engine::Ref<engine::Transform> aircraftTrans;
    float perMissleAttack = 0;
    int childCnt = 20;
    float offsetX = 0, offsetY = 0;
    bool isFirst = true;
    float subDamageRange = kSubDamageRange;
    engine::Ref<engine::SpriteRenderer> spriteRender;

    void Awake() override;
    void Start() override;
    void Update() override;
};
