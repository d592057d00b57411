#pragma once
#include "engine/scene/Component.h"

// Marks the scene object that carries it to persist across scene loads.
class DontDestroy : public engine::Behaviour {
    SK_COMPONENT(DontDestroy, engine::Behaviour)
protected:
    void Awake() override;
};
