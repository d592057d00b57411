#pragma once
// Per-method patch slots. A class becomes patchable with one line in its definition and one line at
// the top of each patchable method:
//
//     class Unit {
//         SKIRMISH_PATCHABLE_CLASS(Unit);
//     public:
//         int Attack(int power);
//         static int Count();
//     };
//
//     int Unit::Attack(int power) {
//         SKIRMISH_PATCHABLE(Unit, Attack, power);
//         ...the body...
//     }
//     int Unit::Count() {
//         SKIRMISH_PATCHABLE_STATIC(Unit, Count);
//         ...
//     }
//
// The method line names the slot (class, method) and registers it before main, from the method's
// own translation unit, so a script can patch a method that has not run yet. Until a script fills
// the slot (patch.set("Unit", "Attack", function(self, power) ... end)) the line costs one load and
// a predictable branch. Once filled, the method calls the script with a proxy of the object (none
// for static methods) and the arguments, and returns the script's result converted to the method's
// return type. An error in the script, or a result of the wrong type, leaves the method as a
// ScriptError: callers decide where to catch it. Overloads share the slot of their name. Patchable
// methods return by value, are not noexcept and are defined in a .cpp file.
//
// Templates defined in a header (one slot for every instantiation) name their return type, since it
// cannot be read off a call, and name their slots in a .cpp of their library so the slots exist
// before main even when no code instantiates them:
//
//     template <typename T>
//     std::optional<T> Reader::Read(const Json& node) {
//         SKIRMISH_PATCHABLE_STATIC_R(Reader, Read, std::optional<T>, node);
//         ...
//     }
//     // Reader.cpp
//     SKIRMISH_PATCHABLE_SLOT(Reader, Read);
//
// A result with no script conversion (a typed container, say) goes through Json: with
// SKIRMISH_PATCHABLE_STATIC_JSON the patch gets the arguments and returns a Json value (a Lua table,
// number, ...), and the method reads that value with its own body, the slot skipped for that read:
//
//         SKIRMISH_PATCHABLE_STATIC_JSON(Reader, Read, [](const Json& v) { return Read<T>(v); }, node);
//
// A class inside a namespace gives scripts its qualified name with
// SKIRMISH_PATCHABLE_CLASS_NAMED(Utils, "KV.Utils").
#include <cstddef>
#include <type_traits>

#include "engine/script/ScriptCall.h"
#include "engine/script/ScriptTypes.h"

namespace engine {

class PatchSlot {
public:
    // Registers the slot; names are static texts.
    PatchSlot(const char* className, const char* methodName);
    PatchSlot(const PatchSlot&) = delete;
    PatchSlot& operator=(const PatchSlot&) = delete;

    bool Filled() const noexcept { return core_ != nullptr; }
    const char* ClassName() const noexcept { return class_; }
    const char* MethodName() const noexcept { return method_; }

private:
    friend class detail::HostCore;
    friend class detail::ScriptCall;
    detail::HostCore* core_ = nullptr;
    int ref_ = 0;
    const char* class_;
    const char* method_;
};

namespace detail {

template <std::size_t N>
struct PatchName {
    char text[N];
    constexpr PatchName(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
    }
};

template <typename C, PatchName Method>
struct PatchSlotOf {
    static_assert(OwnScriptClass<C>,
                  "a patchable class declares SKIRMISH_PATCHABLE_CLASS(ItsName) in its body");
    static inline PatchSlot slot{ScriptClassName<C>(), Method.text};
};

template <typename R>
void CheckPatchResult() {
    static_assert(!std::is_reference_v<R>, "patchable methods return by value");
}

template <typename R, typename C, typename... A>
R CallPatch(PatchSlot& slot, C* self, const A&... args) {
    CheckPatchResult<R>();
    constexpr int count = 1 + static_cast<int>(sizeof...(A));
    ScriptCall call(slot, count);
    ScriptValue<C*>::Push(call.State(), self);
    (ScriptValue<std::decay_t<A>>::Push(call.State(), args), ...);
    call.Invoke(count, std::is_void_v<R> ? 0 : 1);
    if constexpr (!std::is_void_v<R>) return call.Result<R>();
}

template <typename R, typename... A>
R CallStaticPatch(PatchSlot& slot, const A&... args) {
    CheckPatchResult<R>();
    constexpr int count = static_cast<int>(sizeof...(A));
    ScriptCall call(slot, count);
    (ScriptValue<std::decay_t<A>>::Push(call.State(), args), ...);
    call.Invoke(count, std::is_void_v<R> ? 0 : 1);
    if constexpr (!std::is_void_v<R>) return call.Result<R>();
}

// Slots skipped while the Json result of their patch is read back by the method's own body.
// Main thread only, like every patch call.
class PatchBypass {
public:
    explicit PatchBypass(const PatchSlot& slot) : slot_(&slot), outer_(Top()) { Top() = this; }
    ~PatchBypass() { Top() = outer_; }
    PatchBypass(const PatchBypass&) = delete;
    PatchBypass& operator=(const PatchBypass&) = delete;

