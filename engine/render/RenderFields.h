#pragma once
// Template field kinds of the render components: sprites, rectangles, colour gradients, value
// ranges and the render enums.
#include "engine/base/Rect.h"
#include "engine/render/Camera.h"
#include "engine/render/Gradient.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Fields.h"

namespace engine {

template <>
struct EnumNames<CameraClearFlags> {
    static constexpr std::pair<CameraClearFlags, const char*> values[] = {
        {CameraClearFlags::SolidColor, "SolidColor"},
        {CameraClearFlags::Depth, "Depth"},
        {CameraClearFlags::Nothing, "Nothing"}};
};

// {"atlas": "Atlas/Soldier", "sprite": "run_0"}, {"texture": "Textures/Sky"} or null.
template <>
struct FieldTraits<SpriteRef> : AssignCopy<SpriteRef> {
    static const char* Kind() { return "sprite"; }
    static Json ToJson(const SpriteRef& v);
    static void FromJson(SpriteRef& v, const Json& j, FieldContext*);
};

// [x, y, width, height].
template <>
struct FieldTraits<Rect> : AssignCopy<Rect> {
    static const char* Kind() { return "Rect"; }
    static Json ToJson(const Rect& v) { return fields::Vector({v.x, v.y, v.width, v.height}); }
    static void FromJson(Rect& v, const Json& j, FieldContext*);
};

// A list of [time, colour] keys, times in 0..1.
template <>
struct FieldTraits<Gradient> : AssignCopy<Gradient> {
    static const char* Kind() { return "Gradient"; }
    static Json ToJson(const Gradient& v);
    static void FromJson(Gradient& v, const Json& j, FieldContext*);
};

// A number, or [min, max].
template <>
struct FieldTraits<FloatRange> : AssignCopy<FloatRange> {
    static const char* Kind() { return "FloatRange"; }
    static Json ToJson(const FloatRange& v);
    static void FromJson(FloatRange& v, const Json& j, FieldContext*);
};

// A colour, or {"min": colour, "max": colour}.
template <>
struct FieldTraits<ColorRange> : AssignCopy<ColorRange> {
    static const char* Kind() { return "ColorRange"; }
    static Json ToJson(const ColorRange& v);
    static void FromJson(ColorRange& v, const Json& j, FieldContext*);
};

}  // namespace engine
