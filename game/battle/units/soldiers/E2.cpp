/*
 * Registers the rocket soldier's messages and holds its one Infantry instantiation.
 */
#include "game/battle/units/soldiers/E2.h"

#include "engine/scene/TypeBuilder.h"

SK_REGISTER(E2) {
    DescribeMessages(t);
}

template class Infantry<E2, E2AnimMgr>;
