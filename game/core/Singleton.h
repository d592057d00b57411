#pragma once
#include <memory>

// Base of plain single-instance objects: created with T's no-argument constructor on first use
// and kept for the rest of the run.
template <typename T>
class Singleton {
public:
    static T& inst() {
        if (!_Instance) _Instance.reset(new T());
        return *_Instance;
    }
    static bool IsExist() { return _Instance != nullptr; }

    // Tests only: forget the instance so the next inst() starts afresh.
    static void ResetForTests() { _Instance.reset(); }

protected:
    Singleton() = default;
    ~Singleton() = default;
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

private:
    static inline std::unique_ptr<T> _Instance;
};
