#pragma once
#include <vector>

#include "engine/base/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

namespace engine {

// Moves its object along a path tween (Tweens::Path) for as long as it is enabled on an active
// object: content's way to make something fly without code of its own. The path starts where the
// object is when the tween starts.
class TweenPath : public Component {
    SK_COMPONENT(TweenPath, Component)
public:
    TweenPath() = default;

    const std::vector<Vector3>& points() const { return points_; }
    void points(std::vector<Vector3> p) { points_ = std::move(p); }
    float duration() const { return duration_; }
    void duration(float d) { duration_ = d; }

    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<Vector3> points_;
    float duration_ = 1;
    float delay_ = 0;
    Ease ease_ = Ease::Linear;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    Tween tween_;
};

}  // namespace engine