    static bool Active(const PatchSlot& slot) {
        for (const PatchBypass* b = Top(); b; b = b->outer_)
            if (b->slot_ == &slot) return true;
        return false;
    }

private:
    static const PatchBypass*& Top() {
        static const PatchBypass* top = nullptr;
        return top;
    }
    const PatchSlot* slot_;
    const PatchBypass* outer_;
};

template <typename Reread, typename... A>
auto CallStaticPatchThroughJson(PatchSlot& slot, Reread&& reread, const A&... args) {
    auto value = CallStaticPatch<Json>(slot, args...);  // auto: Json may be only declared here
    PatchBypass skip(slot);
    return reread(value);
}

}  // namespace detail
}  // namespace engine

// Inside the class body; the text is the name scripts use. Leaves the access level unchanged.
#define SKIRMISH_PATCHABLE_CLASS(Class)                                                           \
    friend constexpr ::engine::ScriptClassTag<Class> SkirmishScriptClass(const Class*) noexcept { \
        return {#Class};                                                                          \
    }                                                                                             \
    static_assert(true)

// The same with the name scripts use given as a text, e.g. a qualified one.
#define SKIRMISH_PATCHABLE_CLASS_NAMED(Class, Name)                                               \
    friend constexpr ::engine::ScriptClassTag<Class> SkirmishScriptClass(const Class*) noexcept { \
        return {Name};                                                                            \
    }                                                                                             \
    static_assert(true)

#define SKIRMISH_DETAIL_FORWARD_ARG(unused, x) static_cast<decltype(x)&&>(x)
#define SKIRMISH_DETAIL_FORWARD(...) SKIRMISH_DETAIL_FOR_EACH(SKIRMISH_DETAIL_FORWARD_ARG, _, __VA_ARGS__)

// First line of a patchable member function; list its parameters in order. The return type is
// that of the overload these arguments select.
#define SKIRMISH_PATCHABLE(Class, Method, ...)                                                               \
    do {                                                                                                     \
        if (auto& skirmishPatchSlot = ::engine::detail::PatchSlotOf<Class, #Method>::slot;                   \
            skirmishPatchSlot.Filled()) [[unlikely]]                                                         \
            return ::engine::detail::CallPatch<decltype(this->Method(                                        \
                SKIRMISH_DETAIL_FORWARD(__VA_ARGS__)))>(skirmishPatchSlot, this __VA_OPT__(, ) __VA_ARGS__); \
    } while (false)

// First line of a patchable static member function; the script gets the arguments only.
#define SKIRMISH_PATCHABLE_STATIC(Class, Method, ...)                                                  \
    do {                                                                                               \
        if (auto& skirmishPatchSlot = ::engine::detail::PatchSlotOf<Class, #Method>::slot;             \
            skirmishPatchSlot.Filled()) [[unlikely]]                                                   \
            return ::engine::detail::CallStaticPatch<decltype(Class::Method(                           \
                SKIRMISH_DETAIL_FORWARD(__VA_ARGS__)))>(skirmishPatchSlot __VA_OPT__(, ) __VA_ARGS__); \
    } while (false)

// First line of a patchable static member function with its return type given, for templates
// whose result cannot be read off a call.
#define SKIRMISH_PATCHABLE_STATIC_R(Class, Method, Result, ...)                                             \
    do {                                                                                                    \
        if (auto& skirmishPatchSlot = ::engine::detail::PatchSlotOf<Class, #Method>::slot;                  \
            skirmishPatchSlot.Filled()) [[unlikely]]                                                        \
            return ::engine::detail::CallStaticPatch<Result>(skirmishPatchSlot __VA_OPT__(, ) __VA_ARGS__); \
    } while (false)

// First line of a patchable static member function whose result has no script conversion: the
// patch returns a Json value and `reread(value)` makes the result, with this slot skipped meanwhile
// (normally `reread` calls the method itself on the value, so its unpatched body reads it).
#define SKIRMISH_PATCHABLE_STATIC_JSON(Class, Method, reread, ...)                                   \
    do {                                                                                             \
        if (auto& skirmishPatchSlot = ::engine::detail::PatchSlotOf<Class, #Method>::slot;           \
            skirmishPatchSlot.Filled() && !::engine::detail::PatchBypass::Active(skirmishPatchSlot)) \
            [[unlikely]]                                                                             \
            return ::engine::detail::CallStaticPatchThroughJson(skirmishPatchSlot,                   \
                                                                reread __VA_OPT__(, ) __VA_ARGS__);  \
    } while (false)

#define SKIRMISH_DETAIL_CAT2(a, b) a##b
#define SKIRMISH_DETAIL_CAT(a, b) SKIRMISH_DETAIL_CAT2(a, b)

// At namespace scope in a .cpp: makes the slot of a method defined in a header exist before main.
#define SKIRMISH_PATCHABLE_SLOT(Class, Method)                                                             \
    [[maybe_unused]] static const ::engine::PatchSlot& SKIRMISH_DETAIL_CAT(skirmishPatchSlot_, __LINE__) = \
        ::engine::detail::PatchSlotOf<Class, #Method>::slot
