#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

// What a later duplicate of a single-instance manager takes with it when it goes.
enum class DuplicateGoes { Object, Component };

// The first instance to wake registers itself in `slot`; a later one is destroyed (its whole object
// or just itself) and the call answers false, so its Awake stops there.
template <typename T>
bool ClaimFirstInstance(engine::Ref<T>& slot, T* self, DuplicateGoes goes) {
    if (slot && slot.get() != self) {
        if (goes == DuplicateGoes::Object)
            engine::World::Destroy(self->gameObject());
        else
            engine::World::Destroy(self);
        return false;
    }
    slot = self;
    return true;
}
