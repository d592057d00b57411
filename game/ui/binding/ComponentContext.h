#pragma once
#include "engine/scene/Component.h"
#include "game/ui/binding/Context.h"

namespace Weft {

// Base of view models that are scene components (pages and the like).
class ComponentContext : public engine::Behaviour, public IContext {
    SK_COMPONENT(ComponentContext, engine::Behaviour)
public:
    ComponentContext() = default;
};

}  // namespace Weft
