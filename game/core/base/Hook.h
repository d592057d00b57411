#pragma once
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/PerWorld.h"

// What a library asks of a layer above it, which it may not include: one function that the World's
// composition root (game/frontend) installs when the World begins. Every hook has a name and is
// listed from the moment its library is loaded, so a test can hold the declared hooks against the
// installed ones and a forgotten one fails instead of silently doing nothing.
class HookBase {
public:
    HookBase(const HookBase&) = delete;
    HookBase& operator=(const HookBase&) = delete;

    std::string_view name() const { return name_; }
    virtual bool Installed() = 0;

    // Every hook of the libraries in this program, in the order they were made.
    static const std::vector<HookBase*>& Declared() { return List(); }

protected:
    explicit HookBase(std::string_view name) : name_(name) { List().push_back(this); }
    ~HookBase() = default;

private:
    static std::vector<HookBase*>& List() {
        static std::vector<HookBase*> all;
        return all;
    }
    std::string_view name_;
};

template <typename Signature>
class Hook;

// Until installed (and after each new World) a call gives `fallback`, the answer the lower layer
// holds for "nobody above": it says so in its declaration.
template <typename R, typename... A>
class Hook<R(A...)> final : public HookBase {
public:
    using Fn = std::function<R(A...)>;

    explicit Hook(std::string_view name, Fn fallback = {}) : HookBase(name), fallback_(std::move(fallback)) {}

    void Install(Fn fn) { *fn_ = std::move(fn); }
    bool Installed() override { return static_cast<bool>(*fn_); }

    R operator()(A... args) {
        if (Fn& fn = *fn_) return fn(std::forward<A>(args)...);
        if (fallback_) return fallback_(std::forward<A>(args)...);
        if constexpr (!std::is_void_v<R>) return R{};
    }

private:
    engine::PerWorld<Fn> fn_;
    Fn fallback_;
};
