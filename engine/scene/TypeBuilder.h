#pragma once
// The type builder behind SK_REGISTER, with JSON only declared: enough for a class that registers
// messages only. Registering fields takes their kinds (engine/scene/TypeRegistry.h and the headers
// of the other field kinds), which carry the JSON library.
#include <any>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/TypeInfo.h"

namespace engine {

namespace detail {
// Float-to-integer conversions saturate (NaN reads 0), integer ones clamp to the target's range.
template <typename T, typename S>
T SaturatingCast(S x) {
    using L = std::numeric_limits<T>;
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(x);
    } else if constexpr (std::is_floating_point_v<S>) {
        if (std::isnan(x)) return 0;
        if (x <= static_cast<S>(L::lowest())) return L::lowest();
        if (x >= static_cast<S>(L::max())) return L::max();
        return static_cast<T>(x);
    } else {
        if constexpr (std::is_signed_v<S>) {
            if (x < 0 &&
                (!std::is_signed_v<T> || static_cast<int64_t>(x) < static_cast<int64_t>(L::lowest())))
                return L::lowest();
        }
        if (x > 0 && static_cast<uint64_t>(x) > static_cast<uint64_t>(L::max())) return L::max();
        return static_cast<T>(x);
    }
}
}  // namespace detail

// Conversion of one field value between C++ and template JSON. Other engine folders add
// specialisations for their own value kinds (colours, enums, references, curves...).
template <typename T, typename = void>
struct FieldTraits;

namespace detail {
template <typename T, typename P>
void InvokeMessage(T& self, void (T::*m)(P), const std::any& arg, const std::string& name) {
    using A = std::remove_cvref_t<P>;
    if (!arg.has_value()) {
        (self.*m)(A{});
    } else if (auto* p = std::any_cast<A>(&arg)) {
        (self.*m)(*p);
    } else if constexpr (std::is_arithmetic_v<A>) {
        if (auto* i = std::any_cast<int>(&arg))
            (self.*m)(SaturatingCast<A>(*i));
        else if (auto* f = std::any_cast<float>(&arg))
            (self.*m)(SaturatingCast<A>(*f));
        else if (auto* d = std::any_cast<double>(&arg))
            (self.*m)(SaturatingCast<A>(*d));
        else
            throw std::invalid_argument("message " + name + ": argument of the wrong type");
    } else {
        throw std::invalid_argument("message " + name + ": argument of the wrong type");
    }
}
// Component::MarkChanged, reachable where Component is incomplete.
void FieldWritten(Component& c);
}  // namespace detail

template <typename T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <typename C, typename F>
    TypeBuilder& Field(std::string name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        using Tr = FieldTraits<F>;
        FieldInfo f;
        f.name = std::move(name);
        f.kind = Tr::Kind();
        f.get = [member](const Component& c) { return Tr::ToJson(static_cast<const T&>(c).*member); };
        f.set = [member](Component& c, const Json& j, FieldContext* ctx) {
            Tr::FromJson(static_cast<T&>(c).*member, j, ctx);
            detail::FieldWritten(c);
        };
        if constexpr (requires(F & a, const F& b, FieldContext* ctx) { Tr::Copy(a, b, ctx); }) {
            f.copy = [member](const Component& from, Component& to, FieldContext* ctx) {
                Tr::Copy(static_cast<T&>(to).*member, static_cast<const T&>(from).*member, ctx);
                detail::FieldWritten(to);
            };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <typename C>
    TypeBuilder& Message(std::string name, void (C::*m)()) {
        info_.messages.push_back({name, [m](Component& c, const std::any&) { (static_cast<T&>(c).*m)(); }});
        return *this;
    }
    template <typename C, typename P>
    TypeBuilder& Message(std::string name, void (C::*m)(P)) {
        info_.messages.push_back({name, [m, name](Component& c, const std::any& a) {
                                      detail::InvokeMessage<C, P>(static_cast<T&>(c), m, a, name);
                                  }});
        return *this;
    }

    static const TypeInfo& Build(const char* name, const TypeInfo* base, void (*describe)(TypeBuilder<T>&)) {
        static TypeInfo info = [&] {
            TypeInfo i;
            i.name = name;
            i.base = base;
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
                i.create = [] { return std::unique_ptr<Component>(new T()); };
            i.hooks = HooksOf<T>();
            TypeBuilder<T> b(i);
            if (describe) describe(b);
            return i;
        }();
        TypeRegistry::Register(info);
        return info;
    }

private:
    TypeInfo& info_;
};

}  // namespace engine

#define SK_CAT_(a, b) a##b
#define SK_CAT(a, b) SK_CAT_(a, b)

// In the class's .cpp, followed by the body of a member function that describes fields and
// messages through `t` (so private members are reachable):
//   SK_REGISTER(Gun) { t.Field("speed", &Gun::speed).Message("Fire", &Gun::Fire); }
#define SK_REGISTER_NAMED(Class, Name)                                                                    \
    const ::engine::TypeInfo& Class::StaticType() {                                                       \
        static const ::engine::TypeInfo& info =                                                           \
            ::engine::TypeBuilder<Class>::Build(Name, &Class::Super::StaticType(), &Class::DescribeType); \
        return info;                                                                                      \
    }                                                                                                     \
    [[maybe_unused]] static const ::engine::TypeInfo& SK_CAT(sk_registered_, __LINE__) =                  \
        Class::StaticType();                                                                              \
    void Class::DescribeType([[maybe_unused]] ::engine::TypeBuilder<Class>& t)
#define SK_REGISTER(Class) SK_REGISTER_NAMED(Class, #Class)
