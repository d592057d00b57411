/*
 * Registers the three tank families and the leaves built on them, and instantiates the shared
 * family template once for each family.
 */
#include "game/battle/units/vehicles/Tanks.h"

#include "engine/scene/TypeBuilder.h"

SK_REGISTER(BaseT1) {}
SK_REGISTER(BaseT2) {}
SK_REGISTER(BaseT3) {}
SK_REGISTER(T1_1) {}
SK_REGISTER(T1_2) {}
SK_REGISTER(T1_3) {}
SK_REGISTER(T1_4) {}
SK_REGISTER(T2_1) {}
SK_REGISTER(T2_2) {}
SK_REGISTER(T2_4) {}
SK_REGISTER(T3_1) {}
SK_REGISTER(T3_3) {}
SK_REGISTER(T3_4) {}

template class Tank<BaseT1>;
template class Tank<BaseT2>;
template class Tank<BaseT3>;
