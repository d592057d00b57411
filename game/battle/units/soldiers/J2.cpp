#include "game/battle/units/soldiers/J2.h"

#include "engine/scene/TypeRegistry.h"

SK_REGISTER(J2) {
    DescribeMessages(t);
}

template class Infantry<J2, J2AnimMgr>;
