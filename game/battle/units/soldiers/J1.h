#pragma once
#include <string>

#include "game/battle/units/soldiers/Infantry.h"

// The rifleman: one tracer shot per attack, its damage landing when the bullet would arrive.
class J1 : public Infantry<J1, J1AnimMgr> {
    SK_COMPONENT(J1, BaseSoldier)
    SKIRMISH_PATCHABLE_CLASS(J1);

public:
    static inline const std::string UNIT_CODE = "J1";
    static constexpr InfantryProfile<J1AnimMgr> Profile{
        .standAim = &J1AnimMgr::PlayStandAim, .artFacesLeft = true, .fireSoundAlways = true};
};

extern template class Infantry<J1, J1AnimMgr>;
