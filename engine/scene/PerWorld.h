#pragma once
// State that a class keeps "for the run" but that belongs to one World: created on first use and
// dropped when a World begins or ends, so every World starts from clean state. Declare it where a
// static would go:  static engine::PerWorld<Table> table;  ...  table->Add(...).
#include <memory>
#include <utility>

namespace engine {

class PerWorldBase {
public:
    PerWorldBase(const PerWorldBase&) = delete;
    PerWorldBase& operator=(const PerWorldBase&) = delete;

    // Drops every value, newest registration first; the World calls it at its birth and death.
    static void ResetAll();

protected:
    PerWorldBase();
    ~PerWorldBase();
    virtual void Reset() = 0;
    virtual bool Holds() const = 0;

private:
    PerWorldBase* next_ = nullptr;
    PerWorldBase* prev_ = nullptr;
};

template <typename T>
class PerWorld final : public PerWorldBase {
public:
    using Factory = T (*)();

    PerWorld() = default;
    // For a first value other than T{} (a default hook, a preset level).
    explicit PerWorld(Factory make) : make_(make) {}
    ~PerWorld() { value_.reset(); }

    T& get() {
        if (!value_) value_ = make_ ? std::make_unique<T>(make_()) : std::make_unique<T>();
        return *value_;
    }
    T& operator*() { return get(); }
    T* operator->() { return &get(); }
    PerWorld& operator=(T value) {
        get() = std::move(value);
        return *this;
    }
    // A per-World hook (a std::function) is called like the static it replaces.
    template <typename... A>
    decltype(auto) operator()(A&&... args) {
        return get()(std::forward<A>(args)...);
    }
    bool has() const { return value_ != nullptr; }

private:
    // Moved out first so a destructor that reaches this same state sees it empty, not half-gone.
    void Reset() override { auto old = std::move(value_); }
    bool Holds() const override { return value_ != nullptr; }

    std::unique_ptr<T> value_;
    Factory make_ = nullptr;
};

}  // namespace engine
