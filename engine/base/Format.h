#pragma once
// Composite formatting: "{index[,alignment][:format]}" with "{{" and "}}" for literal braces.
// Numeric formats: standard D, X, F, N, P, E, G, R (optionally with a precision digit count) and
// custom patterns built from 0 # . , % with quoted literals and ';' sections. Numbers are rounded
// half away from zero: the standard formats on the exact decimal value, custom patterns on the
// value's first 15 significant digits (7 for a float); a plain "{0}" of a double or float is its
// general 15 (7) digit text (ToText). Strings and bools ignore the format.
// A missing argument, a malformed item or an unknown/unsuitable format throws
// std::invalid_argument naming the format text.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class FormatArg {
public:
    using Value = std::variant<std::int32_t, std::int64_t, double, float, bool, std::string>;

    FormatArg(bool v) : value_(v) {}
    FormatArg(double v) : value_(v) {}
    FormatArg(float v) : value_(v) {}
    // 32-bit signed values stay 32-bit so hex shows their own width; other integers widen.
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) FormatArg(T v) {
        if constexpr (std::is_signed_v<T> && sizeof(T) <= 4)
            value_ = static_cast<std::int32_t>(v);
        else
            value_ = static_cast<std::int64_t>(v);
    }
    FormatArg(char) = delete;  // a character or a small number? say which
    FormatArg(const char* v) : value_(std::string(v ? v : "")) {}
    FormatArg(std::string_view v) : value_(std::string(v)) {}
    FormatArg(const std::string& v) : value_(v) {}
    FormatArg(std::string&& v) : value_(std::move(v)) {}

    const Value& value() const { return value_; }

private:
    Value value_;
};

std::string Format(std::string_view fmt, const std::vector<FormatArg>& args);
// As Format, but an item naming an argument that is not given stays in the text as written, and
// `missing` (when given) is set when that happened. Malformed items still throw.
std::string FormatKeepingMissing(std::string_view fmt, const std::vector<FormatArg>& args, bool* missing);

template <typename... Args>
requires(!(sizeof...(Args) == 1 && (std::same_as<std::remove_cvref_t<Args>, std::vector<FormatArg>> &&
                                    ...))) std::string Format(std::string_view fmt, Args&&... args) {
    return Format(fmt, std::vector<FormatArg>{FormatArg(std::forward<Args>(args))...});
}

// One value with one format string, as "{0:format}" would print it.
std::string FormatValue(const FormatArg& arg, std::string_view format);

}  // namespace engine
