#pragma once
// How a unit family shares its kinds' code. A family is a class template over the kind,
//
//     template <class Kind> class Rifles : public BaseSoldier {
//         SK_UNIT_FAMILY(Rifles, Kind);
//     public:
//         void Init(int level, int direction, const std::string& initTag) override {
//             SKIRMISH_PATCHABLE(Kind, Init, level, direction, initTag);
//             InitCommon(Kind::UNIT_CODE, level, direction, initTag);
//         }
//     };
//
// and a kind is its class, its profile (a constant the family reads as Kind::Profile) and its
// template:
//
//     class E1 : public Rifles<E1> {
//         SK_COMPONENT(E1, BaseSoldier)
//         SKIRMISH_PATCHABLE_CLASS(E1);
//     public:
//         static inline const std::string UNIT_CODE = "E1";
//         static constexpr RiflesProfile Profile{...};
//     };
//     extern template class Rifles<E1>;
//     // E1.cpp
//     template class Rifles<E1>;
//
// Each method of the family fills the kind's own patch slot ("E1", "Init"), and its object reaches
// scripts as the kind. The explicit instantiation in the kind's .cpp makes every slot exist before
// main. The family derives from a plain base that holds the shared bodies, so that the family's
// methods stay forwarding lines.
#include "engine/script/ScriptValue.h"

// In the family's body: the family passes as Kind wherever a script class is asked for.
#define SK_UNIT_FAMILY(Family, Kind)                                                              \
    friend constexpr ::engine::ScriptClassTag<Kind> SkirmishScriptClass(const Family*) noexcept { \
        return SkirmishScriptClass(static_cast<const Kind*>(nullptr));                            \
    }                                                                                             \
    static_assert(true)
