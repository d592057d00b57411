#pragma once
#include <array>
#include <atomic>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/scene/Ref.h"

// The kind of a handler: its ordered argument list. One object per list, compared by address.
struct CallbackKind {
    // "Callback" without arguments, else "Callback`N" (N the argument count).
    std::string_view name;
    int arity;
};

namespace detail {

template <typename T>
struct CallbackTag {
    static inline const char id = 0;
};

template <typename T>
struct IsStdFunction : std::false_type {};
template <typename S>
struct IsStdFunction<std::function<S>> : std::true_type {};

inline std::uint64_t NextCallbackKey() {
    static std::atomic<std::uint64_t> next{0};
    return ++next;
}

// The kind names the event bus reports, by argument count.
inline constexpr const char* kCallbackKindNames[] = {"Callback",   "Callback`1", "Callback`2", "Callback`3",
                                                     "Callback`4", "Callback`5", "Callback`6", "Callback`7"};

}  // namespace detail

// The life of handlers whose owner is not a scene object or component (the script side's).
struct CallbackLife {
    bool alive = true;
};

// What makes two handlers the same handler: the same operation on the same object.
struct CallbackIdentity {
    const void* target = nullptr;  // the object, or the CallbackLife of a keyed handler
    int ownerId = 0;               // a scene object's or component's instance id (addresses are reused)
    const void* method = nullptr;  // tag of the operation's type
    std::array<unsigned char, 16> operation{};

    friend bool operator==(const CallbackIdentity&, const CallbackIdentity&) = default;
};

// The untyped face of a handler: its kind can be asked.
class CallbackBase {
public:
    const CallbackKind& Kind() const { return *kind_; }
    const CallbackIdentity& Identity() const { return identity_; }
    // False for the absent handler.
    explicit operator bool() const { return present_; }
    // False once the scene object or component it is bound to has been destroyed.
    bool OwnerAlive() const { return (!objectOwned_ || objectOwner_) && (!life_ || life_->alive); }

protected:
    explicit CallbackBase(const CallbackKind& kind) : kind_(&kind) {}

    const CallbackKind* kind_;
    CallbackIdentity identity_;
    engine::Ref<const engine::Object> objectOwner_;
    std::shared_ptr<CallbackLife> life_;
    bool objectOwned_ = false;
    bool present_ = false;
};

// A handler with a fixed argument list and no result: a free function, an operation bound to an
// object, or a closure. A handler bound to a scene object or component is skipped once its owner is
// destroyed, so it is never called through a dangling pointer.
template <typename... Args>
class Callback : public CallbackBase {
public:
    using Function = std::function<void(const std::remove_cvref_t<Args>&...)>;

    static const CallbackKind& StaticKind() {
        static_assert(sizeof...(Args) < std::size(detail::kCallbackKindNames), "at most seven arguments");
        static const CallbackKind kind{detail::kCallbackKindNames[sizeof...(Args)],
                                       static_cast<int>(sizeof...(Args))};
        return kind;
    }

    // The absent handler.
    Callback() : CallbackBase(StaticKind()) {}
    Callback(std::nullptr_t) : Callback() {}

    // A free function (or static member function).
    template <typename F>
    requires std::is_function_v<F> && std::invocable < F*, const std::remove_cvref_t<Args>
    &... > Callback(F* function) : Callback() {
        if (!function) return;
        SetOperation(function);
        fn_ = [function](const std::remove_cvref_t<Args>&... args) { function(args...); };
        present_ = true;
    }

    // `method` of `object`; the same pair always makes the same handler.
    template <typename C, typename M>
    requires std::is_member_function_pointer_v<M> && std::invocable < M, C*, const std::remove_cvref_t<Args>
    &... > Callback(C* object, M method) : Callback() {
        if (!object || !method) return;
        BindOwner(object);
        SetOperation(method);
        fn_ = [object, method](const std::remove_cvref_t<Args>&... args) {
            std::invoke(method, object, args...);
        };
        present_ = true;
    }

    // A closure bound to the life of `owner`. Each closure is its own handler: copies of this
    // Callback are equal to it, nothing else is.
    template <typename O, typename F>
    requires std::derived_from<O, engine::Object> && std::invocable < F&, const std::remove_cvref_t<Args>
    &... > Callback(const O* owner, F closure) : Callback() {
        if (owner) BindOwner(owner);
        SetUniqueOperation();
        fn_ = std::move(closure);
        present_ = true;
    }

    // A closure without an owner; unique like the form above.
    template <typename F>
    requires(!std::is_pointer_v<std::decay_t<F>> && !std::derived_from<std::decay_t<F>, CallbackBase> &&
             !std::is_null_pointer_v<std::decay_t<F>> &&
             std::invocable<F&, const std::remove_cvref_t<Args>&...>) Callback(F closure)
        : Callback() {
        if constexpr (detail::IsStdFunction<std::decay_t<F>>::value) {
            if (!closure) return;  // an empty std::function is the absent handler
        }
        SetUniqueOperation();
        fn_ = std::move(closure);
        present_ = true;
    }

    // A handler whose identity the caller names: `tag` tells the family of keys apart, `key` the
    // handler within it. Bound to `owner` when given.
    static Callback Keyed(std::shared_ptr<CallbackLife> owner, const void* tag, std::uint64_t key,
                          Function fn) {
        Callback c;
        c.life_ = std::move(owner);
        c.identity_.target = c.life_.get();
        c.identity_.method = tag;
        std::memcpy(c.identity_.operation.data(), &key, sizeof key);
        c.fn_ = std::move(fn);
        c.present_ = static_cast<bool>(c.fn_);
        return c;
    }

    // Calls the handler; does nothing for the absent handler or a destroyed owner.
    void operator()(const std::remove_cvref_t<Args>&... args) const {
        if (!present_ || !OwnerAlive()) return;
        fn_(args...);
    }

    friend bool operator==(const Callback& a, const Callback& b) {
        return a.present_ == b.present_ && a.identity_ == b.identity_;
    }

private:
    template <typename C>
    void BindOwner(const C* object) {
        if constexpr (std::derived_from<C, engine::Object>) {
            const engine::Object* owner = object;
            objectOwner_ = owner;
            objectOwned_ = true;
            identity_.ownerId = owner->GetInstanceID();
        } else {
            identity_.target = static_cast<const void*>(object);
        }
    }

    template <typename Op>
    void SetOperation(const Op& op) {
        static_assert(sizeof(Op) <= sizeof(CallbackIdentity::operation));
        identity_.method = &detail::CallbackTag<Op>::id;
        std::memcpy(identity_.operation.data(), &op, sizeof(Op));
    }

    void SetUniqueOperation() {
        std::uint64_t key = detail::NextCallbackKey();
        identity_.method = &detail::CallbackTag<Callback>::id;
        std::memcpy(identity_.operation.data(), &key, sizeof key);
    }

    Function fn_;
};
