/*
 * Forwards each event name unchanged, within the same call, to whatever callback is set.
 */
#include "game/battle/units/anim/SimpleAnimEvtHandle.h"

#include "engine/scene/TypeBuilder.h"

SK_REGISTER(SimpleAnimEvtHandle) {
    t.Message("OnEventTigger", &SimpleAnimEvtHandle::OnEventTigger);
}

void SimpleAnimEvtHandle::OnEventTigger(const std::string& evt) {
    if (onTriggerEvt) onTriggerEvt(evt);
}
