#pragma once
#include <memory>

#include "engine/base/Vector3.h"
#include "engine/resources/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "engine/time/Task.h"
#include "game/battle/units/super/BasicSuperWeapon.h"

namespace engine {
class Collider2D;
}  // namespace engine

// The missile rain: invisible bookkeeping that releases attackCnt bomblets in bursts of one or two,
// 0.2 to 0.25 s apart, from 840 behind and 840 above the target, spread over the damage range.
class M4 : public BasicSuperWeapon {
    SK_COMPONENT(M4, BasicSuperWeapon)
    SKIRMISH_PATCHABLE_CLASS(M4);

public:
    static constexpr const char* UNIT_CODE = "M4";
    static constexpr float kReleaseOffset = 840;
    static constexpr float kBombletSpeed = 1080;
    static constexpr float kLifeTime = 15;
    static constexpr float kBurstGapMin = 0.2f;
    static constexpr float kBurstGapMax = 0.25f;

    void Init(int level, int dir, engine::Vector3 targetPosition) override;
    engine::Task StartCreateChild();
    // 0 for no unit; the attack times the scale of the unit's defence class (1 without a row).
    float CalcAttack(const BaseBody* other) const;

    engine::TemplateRef _childMissleRef;
    engine::Vector3 startPos;
    int curCnt = 0;
};

// One bomblet of an M4: dives at 45 degrees towards the enemy side and explodes on the terrain with
// its M4's attributes and record, which it holds itself: the M4 may be gone by then.
class M4_s : public engine::Behaviour {
    SK_COMPONENT(M4_s, engine::Behaviour)
    SKIRMISH_PATCHABLE_CLASS(M4_s);

public:
    static constexpr float kLifeTime = 5;
    static constexpr float kHitRadius = 100;
    static constexpr int kHitCapacity = 10;

    void Init(int level, int dir, M4* m4);
    void AutoDestroy();
    void MakeExplosion();

    int attackLayer = 0;
    engine::Ref<M4> matrix;
    std::shared_ptr<const SuperWeaponShare> matrixShare;
    float moveSpeed = 0;
    int _direction = 1;
    bool isStart = false;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};

// A flight study of the bomblet for test scenes: the same dive at the M4's table speed, no damage;
// back to the pools below y -300.
class M4_Fly : public engine::Behaviour {
    SK_COMPONENT(M4_Fly, engine::Behaviour)
public:
    static constexpr float kFloor = -300;

    M4_Fly();
    void Init(int dir);

    float moveSpeed = 0;
    bool isStart = false;

    void Update() override;
};

namespace super_detail {
// The dive of a bomblet: rotation about z for the side, its right axis down-forwards at 45 degrees.
// Any other direction gives nothing (the rotation stays as it was).
bool DiveAngle(int dir, float& degrees);
}  // namespace super_detail
