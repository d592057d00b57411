#pragma once
#include <memory>

#include "game/ui/Context.h"

// Base of single-instance view models: Instance() creates T with its no-argument constructor on
// first use (without calling Refresh) and returns that object for the rest of the run.
template <typename T>
class NModelSingleton : public Weft::Context {
public:
    static T& Instance() {
        if (!_instance) _instance.reset(new T());
        return *_instance;
    }

    // Re-reads the values the model shows.
    virtual void Refresh() = 0;

    // Tests only: forget the instance.
    static void ResetForTests() { _instance.reset(); }

protected:
    NModelSingleton() = default;

private:
    static inline std::unique_ptr<T> _instance;
};
