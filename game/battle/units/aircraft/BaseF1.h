#pragma once
#include <string>

#include "engine/base/Vector3.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "game/battle/units/aircraft/BaseAircraft.h"

// The gunship: flies at its height towards the enemy, hovers while it holds a target, turns its gun
// to it and fires bursts of hitscan shots.
class BaseF1 : public BaseAircraft {
    SK_COMPONENT(BaseF1, BaseAircraft)
    SKIRMISH_PATCHABLE_CLASS(BaseF1);

public:
    static inline const std::string UNIT_CODE = "F1";
    static constexpr float ATTACK_MAX_ANGEL = 90;

    void Init(int level, int direction, const std::string& initTag) override;
    void ResetDirection(int dir) override;
    void StartWalk() override;
    void BuildBody() override;
    using BaseBody::StopWalk;
    void StopWalk();
    void Aim();
    // Fires only at the target its aim was for.
    void Fire();
    void RecoverGun();
    static float CalAng(engine::Vector3 curPos, engine::Vector3 tarPos, int dir);

    // Flight height; a template may set another.
    float initHeight = 260;
    engine::Ref<engine::Transform> gunTrans;
    engine::Ref<engine::Transform> firePos;

protected:
    BaseF1() = default;
    void Update() override;
};

// The gunships; the template carries one of them.
#define SK_GUNSHIP(Class)           \
    class Class : public BaseF1 {   \
        SK_COMPONENT(Class, BaseF1) \
    };
SK_GUNSHIP(F1_2)
SK_GUNSHIP(F1_3)
SK_GUNSHIP(F1_4)
#undef SK_GUNSHIP
