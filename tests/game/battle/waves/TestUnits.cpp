// The test units of the fixtures, registered for this program's templates.
#include "engine/scene/TypeBuilder.h"
#include "tests/game/battle/waves/WavesFixture.h"

using namespace battle_test;
using namespace waves_test;

SK_REGISTER(TestUnit) {}
SK_REGISTER(TestE1) {}
SK_REGISTER(TestT1) {}
SK_REGISTER(TestF1) {}
SK_REGISTER(TestC0) {}
SK_REGISTER(TestC2) {}
SK_REGISTER(TestC4) {}
SK_REGISTER(TestS1) {}
SK_REGISTER(TestJ1) {}
SK_REGISTER(TestJ2) {}
SK_REGISTER(TestE2) {}
