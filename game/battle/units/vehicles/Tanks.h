#pragma once
#include <string>

#include "game/battle/units/vehicles/Tank.h"

// The gun tank: a burst of shells, its tracers, flash and casings, the sound even off screen.
class BaseT1 : public Tank<BaseT1> {
    SK_COMPONENT(BaseT1, BaseVehicle)
    SKIRMISH_PATCHABLE_CLASS(BaseT1);

public:
    static inline const std::string UNIT_CODE = "T1";
    static constexpr TankProfile Profile{};
};

// The heavy gun tank: silent off screen, its casings further back, its parts kept when the
// template sets them, and an aim swing that outlives the return to rest.
class BaseT2 : public Tank<BaseT2> {
    SK_COMPONENT(BaseT2, BaseVehicle)
    SKIRMISH_PATCHABLE_CLASS(BaseT2);

public:
    static inline const std::string UNIT_CODE = "T2";
    static constexpr TankProfile Profile{.lookUpAlways = false,
                                         .recoverKillsTweens = false,
                                         .flash = "Explosion_T2",
                                         .casingsBehind = 18,
                                         .soundOffScreen = false};
};

// The missile tank: the turret rises 25 degrees at most, fires without a line-of-fire test, recoils
// and launches a straight rocket (or lands its splash at once when both ends are off screen).
class BaseT3 : public Tank<BaseT3> {
    SK_COMPONENT(BaseT3, BaseVehicle)
    SKIRMISH_PATCHABLE_CLASS(BaseT3);

public:
    static inline const std::string UNIT_CODE = "T3";
    static constexpr TankProfile Profile{
        .maxAngle = 25, .lineOfFire = false, .lookUpAlways = false, .missle = "Prefab/Missle/T2Missle"};
};

extern template class Tank<BaseT1>;
extern template class Tank<BaseT2>;
extern template class Tank<BaseT3>;

// The leaves a template carries; each is its family and nothing more.
#define SK_TANK_LEAF(Class, Family) \
    class Class : public Family {   \
        SK_COMPONENT(Class, Family) \
    };
SK_TANK_LEAF(T1_1, BaseT1)
SK_TANK_LEAF(T1_2, BaseT1)
SK_TANK_LEAF(T1_3, BaseT1)
SK_TANK_LEAF(T1_4, BaseT1)
SK_TANK_LEAF(T2_1, BaseT2)
SK_TANK_LEAF(T2_2, BaseT2)
SK_TANK_LEAF(T2_4, BaseT2)
SK_TANK_LEAF(T3_1, BaseT3)
SK_TANK_LEAF(T3_3, BaseT3)
SK_TANK_LEAF(T3_4, BaseT3)
#undef SK_TANK_LEAF
