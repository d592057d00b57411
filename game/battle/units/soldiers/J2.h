#pragma once
#include <string>

#include "game/battle/units/soldiers/Infantry.h"

// The rocket soldier: one missile per attack at targets strictly in front, splash damage where it explodes.
class J2 : public Infantry<J2, J2AnimMgr> {
    SK_COMPONENT(J2, BaseSoldier)
    SKIRMISH_PATCHABLE_CLASS(J2);

public:
    static inline const std::string UNIT_CODE = "J2";
    static constexpr InfantryProfile<J2AnimMgr> Profile{.standAim = &J2AnimMgr::PlayStandAim,
                                                        .missle = "Prefab/Missle/J2Missle",
                                                        .artFacesLeft = true,
                                                        .onlyAhead = true};
};

extern template class Infantry<J2, J2AnimMgr>;
