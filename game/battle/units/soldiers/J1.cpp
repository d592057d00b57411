/*
 * Registers this rifleman's messages and holds its one Infantry instantiation.
 */
#include "game/battle/units/soldiers/J1.h"

#include "engine/scene/TypeBuilder.h"

SK_REGISTER(J1) {
    DescribeMessages(t);
}

template class Infantry<J1, J1AnimMgr>;
