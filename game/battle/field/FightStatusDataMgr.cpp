/*
 * Registers the component that holds the battle's kill and loss counts.
 */
#include "game/battle/field/FightStatusDataMgr.h"

#include "engine/scene/TypeRegistry.h"

SK_REGISTER(FightStatusDataMgr) {}
