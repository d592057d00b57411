#pragma once
// How C++ values cross into Lua and back. ScriptValue<T> is the converter trait; specialise it for
// a new type with `static void Push(lua_State*, const T&)` and `static T Get(lua_State*, int index)`
// (Get throws ScriptError on a value of the wrong kind; building on the existing specialisations,
// e.g. going through Json, keeps the Lua headers out).
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/script/ScriptTypes.h"

struct lua_State;

namespace engine {

// What SKIRMISH_PATCHABLE_CLASS gives a class: its script name, found by argument-dependent lookup.
template <typename C>
struct ScriptClassTag {
    using Class = C;
    const char* name;
};

// An object as scripts see it: a proxy of a script class (see ScriptClass.h). The proxy reaches its
// target through a resolver, a shared pointer or a borrowed pointer; the target pointer always points
// to an object of the named class.
class ScriptObject {
public:
    ScriptObject() = default;  // pushes nil

    // `resolve` returns nullptr once the object is gone (a Ref or weak_ptr behind it).
    static ScriptObject Resolved(std::string className, std::function<void*()> resolve);
    // The proxy keeps the object alive.
    static ScriptObject Shared(std::string className, std::shared_ptr<void> object);
    // Valid only until the innermost call from C++ into Lua that is running when it is pushed
    // returns; afterwards the proxy reads as destroyed.
    static ScriptObject Borrowed(std::string className, void* object);

    const std::string& ClassName() const { return className_; }
    bool IsNil() const { return className_.empty(); }

private:
    friend struct ScriptObjectAccess;
    std::string className_;
    void* borrowed_ = nullptr;
    std::function<void*()> resolve_;
    std::shared_ptr<void> shared_;
};

namespace detail {

// Lua stack primitives, defined in ScriptValue.cpp so these headers need no Lua headers.
void PushNil(lua_State* L);
bool IsNilAt(lua_State* L, int index);
void PushBool(lua_State* L, bool value);
void PushInteger(lua_State* L, std::int64_t value);
void PushNumber(lua_State* L, double value);
void PushString(lua_State* L, std::string_view value);
void PushJson(lua_State* L, const Json& value);
void PushObject(lua_State* L, const ScriptObject& object);

bool GetBool(lua_State* L, int index);
struct Number {
    bool isInteger;
    std::int64_t integer;
    double number;
};
Number GetNumber(lua_State* L, int index);
std::string GetString(lua_State* L, int index);
Json GetJson(lua_State* L, int index);
// nullptr for nil and for a destroyed object; throws when the value is no object of that class.
void* GetObject(lua_State* L, int index, const char* className);

int AbsIndex(lua_State* L, int index);
void Pop(lua_State* L, int count);
void NewRecord(lua_State* L, int fields);
// Pops a value and stores it under `name` in the table just below it.
void SetRecordField(lua_State* L, const char* name);
void CheckRecord(lua_State* L, int index, const char* typeName);
// Pushes table[name] (raw access).
void GetRecordField(lua_State* L, int index, const char* name);

template <typename T>
T SaturateInteger(std::int64_t v) {
    using L = std::numeric_limits<T>;
    if constexpr (std::is_signed_v<T>) {
        if (v < static_cast<std::int64_t>(L::min())) return L::min();
        if (v > static_cast<std::int64_t>(L::max())) return L::max();
    } else {
        if (v < 0) return 0;
        if (static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(L::max())) return L::max();
    }
    return static_cast<T>(v);
}

// Truncates toward zero; NaN reads 0 and out-of-range values stick to the limits.
template <typename T>
T SaturateFloat(double d) {
    using L = std::numeric_limits<T>;
    if (std::isnan(d)) return 0;
    if (d <= static_cast<double>(L::min())) return L::min();
    if (d >= static_cast<double>(L::max())) return L::max();
    return static_cast<T>(d);
}

template <typename T>
concept HasScriptClass = requires {
    SkirmishScriptClass(static_cast<const T*>(nullptr));
};

// The nearest class (T itself or a base) that declared SKIRMISH_PATCHABLE_CLASS.
template <typename T>
using ScriptClassOf = typename decltype(SkirmishScriptClass(static_cast<const T*>(nullptr)))::Class;

// T declared itself, so it does not pass as its base.
template <typename T>
concept OwnScriptClass = HasScriptClass<T> && std::same_as<ScriptClassOf<T>, T>;

template <typename T>
const char* ScriptClassName() {
    return SkirmishScriptClass(static_cast<const T*>(nullptr)).name;
}

// A type can give its objects a longer-lived proxy (e.g. one backed by a Ref) by declaring
// `engine::ScriptObject SkirmishScriptObject(T*)` where argument-dependent lookup finds it.
template <typename T>
concept HasScriptObjectHook = requires(T* p) {
    { SkirmishScriptObject(p) } -> std::same_as<ScriptObject>;
};

template <typename T, typename M>
struct RecordField {
    const char* name;
    M T::*member;
};

template <typename T, typename... M>
struct Record {
    const char* name;
    std::tuple<RecordField<T, M>...> fields;
};

template <typename T, typename... M>
constexpr Record<T, M...> MakeRecord(const char* name, RecordField<T, M>... fields) {
    return {name, {fields...}};
}

template <typename T>
concept HasScriptRecord = requires {
    SkirmishScriptRecord(static_cast<const T*>(nullptr));
};

template <typename T>
inline constexpr bool kAlwaysFalse = false;

}  // namespace detail

template <typename T>
struct ScriptValue {
    static_assert(detail::kAlwaysFalse<T>,
                  "no script conversion for this type: specialise engine::ScriptValue<T>, or declare "
                  "it with SKIRMISH_PATCHABLE_CLASS or SKIRMISH_SCRIPT_RECORD");
};

template <>
struct ScriptValue<bool> {
    static void Push(lua_State* L, bool v) { detail::PushBool(L, v); }
    static bool Get(lua_State* L, int i) { return detail::GetBool(L, i); }
};

// Numbers of either Lua kind convert; a float becoming an integer truncates and saturates.
template <typename T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct ScriptValue<T> {
    static void Push(lua_State* L, T v) {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(std::int64_t)) {
            if (v > static_cast<T>(std::numeric_limits<std::int64_t>::max())) {
                detail::PushNumber(L, static_cast<double>(v));
                return;
            }
        }
        detail::PushInteger(L, static_cast<std::int64_t>(v));
    }
    static T Get(lua_State* L, int i) {
        detail::Number n = detail::GetNumber(L, i);
        return n.isInteger ? detail::SaturateInteger<T>(n.integer) : detail::SaturateFloat<T>(n.number);
    }
};

