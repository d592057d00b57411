#pragma once
#include <functional>
#include <string>

#include "engine/scene/Component.h"

// Hands the events an animation raises by name ("OnEventTigger") to one callback, which the
// controller on the same template sets when it is made.
class SimpleAnimEvtHandle : public engine::Behaviour {
    SK_COMPONENT(SimpleAnimEvtHandle, engine::Behaviour)
public:
    // Without a callback the event is dropped.
    void OnEventTigger(const std::string& evt);

    std::function<void(const std::string&)> onTriggerEvt;
};
