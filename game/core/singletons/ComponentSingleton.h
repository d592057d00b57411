#pragma once
#include <concepts>
#include <string>

#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/core/base/MyDebug.h"

namespace detail {

// The type's name as registered (SK_COMPONENT / SK_REGISTER); a singleton type must declare
// its own, or the messages would name its base.
template <typename T>
const std::string& SingletonTypeName() {
    static_assert(!std::same_as<typename T::Super, engine::Component>,
                  "a singleton component declares SK_COMPONENT(Class, Base) and registers itself");
    return T::StaticType().name;
}

// Finds the registered or first live active instance, else makes a temporary one.
template <typename T>
T* FindOrCreateSingleton(engine::Ref<T>& slot, bool warnWhenCreating) {
    if (T* t = slot.get()) return t;
    engine::World* world = engine::World::TryCurrent();
    if (world) slot = world->FindObjectOfType<T>();
    if (!slot) {
        const std::string& name = SingletonTypeName<T>();
        if (warnWhenCreating)
            MyDebug::Debug::LogWarning("No instance of " + name + ", a temporary one is created.");
        if (world) {
            engine::SceneObject* o = world->CreateObject("A Temp Instance of " + name);
            T* created = o->AddComponent<T>();
            // Inside a creation scope the creation step waits; the slot holds the new one already.
            if (!slot) slot = created;
        }
        if (!slot) MyDebug::Debug::LogError("Problem during the creation of " + name);
    }
    return slot.get();
}

// The destruction step: releases the registered instance (or the one going, when none is
// registered) and clears the registration.
template <typename T>
void ReleaseSingleton(engine::Ref<T>& slot, T* self) {
    T* target = slot.get();
    if (!target) target = self;
    struct Clear {
        engine::Ref<T>& s;
        ~Clear() { s.reset(); }
    } clear{slot};
    target->Release();
}

}  // namespace detail

// Base of single-instance scene components. `inst()` finds the registered instance, or the first
// live active one in the loaded scenes, or creates "A Temp Instance of <type>"; it is null only
// when creation failed (no world). Nothing here makes the object persist across scene loads.
template <typename T>
class ComponentSingleton : public engine::Behaviour {
public:
    static T* inst() { return detail::FindOrCreateSingleton<T>(Instance_, false); }
    // Whether a live instance is registered; never searches or creates (ask it while a scene is
    // torn down, before touching inst()).
    static bool Exist() { return static_cast<bool>(Instance_); }

    virtual void Release() = 0;

protected:
    ComponentSingleton() = default;

    // The creation step: the first instance created registers itself. Overrides call this first.
    void Awake() override {
        if (!Instance_) Instance_ = static_cast<T*>(this);
    }

private:
    // Destroying any instance releases the registered one and clears the registration.
    void OnDestroy() final { detail::ReleaseSingleton<T>(Instance_, static_cast<T*>(this)); }

    static inline engine::Ref<T> Instance_;
};
