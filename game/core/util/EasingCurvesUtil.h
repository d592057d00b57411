#pragma once

// Interpolation between two numbers along named easing curves.
class EasingCurvesUtil {
public:
    enum class EaseType {
        easeInQuad,
        easeOutQuad,
        easeInOutQuad,
        easeInCubic,
        easeOutCubic,
        easeInOutCubic,
        easeInQuart,
        easeOutQuart,
        easeInOutQuart,
        easeInQuint,
        easeOutQuint,
        easeInOutQuint,
        easeInSine,
        easeOutSine,
        easeInOutSine,
        easeInExpo,
        easeOutExpo,
        easeInOutExpo,
        easeInCirc,
        easeOutCirc,
        easeInOutCirc,
        linear = 21,
        spring,
        easeInBounce,
        easeOutBounce,
        easeInOutBounce,
        easeInBack,
        easeOutBack,
        easeInOutBack,
        easeInElastic,
        easeOutElastic,
        easeInOutElastic = 31,
        punch = 32,
    };

    // The curve's value at `value` (0 at start, 1 at end). Only linear and spring clamp `value`
    // to 0..1; punch and unknown types ease linearly.
    static float Easing(float start, float end, float value, EaseType easeType);
};
