#pragma once
#include <string>

#include "game/battle/units/towers/GunTower.h"
#include "game/core/base/Callback.h"
#include "game/core/events/Event.h"

// The fort of a capturable camp: bursts of bullets at the nearest enemy in range. Its camp hears
// its fall through DestroyEvent and may turn it to the other side with ResetDirection.
class C1 : public GunTower<C1> {
    SK_COMPONENT(C1, BaseFort)
    SKIRMISH_PATCHABLE_CLASS(C1);

public:
    using DestroyEventHandler = Callback<>;
    static inline const std::string UNIT_CODE = "C1";
    static constexpr TowerProfile Profile{.bornSound = "C1_Born", .fireSound = "C1_Fire"};

    Event<> DestroyEvent;

    // Counts no kill or loss and ignores IgnoreAttack; the camp's handlers run before the fall.
    void BeHit(float _power, BeHitInfo* _beHitInfo) override;
};

extern template class GunTower<C1>;
