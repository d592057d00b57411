#pragma once
#include <memory>

#include "engine/scene/PerWorld.h"

// Base of plain single-instance objects: created with T's no-argument constructor on first use
// and kept for the rest of the run (the World's life).
template <typename T>
class Singleton {
public:
    static T& inst() {
        auto& slot = *Instance_;
        if (!slot) slot.reset(new T());
        return *slot;
    }
    static bool IsExist() { return Instance_.has() && *Instance_ != nullptr; }

protected:
    Singleton() = default;
    ~Singleton() = default;
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

private:
    static inline engine::PerWorld<std::unique_ptr<T>> Instance_;
};
