#pragma once
#include <string>

#include "game/battle/units/soldiers/Infantry.h"

// The infantry rifleman: one tracer shot per attack, its damage landing when the bullet would arrive.
class E1 : public Infantry<E1, E1AnimMgr> {
    SK_COMPONENT(E1, BaseSoldier)
    SKIRMISH_PATCHABLE_CLASS(E1);

public:
    static inline const std::string UNIT_CODE = "E1";
    static constexpr InfantryProfile<E1AnimMgr> Profile{
        .standAim = &E1AnimMgr::PlayAnimStandAim, .layerCheckFirst = false, .walkDownForce = true};
};

extern template class Infantry<E1, E1AnimMgr>;
