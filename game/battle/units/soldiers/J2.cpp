/*
 * Registers this rocket soldier's messages and holds its one Infantry instantiation.
 */
#include "game/battle/units/soldiers/J2.h"

#include "engine/scene/TypeBuilder.h"

SK_REGISTER(J2) {
    DescribeMessages(t);
}

template class Infantry<J2, J2AnimMgr>;
