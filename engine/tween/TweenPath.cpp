/*
 * Registers the path component's fields and runs its tween: OnEnable makes a new tween from the
 * current fields and OnDisable kills it, so enabling again plays the path from the beginning.
 */
#include "engine/tween/TweenPath.h"

#include "engine/resources/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/tween/Tweens.h"

namespace engine {

template <>
struct EnumNames<LoopType> {
    static constexpr std::pair<LoopType, const char*> values[] = {{LoopType::Restart, "Restart"},
                                                                  {LoopType::Yoyo, "Yoyo"}};
};

SK_REGISTER(TweenPath) {
    t.Field("points", &TweenPath::points_)
        .Field("duration", &TweenPath::duration_)
        .Field("delay", &TweenPath::delay_)
        .Field("ease", &TweenPath::ease_)
        .Field("loops", &TweenPath::loops_)
        .Field("loopType", &TweenPath::loopType_);
}

void TweenPath::OnEnable() {
    // The tween gets its own copy of the points, so later changes to them wait for the next
    // enable.
    tween_ = Tweens::Path(transform(), points_, duration_)
                 .SetEase(ease_)
                 .SetLoops(loops_, loopType_)
                 .SetDelay(delay_);
}

void TweenPath::OnDisable() {
    tween_.Kill();
}

}  // namespace engine
