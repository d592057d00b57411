#pragma once
#include <cstdint>
#include <string_view>

#include "engine/base/Mathf.h"

namespace engine {

struct Color32;

// Linear RGBA in 0..1 (values outside are kept; conversion to bytes clamps).
struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    Color(Color32 c);

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    // A warm yellow (255, 235, 4): the art was tuned against it, not pure (255, 255, 0).
    static constexpr Color Yellow() { return {1.0f, 0.921568632f, 0.0156862754f, 1.0f}; }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }

    static Color Lerp(Color x, Color y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
    static Color LerpUnclamped(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }

    // "#rrggbb", "#rrggbbaa", "rrggbb" or "rrggbbaa"; alpha is 1 when absent.
    static bool TryParseHex(std::string_view text, Color& out);
    // As TryParseHex; throws std::invalid_argument naming the text when it is not a colour.
    static Color FromHex(std::string_view text);

    friend Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
    friend Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
    // Tinting: component-wise.
    friend Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    friend Color operator*(Color x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
    friend Color operator*(float s, Color x) { return x * s; }
    friend Color operator/(Color x, float s) { return {x.r / s, x.g / s, x.b / s, x.a / s}; }
    friend bool operator==(Color x, Color y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
    friend bool operator!=(Color x, Color y) { return !(x == y); }
};

// RGBA bytes, as stored in images and colour markup.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_)
        : r(r_), g(g_), b(b_), a(a_) {}
    // Clamped to 0..1, then rounded to the nearest byte.
    Color32(Color c) : r(toByte(c.r)), g(toByte(c.g)), b(toByte(c.b)), a(toByte(c.a)) {}

    friend bool operator==(Color32 x, Color32 y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }
    friend bool operator!=(Color32 x, Color32 y) { return !(x == y); }

private:
    static std::uint8_t toByte(float v) {
        return static_cast<std::uint8_t>(
            Mathf::RoundToInt(Mathf::Clamp01(std::isnan(v) ? 0.0f : v) * 255.0f));
    }
};

inline Color::Color(Color32 c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

}  // namespace engine