template <std::floating_point T>
struct ScriptValue<T> {
    static void Push(lua_State* L, T v) { detail::PushNumber(L, static_cast<double>(v)); }
    static T Get(lua_State* L, int i) {
        detail::Number n = detail::GetNumber(L, i);
        return static_cast<T>(n.isInteger ? static_cast<double>(n.integer) : n.number);
    }
};

// Enums travel as their integer value.
template <typename T>
requires std::is_enum_v<T>
struct ScriptValue<T> {
    using U = std::underlying_type_t<T>;
    static void Push(lua_State* L, T v) { ScriptValue<U>::Push(L, static_cast<U>(v)); }
    static T Get(lua_State* L, int i) { return static_cast<T>(ScriptValue<U>::Get(L, i)); }
};

template <>
struct ScriptValue<std::string> {
    static void Push(lua_State* L, const std::string& v) { detail::PushString(L, v); }
    static std::string Get(lua_State* L, int i) { return detail::GetString(L, i); }
};

// Views and C strings only go into Lua: a view of a Lua string would dangle.
template <>
struct ScriptValue<std::string_view> {
    static void Push(lua_State* L, std::string_view v) { detail::PushString(L, v); }
};
template <>
struct ScriptValue<const char*> {
    static void Push(lua_State* L, const char* v) {
        if (v)
            detail::PushString(L, v);
        else
            detail::PushNil(L);
    }
};

// Json null is nil. A Lua table becomes an array when it is a sequence 1..n or came from a Json
// array, otherwise an object (an empty plain table is an empty object).
// Defined in ScriptValue.cpp, which keeps the JSON header out of every patchable class's header.
template <>
struct ScriptValue<Json> {
    static void Push(lua_State* L, const Json& v);
    static Json Get(lua_State* L, int i);
};

template <>
struct ScriptValue<ScriptObject> {
    static void Push(lua_State* L, const ScriptObject& v) { detail::PushObject(L, v); }
};

// Objects of classes that declared SKIRMISH_PATCHABLE_CLASS (or have a SkirmishScriptObject hook).
// Without the hook the proxy is borrowed (see ScriptObject::Borrowed). nullptr is nil; a destroyed
// object reads back as nullptr.
template <typename T>
requires(detail::HasScriptClass<std::remove_const_t<T>> ||
         detail::HasScriptObjectHook<std::remove_const_t<T>>) struct ScriptValue<T*> {
    using Object = std::remove_const_t<T>;
    static void Push(lua_State* L, T* v) {
        Object* p = const_cast<Object*>(v);
        if (!p) {
            detail::PushNil(L);
        } else if constexpr (detail::HasScriptObjectHook<Object>) {
            detail::PushObject(L, SkirmishScriptObject(p));
        } else {
            using Declared = detail::ScriptClassOf<Object>;
            detail::PushObject(L, ScriptObject::Borrowed(detail::ScriptClassName<Declared>(),
                                                         static_cast<void*>(static_cast<Declared*>(p))));
        }
    }
    static T* Get(lua_State* L, int i) requires detail::OwnScriptClass<Object> {
        return static_cast<T*>(detail::GetObject(L, i, detail::ScriptClassName<Object>()));
    }
};

