#pragma once
#include <memory>

#include "engine/scene/PerWorld.h"

#include "game/ui/binding/Context.h"

// Base of single-instance view models: Instance() creates T with its no-argument constructor on
// first use (without calling Refresh) and returns that object for the rest of the World's life.
template <typename T>
class NModelSingleton : public Weft::Context {
public:
    static T& Instance() {
        auto& slot = *_instance;
        if (!slot) slot.reset(new T());
        return *slot;
    }

    // Re-reads the values the model shows.
    virtual void Refresh() = 0;

protected:
    NModelSingleton() = default;

private:
    static inline engine::PerWorld<std::unique_ptr<T>> _instance;
};
