// The test units' registrations, compiled into each test program that uses the battle fixture.
#include "engine/scene/TypeBuilder.h"
#include "tests/game/battle/support/BattleFixture.h"

using namespace battle_test;

SK_REGISTER(TestUnit) {}
SK_REGISTER(TestE1) {}
SK_REGISTER(TestT1) {}
SK_REGISTER(TestT2) {}
SK_REGISTER(TestF1) {}
SK_REGISTER(TestS1) {}
SK_REGISTER(TestC0) {}
SK_REGISTER(TestC2) {}
SK_REGISTER(TestC4) {}
SK_REGISTER(TestX9) {}
