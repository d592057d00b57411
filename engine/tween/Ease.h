/*
 * Names the easing curves a tween can follow and ties each to its text. A tween's settings hold
 * one Ease value, Evaluate turns it and the elapsed fraction into the eased fraction, and the
 * EnumNames table pairs the same values with strings. The three have to stay in step: a new curve
 * needs an enumerator, a row in the table and a case in Evaluate, without which it moves linearly.
 */
#pragma once
#include <utility>

#include "engine/resources/EnumNames.h"

namespace engine {

// How a tween's value moves from its start (0) to its end (1) over its duration.
enum class Ease {
    Linear,
    // In every family Out is In turned round, 1 - In(1 - t), and InOut passes 0.5 at t = 0.5.
    InSine,
    OutSine,
    InOutSine,
    // Quad to Quint are the powers 2 to 5: at t = 0.5 the In forms give 0.25, 0.125, 0.0625 and
    // 0.03125.
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    // InBack dips to about -0.1 near t = 0.42 before it rises; OutBack peaks at about 1.1 near t =
    // 0.58.
    InBack,
    OutBack,
    InOutBack,
    // Swings that grow towards the end (In) or die away from the start (Out): InElastic is at
    // about -0.35 at t = 0.85, then shoots up to 1.
    InElastic,
    OutElastic,
    InOutElastic,
    // These stay within 0 to 1: OutBounce touches 1 at about 0.36, 0.73 and 0.91 before it ends
    // there.
    InBounce,
    OutBounce,
    InOutBounce,
};

// The eased value at t (0..1): exactly 0 at 0 and 1 at 1; back and elastic go beyond on the way.
float Evaluate(Ease ease, float t);

template <>
struct EnumNames<Ease> {
    // Each row names its enumerator, so the pairing does not depend on the enum's order.
    static constexpr std::pair<Ease, const char*> values[] = {{Ease::Linear, "Linear"},
                                                              {Ease::InSine, "InSine"},
                                                              {Ease::OutSine, "OutSine"},
                                                              {Ease::InOutSine, "InOutSine"},
                                                              {Ease::InQuad, "InQuad"},
                                                              {Ease::OutQuad, "OutQuad"},
                                                              {Ease::InOutQuad, "InOutQuad"},
                                                              {Ease::InCubic, "InCubic"},
                                                              {Ease::OutCubic, "OutCubic"},
                                                              {Ease::InOutCubic, "InOutCubic"},
                                                              {Ease::InQuart, "InQuart"},
                                                              {Ease::OutQuart, "OutQuart"},
                                                              {Ease::InOutQuart, "InOutQuart"},
                                                              {Ease::InQuint, "InQuint"},
                                                              {Ease::OutQuint, "OutQuint"},
                                                              {Ease::InOutQuint, "InOutQuint"},
                                                              {Ease::InExpo, "InExpo"},
                                                              {Ease::OutExpo, "OutExpo"},
                                                              {Ease::InOutExpo, "InOutExpo"},
                                                              {Ease::InBack, "InBack"},
                                                              {Ease::OutBack, "OutBack"},
                                                              {Ease::InOutBack, "InOutBack"},
                                                              {Ease::InElastic, "InElastic"},
                                                              {Ease::OutElastic, "OutElastic"},
                                                              {Ease::InOutElastic, "InOutElastic"},
                                                              {Ease::InBounce, "InBounce"},
                                                              {Ease::OutBounce, "OutBounce"},
                                                              {Ease::InOutBounce, "InOutBounce"}};
};

}  // namespace engine
