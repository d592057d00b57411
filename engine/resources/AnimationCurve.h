#pragma once
#include <optional>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    // Slopes at the key; a missing one makes its side of the segment follow the straight line.
    std::optional<float> inTangent, outTangent;
};

// A curve of keyframes: straight lines between keys unless tangents are given (then cubic Hermite);
// before the first key and after the last the curve holds the end values.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Keeps the keys ordered by time; a key at an existing time goes after it.
    void AddKey(Keyframe key);
    void AddKey(float time, float value) { AddKey(Keyframe{time, value, {}, {}}); }
    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }

    // 0 without keys.
    float Evaluate(float time) const;

    friend bool operator==(const AnimationCurve& a, const AnimationCurve& b);

private:
    std::vector<Keyframe> keys_;
};

bool operator==(const Keyframe& a, const Keyframe& b);

}  // namespace engine
