#pragma once
#include "game/core/singletons/ComponentSingleton.h"

// Base of single-instance scene services. Like ComponentSingleton, and every creation of a
// component of the type runs Init on the registered instance: Init runs when the first one is
// created and again, on that same instance, for each further one. `inst()` logs a warning before
// it creates a temporary instance.
template <typename T>
class ServiceSingleton : public engine::Behaviour {
public:
    static T* inst() { return detail::FindOrCreateSingleton<T>(Instance_, true); }
    static bool Exist() { return static_cast<bool>(Instance_); }

    virtual void Init() = 0;
    virtual void Release() = 0;

protected:
    ServiceSingleton() = default;

private:
    void Awake() final {
        if (!Instance_) Instance_ = static_cast<T*>(this);
        Instance_->Init();
    }
    void OnDestroy() final { detail::ReleaseSingleton<T>(Instance_, static_cast<T*>(this)); }

    static inline engine::Ref<T> Instance_;
};
