#pragma once
#include "game/core/singletons/ComponentSingleton.h"

// Base of single-instance scene services. Like ComponentSingleton, and every creation of a
// component of the type runs Init on the registered instance: Init runs when the first one is
// created and again, on that same instance, for each further one. `inst()` logs a warning before
// it creates a temporary instance.
template <typename T>
class ServiceSingleton : public engine::Behaviour {
public:
    static T* inst() { return detail::FindOrCreateSingleton<T>(_Instance, true); }
    static bool Exist() { return static_cast<bool>(_Instance); }

    virtual void Init() = 0;
    virtual void Release() = 0;

protected:
    ServiceSingleton() = default;

private:
    void Awake() final {
        if (!_Instance) _Instance = static_cast<T*>(this);
        _Instance->Init();
    }
    void OnDestroy() final { detail::ReleaseSingleton<T>(_Instance, static_cast<T*>(this)); }

    static inline engine::Ref<T> _Instance;
};
