/*
 * Registers the rifleman's messages and holds the single instantiation of its Infantry template.
 */
#include "game/battle/units/soldiers/E1.h"

#include "engine/scene/TypeBuilder.h"

SK_REGISTER(E1) {
    DescribeMessages(t);
}

template class Infantry<E1, E1AnimMgr>;
