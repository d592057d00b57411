#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/base/Color.h"
#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"
#include "game/core/base/Json.h"
#include "game/core/events/Event.h"

namespace Weft {

// A change notification: no arguments, no result.
using NotifyPropertyChanged = Callback<>;

// The held value's type as a tag, so bindings test and convert without asking the type system.
enum class ValueType : std::uint8_t {
    Other,
    Bool,
    Int,
    Float,
    Double,
    Long,
    Short,
    Byte,
    String,
    Color,
    Vector2,
    Vector3,
    Json
};

template <typename T>
inline constexpr ValueType ValueTypeOf = std::is_same_v<T, bool>              ? ValueType::Bool
                                         : std::is_same_v<T, std::int32_t>    ? ValueType::Int
                                         : std::is_same_v<T, float>           ? ValueType::Float
                                         : std::is_same_v<T, double>          ? ValueType::Double
                                         : std::is_same_v<T, std::int64_t>    ? ValueType::Long
                                         : std::is_same_v<T, std::int16_t>    ? ValueType::Short
                                         : std::is_same_v<T, std::uint8_t>    ? ValueType::Byte
                                         : std::is_same_v<T, std::string>     ? ValueType::String
                                         : std::is_same_v<T, engine::Color>   ? ValueType::Color
                                         : std::is_same_v<T, engine::Vector2> ? ValueType::Vector2
                                         : std::is_same_v<T, engine::Vector3> ? ValueType::Vector3
                                         : std::is_same_v<T, Json>            ? ValueType::Json
                                                                              : ValueType::Other;

// "int", "string", ... as content problems name them.
const char* ValueTypeName(ValueType type);

template <typename T = void>
class Property;

// The untyped face of every observable value: its change event.
template <>
class Property<void> {
public:
    virtual ~Property() = default;
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

    Event<> OnChange;

    ValueType Type() const { return type_; }

    // Whether the held value's type is exactly `type`.
    virtual bool IsOfType(const std::type_info& type) const = 0;
    template <typename U>
    bool IsOfType() const {
        return IsOfType(typeid(U));
    }

protected:
    explicit Property(ValueType type) : type_(type) {}
    void OnValueChanged() { OnChange.Invoke(); }

private:
    const ValueType type_;
};

namespace detail {

template <typename T>
struct IsNullable : std::false_type {};
template <typename T>
struct IsNullable<T*> : std::true_type {};
template <typename T>
struct IsNullable<std::shared_ptr<T>> : std::true_type {};
template <typename T>
struct IsNullable<std::optional<T>> : std::true_type {};
template <>
struct IsNullable<Json> : std::true_type {};

// Held by reference in the model's terms: texts and objects compare by their own equality, with
// null handled first. Everything else is a value and goes through IsValueDifferent.
template <typename T>
inline constexpr bool kIsReference = IsNullable<T>::value || std::is_same_v<T, std::string>;

template <typename T>
bool IsNull(const T& v) {
    if constexpr (std::is_same_v<T, Json>)
        return v.is_null();
    else if constexpr (IsNullable<T>::value)
        return !v;
    else
        return false;
}

// Exact equality, a NaN equal to a NaN, component by component for colours and vectors.
inline bool Same(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}
inline bool Same(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}
inline bool Same(engine::Color a, engine::Color b) {
    return Same(a.r, b.r) && Same(a.g, b.g) && Same(a.b, b.b) && Same(a.a, b.a);
}
inline bool Same(engine::Vector2 a, engine::Vector2 b) {
    return Same(a.x, b.x) && Same(a.y, b.y);
}
inline bool Same(engine::Vector3 a, engine::Vector3 b) {
    return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z);
}
template <typename T>
bool Same(const T& a, const T& b) {
    return a == b;
}

}  // namespace detail

// An observable value. SetValue stores a different value and then notifies every OnChange handler;
// a SetValue made while the handlers of this property run is ignored. A text property also has a
// null state, distinct from "": it starts null unless given a value, and SetNull returns to it.
template <typename T>
class Property : public Property<void> {
public:
    using ValueT = T;

    Property() : Property<void>(ValueTypeOf<T>) {}
    explicit Property(T value) : Property<void>(ValueTypeOf<T>), _value(std::move(value)), _null(false) {}

    // A null text reads as "".
    const T& GetValue() const { return _value; }
    bool IsNull() const {
        if constexpr (kIsText)
            return _null;
        else
            return detail::IsNull(_value);
    }

    virtual bool IsValueDifferent(const T& value) const { return !detail::Same(_value, value); }

    virtual void SetValue(T value) {
        Change(
            [&] {
                if (_isValue) return IsValueDifferent(value);
                if constexpr (kIsText) {
                    return _null || _value != value;
                } else if (detail::IsNull(value)) {
                    return !detail::IsNull(_value);
                } else {
                    return detail::IsNull(_value) || !(_value == value);
                }
            },
            [&] {
                _value = std::move(value);
                _null = false;
            });
    }

    // Texts only: back to null (notifies when the text was not null).
    void SetNull() requires std::is_same_v<T, std::string> {
        Change([&] { return !_null; },
               [&] {
                   _value.clear();
                   _null = true;
               });
    }

    using Property<void>::IsOfType;
    bool IsOfType(const std::type_info& type) const override { return type == typeid(T); }

private:
    static constexpr bool kIsText = std::is_same_v<T, std::string>;

    template <typename Decide, typename Store>
    void Change(Decide different, Store store) {
        if (_changing) return;
        _changing = true;
        // Cleared also when a handler throws, so the property does not stay deaf.
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{_changing};
        if (!different()) return;
        store();
        OnValueChanged();
    }

    bool _changing = false;
    T _value{};
    bool _null = kIsText;
    const bool _isValue = !detail::kIsReference<T>;
};

// Typed properties for models that want another change test.
class BoolProperty : public Property<bool> {
public:
    using Property<bool>::Property;
    bool IsValueDifferent(const bool& value) const override { return GetValue() ^ value; }
};

class IntProperty : public Property<int> {
public:
    using Property<int>::Property;
    bool IsValueDifferent(const int& value) const override { return GetValue() != value; }
};

// Different when the gap exceeds the smallest positive single.
class FloatProperty : public Property<float> {
public:
    using Property<float>::Property;
    bool IsValueDifferent(const float& value) const override {
        return std::fabs(GetValue() - value) > std::numeric_limits<float>::denorm_min();
    }
};

class DoubleProperty : public Property<double> {
public:
    using Property<double>::Property;
    bool IsValueDifferent(const double& value) const override {
        return std::fabs(GetValue() - value) > static_cast<double>(std::numeric_limits<float>::denorm_min());
    }
};

class StringProperty : public Property<std::string> {
public:
    using Property<std::string>::Property;
    bool IsValueDifferent(const std::string& value) const override { return GetValue() != value; }
};

// Different when the squared distance of the four components reaches 9.999999e-11.
class ColorProperty : public Property<engine::Color> {
public:
    using Property<engine::Color>::Property;
    bool IsValueDifferent(const engine::Color& value) const override {
        const engine::Color& h = GetValue();
        float dr = h.r - value.r, dg = h.g - value.g, db = h.b - value.b, da = h.a - value.a;
        return !(dr * dr + dg * dg + db * db + da * da < 9.999999e-11f);
    }
};

}  // namespace Weft
