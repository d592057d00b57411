#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "engine/time/Task.h"
#include "game/core/util/EasingCurvesUtil.h"
#include "game/ui/binding/Context.h"

namespace Weft {
class WidgetRootContext;
}

namespace Hud {

// What one centre label's template binds: its texts, whether it shows and its alpha.
class InGameLabelItemContext : public Weft::Context {
    WEFT_CONTEXT(InGameLabelItemContext, Weft::Context)
    WEFT_PROPERTY(Hint, std::string)
    WEFT_PROPERTY(SubHint, std::string)
    WEFT_PROPERTY(VisableHint, bool, false)
    WEFT_PROPERTY(Alpha, float, 0.0f)
    WEFT_PROPERTY(BossTalk, std::string)
};

// One centre label: the text comes in shrinking from three times its size while it fades in,
// holds, then fades out at its own size. Runs on real time, so it goes on while the game is paused.
class InGameLabelItem : public engine::Behaviour {
    SK_COMPONENT(InGameLabelItem, engine::Behaviour)
public:
    SKIRMISH_PATCHABLE_CLASS_NAMED(InGameLabelItem, "InGameLabelItem");
    static constexpr float SCALE_FADEIN = 3;
    static constexpr float SCALE_FADEOUT = 1;
    static constexpr float DismissTime = 1;

    engine::Ref<Weft::WidgetRootContext> View;
    InGameLabelItemContext Context;
    EasingCurvesUtil::EaseType easeTypeFadein = EasingCurvesUtil::EaseType::linear;
    EasingCurvesUtil::EaseType easeTypeFadeout = EasingCurvesUtil::EaseType::linear;
    engine::Ref<engine::Transform> trans;

    void Awake() override;
    void ShowText(float fadeInTime, float fadeOutTime, float showTime, const std::string& hint,
                  const std::string& subHint);
    void DismissText();
    static float NowTime();

    // How far a fade of `duration` seconds is after `elapsed`, 0..1. A fade of no length is over
    // at once (0/0 would put NaN into the alpha).
    static float FadeProgress(float elapsed, float duration);

private:
    engine::Task ShowSequence(float fadeInTime, float fadeOutTime, float showTime);
    engine::Task DismissSequence();
    void Restart(engine::Task task);
    void SetScale(float s);

    engine::TaskHandle running_;
};

}  // namespace Hud
