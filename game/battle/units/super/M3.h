#pragma once
#include <memory>

#include "engine/resources/Template.h"
#include "engine/scene/PerWorld.h"
#include "engine/time/Task.h"
#include "game/battle/units/super/BasicSuperWeapon.h"

// The mine drop: lays its attackCnt mines one a frame, 100 apart across the target x, then removes
// itself. It deals no damage of its own; its mines hit with its record.
class M3 : public BasicSuperWeapon {
    SK_COMPONENT(M3, BasicSuperWeapon)
    SKIRMISH_PATCHABLE_CLASS(M3);

public:
    static constexpr const char* UNIT_CODE = "M3";
    static constexpr const char* kMinePath = "Prefab/Super/Mine";
    static constexpr float kHeight = 260;
    static constexpr float kGap = 100;

    void Init(int level, int dir, engine::Vector3 targetPosition) override;
    engine::Task CreateMine();
    // The x of mine i of n relative to the M3, before its random shift.
    static float MineOffset(int i, int mineCnt);

    static inline engine::PerWorld<std::shared_ptr<const engine::Template>> mineRef;
};
