#pragma once
#include <string>

#include "game/battle/units/towers/GunTower.h"

// A side's secondary tower: the camp tower's gun, on the building grid; its hits go to the enemy's
// wave controller, its fall moves the side's frontier. It falls with its side's main tower too.
class C4 : public GunTower<C4> {
    SK_COMPONENT(C4, BaseFort)
    SKIRMISH_PATCHABLE_CLASS(C4);

public:
    static inline const std::string UNIT_CODE = "C4";
    static constexpr TowerProfile Profile{
        .bornSound = "C1_Born", .fireSound = "C1_Fire", .onBuildingGrid = true};

    // Counts no kill or loss and ignores IgnoreAttack; "SecHitedByArmy" for every hit that found it
    // alive, after the fall on the killing one.
    void BeHit(float _power, BeHitInfo* _beHitInfo) override;
    // The camera shakes only while the side's main tower stands.
    void MakeDieEffect() override;
    void SelfDestroy() override;
};

extern template class GunTower<C4>;