template <typename T>
requires detail::HasScriptClass<T>
struct ScriptValue<std::shared_ptr<T>> {
    using Declared = detail::ScriptClassOf<T>;
    static void Push(lua_State* L, const std::shared_ptr<T>& v) {
        if (!v) {
            detail::PushNil(L);
            return;
        }
        detail::PushObject(L, ScriptObject::Shared(detail::ScriptClassName<Declared>(),
                                                   std::static_pointer_cast<Declared>(v)));
    }
};

// Small structs declared with SKIRMISH_SCRIPT_RECORD travel as tables of their fields; every field
// must be present when one comes back.
template <typename T>
requires detail::HasScriptRecord<T>
struct ScriptValue<T> {
    static void Push(lua_State* L, const T& v) {
        constexpr auto record = SkirmishScriptRecord(static_cast<const T*>(nullptr));
        detail::NewRecord(L, static_cast<int>(std::tuple_size_v<decltype(record.fields)>));
        std::apply(
            [&](const auto&... f) {
                ((ScriptValue<std::remove_cvref_t<decltype(v.*(f.member))>>::Push(L, v.*(f.member)),
                  detail::SetRecordField(L, f.name)),
                 ...);
            },
            record.fields);
    }
    static T Get(lua_State* L, int i) {
        constexpr auto record = SkirmishScriptRecord(static_cast<const T*>(nullptr));
        int index = detail::AbsIndex(L, i);
        detail::CheckRecord(L, index, record.name);
        T out{};
        std::apply([&](const auto&... f) { (ReadField(L, index, record.name, out, f), ...); }, record.fields);
        return out;
    }

private:
    template <typename F>
    static void ReadField(lua_State* L, int index, const char* typeName, T& out, const F& f) {
        using M = std::remove_cvref_t<decltype(out.*(f.member))>;
        detail::GetRecordField(L, index, f.name);
        try {
            out.*(f.member) = ScriptValue<M>::Get(L, -1);
        } catch (const ScriptError& e) {
            detail::Pop(L, 1);
            throw ScriptError(std::string(typeName) + "." + f.name + ": " + e.Message());
        }
        detail::Pop(L, 1);
    }
};

}  // namespace engine

// A fixed-argument for-each over up to 256 macro arguments, joined by commas.
#define SKIRMISH_DETAIL_PARENS ()
#define SKIRMISH_DETAIL_EXPAND(...) \
    SKIRMISH_DETAIL_EXPAND3(        \
        SKIRMISH_DETAIL_EXPAND3(SKIRMISH_DETAIL_EXPAND3(SKIRMISH_DETAIL_EXPAND3(__VA_ARGS__))))
#define SKIRMISH_DETAIL_EXPAND3(...) \
    SKIRMISH_DETAIL_EXPAND2(         \
        SKIRMISH_DETAIL_EXPAND2(SKIRMISH_DETAIL_EXPAND2(SKIRMISH_DETAIL_EXPAND2(__VA_ARGS__))))
#define SKIRMISH_DETAIL_EXPAND2(...) \
    SKIRMISH_DETAIL_EXPAND1(         \
        SKIRMISH_DETAIL_EXPAND1(SKIRMISH_DETAIL_EXPAND1(SKIRMISH_DETAIL_EXPAND1(__VA_ARGS__))))
#define SKIRMISH_DETAIL_EXPAND1(...) __VA_ARGS__
#define SKIRMISH_DETAIL_FOR_EACH(macro, fixed, ...) \
    __VA_OPT__(SKIRMISH_DETAIL_EXPAND(SKIRMISH_DETAIL_FOR_EACH_STEP(macro, fixed, __VA_ARGS__)))
#define SKIRMISH_DETAIL_FOR_EACH_STEP(macro, fixed, x, ...) \
    macro(fixed, x)                                         \
        __VA_OPT__(, SKIRMISH_DETAIL_FOR_EACH_AGAIN SKIRMISH_DETAIL_PARENS(macro, fixed, __VA_ARGS__))
#define SKIRMISH_DETAIL_FOR_EACH_AGAIN() SKIRMISH_DETAIL_FOR_EACH_STEP

#define SKIRMISH_DETAIL_RECORD_FIELD(Type, field)                \
    ::engine::detail::RecordField<Type, decltype(Type::field)> { \
#field, &Type::field                                     \
    }

// At namespace scope next to a simple struct: SKIRMISH_SCRIPT_RECORD(OnlieModeReward, rewardGold,
// rewardMedal);
#define SKIRMISH_SCRIPT_RECORD(Type, ...)                                                      \
    [[maybe_unused]] inline constexpr auto SkirmishScriptRecord(const Type*) {                 \
        return ::engine::detail::MakeRecord<Type>(                                             \
            #Type, SKIRMISH_DETAIL_FOR_EACH(SKIRMISH_DETAIL_RECORD_FIELD, Type, __VA_ARGS__)); \
    }                                                                                          \
    static_assert(true)

#include "engine/script/ScriptMath.h"
