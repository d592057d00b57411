#pragma once
#include <vector>

#include "engine/base/Color.h"

namespace engine {

// Colours along 0..1, straight lines between keys; before the first key and after the last the
// end colours hold. Without keys it is white.
class Gradient {
public:
    struct Key {
        float time;
        Color color;
    };
    Gradient() = default;
    explicit Gradient(std::vector<Key> keys);

    Color Evaluate(float t) const;
    const std::vector<Key>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }

private:
    std::vector<Key> keys_;
};

// A value drawn between two ends (both ends included); equal ends give a constant.
struct FloatRange {
    float min = 0, max = 0;
    FloatRange() = default;
    FloatRange(float value) : min(value), max(value) {}
    FloatRange(float lo, float hi) : min(lo), max(hi) {}
    float Lerp(float t) const { return min + (max - min) * t; }
};

struct ColorRange {
    Color min = Color::White(), max = Color::White();
    ColorRange() = default;
    ColorRange(Color c) : min(c), max(c) {}
    ColorRange(Color lo, Color hi) : min(lo), max(hi) {}
    Color Lerp(float t) const { return Color::LerpUnclamped(min, max, t); }
};

}  // namespace engine
