#pragma once
#include <string>

#include "game/battle/units/soldiers/Infantry.h"

// The infantry rocket soldier: one arcing missile per attack, splash damage where it explodes.
class E2 : public Infantry<E2, E2AnimMgr> {
    SK_COMPONENT(E2, BaseSoldier)
    SKIRMISH_PATCHABLE_CLASS(E2);

public:
    static inline const std::string UNIT_CODE = "E2";
    static constexpr InfantryProfile<E2AnimMgr> Profile{
        .standAim = &E2AnimMgr::PlayAnimStandAim, .missle = "Prefab/Missle/E2Missle", .walkDownForce = true};
};

extern template class Infantry<E2, E2AnimMgr>;
