// The battle fixture's test units, registered for this program's templates.
#include "engine/scene/TypeRegistry.h"
#include "tests/game/battle/support/BattleFixture.h"

using namespace battle_test;

SK_REGISTER(TestUnit) {}
SK_REGISTER(TestE1) {}
SK_REGISTER(TestT1) {}
SK_REGISTER(TestC0) {}
