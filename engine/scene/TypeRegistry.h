/*
 * Converts numbers, bools and strings between component fields and JSON, with one FieldTraits
 * specialization per kind. FromJson checks the JSON type first and throws std::invalid_argument on
 * a mismatch, so the field keeps its old value. None of these kinds uses the FieldContext.
 */
#pragma once
// The field kinds of numbers, bools and texts with the type builder: what SK_REGISTER bodies that
// register fields, and other folders' field kinds, need.
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/base/Json.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

// bool counts as arithmetic in C++, so it is excluded here and has its own specialization below.
template <typename T>
struct FieldTraits<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static const char* Kind() { return std::is_floating_point_v<T> ? "float" : "int"; }
    static Json ToJson(const T& v) { return v; }
    static void FromJson(T& v, const Json& j, FieldContext*) {
        if (!j.is_number()) throw std::invalid_argument("expected a number");
        if constexpr (std::is_floating_point_v<T>) {
            v = j.get<T>();
        } else if (j.is_number_float()) {
            v = detail::SaturatingCast<T>(j.get<double>());
        } else if (j.is_number_unsigned()) {
            // Values above the int64_t maximum would not survive the signed branch, hence
            // uint64_t. Whatever exceeds T's maximum is clamped: 3000000000 read into a 32-bit int
            // gives 2147483647.
            auto u = j.get<uint64_t>();
            v = u > static_cast<uint64_t>(std::numeric_limits<T>::max()) ? std::numeric_limits<T>::max()
                                                                         : static_cast<T>(u);
        } else {
            v = detail::SaturatingCast<T>(j.get<int64_t>());
        }
    }
};
template <>
struct FieldTraits<bool> {
    static const char* Kind() { return "bool"; }
    static Json ToJson(const bool& v) { return v; }
    static void FromJson(bool& v, const Json& j, FieldContext*) {
        // Numbers are refused too: 0 and 1 do not pass for false and true.
        if (!j.is_boolean()) throw std::invalid_argument("expected true or false");
        v = j.get<bool>();
    }
};
template <>
struct FieldTraits<std::string> {
    static const char* Kind() { return "string"; }
    static Json ToJson(const std::string& v) { return v; }
    static void FromJson(std::string& v, const Json& j, FieldContext*) {
        if (!j.is_string()) throw std::invalid_argument("expected a text");
        v = j.get<std::string>();
    }
};

}  // namespace engine
