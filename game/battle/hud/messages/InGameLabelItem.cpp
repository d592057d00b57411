/*
 * Animates one text label on real time. ShowText fills the context, sets alpha to 0 and starts
 * ShowSequence, which eases alpha and scale in, holds, then eases alpha out; DismissText replaces
 * that with a fade from the present alpha. Both go through Restart, so a single sequence at a time
 * writes the alpha and the scale. The view gets its values through the context that Awake gives
 * it.
 */
#include "game/battle/hud/messages/InGameLabelItem.h"

#include <algorithm>

#include "engine/resources/EnumNames.h"
#include "engine/resources/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scenescript/SceneScript.h"  // patched methods get a Ref-backed self
#include "engine/time/Time.h"
#include "game/ui/binding/DataContext.h"

// The easing curves by name, for the templates' fields.
template <>
struct engine::EnumNames<EasingCurvesUtil::EaseType> {
    using E = EasingCurvesUtil::EaseType;
    // Each name stands beside its value, so reordering the enum does not change the names that
    // templates use.
    static constexpr std::pair<E, const char*> values[] = {{E::easeInQuad, "easeInQuad"},
                                                           {E::easeOutQuad, "easeOutQuad"},
                                                           {E::easeInOutQuad, "easeInOutQuad"},
                                                           {E::easeInCubic, "easeInCubic"},
                                                           {E::easeOutCubic, "easeOutCubic"},
                                                           {E::easeInOutCubic, "easeInOutCubic"},
                                                           {E::easeInQuart, "easeInQuart"},
                                                           {E::easeOutQuart, "easeOutQuart"},
                                                           {E::easeInOutQuart, "easeInOutQuart"},
                                                           {E::easeInQuint, "easeInQuint"},
                                                           {E::easeOutQuint, "easeOutQuint"},
                                                           {E::easeInOutQuint, "easeInOutQuint"},
                                                           {E::easeInSine, "easeInSine"},
                                                           {E::easeOutSine, "easeOutSine"},
                                                           {E::easeInOutSine, "easeInOutSine"},
                                                           {E::easeInExpo, "easeInExpo"},
                                                           {E::easeOutExpo, "easeOutExpo"},
                                                           {E::easeInOutExpo, "easeInOutExpo"},
                                                           {E::easeInCirc, "easeInCirc"},
                                                           {E::easeOutCirc, "easeOutCirc"},
                                                           {E::easeInOutCirc, "easeInOutCirc"},
                                                           {E::linear, "linear"},
                                                           {E::spring, "spring"},
                                                           {E::easeInBounce, "easeInBounce"},
                                                           {E::easeOutBounce, "easeOutBounce"},
                                                           {E::easeInOutBounce, "easeInOutBounce"},
                                                           {E::easeInBack, "easeInBack"},
                                                           {E::easeOutBack, "easeOutBack"},
                                                           {E::easeInOutBack, "easeInOutBack"},
                                                           {E::easeInElastic, "easeInElastic"},
                                                           {E::easeOutElastic, "easeOutElastic"},
                                                           {E::easeInOutElastic, "easeInOutElastic"},
                                                           {E::punch, "punch"}};
};

WEFT_REGISTER_NAMED(Hud::InGameLabelItemContext, "InGameLabelItemContext");

SK_REGISTER_NAMED(Hud::InGameLabelItem, "InGameLabelItem") {
    t.Field("View", &Hud::InGameLabelItem::View)
        .Field("easeTypeFadein", &Hud::InGameLabelItem::easeTypeFadein)
        .Field("easeTypeFadeout", &Hud::InGameLabelItem::easeTypeFadeout);
}

namespace Hud {

using Ease = EasingCurvesUtil;

// Has to run before a text is shown: it sets the transform that SetScale needs and gives the view
// its context.
void InGameLabelItem::Awake() {
    trans = transform();
    if (View) View->SetContext(&Context);
}

float InGameLabelItem::NowTime() {
    return engine::Time::realtimeSinceStartup();
}

float InGameLabelItem::FadeProgress(float elapsed, float duration) {
    // Written as a negation so that NaN is caught along with 0 and negative durations. Such a fade
    // counts as finished and the division is not reached; otherwise 0.25 s of 0.5 s gives 0.5.
    if (!(duration > 0)) return 1;
    return std::clamp(elapsed / duration, 0.0f, 1.0f);
}

void InGameLabelItem::SetScale(float s) {
    if (trans) trans->localScale({s, s, s});
}

// Stops the running sequence first, since two at once would overwrite each other's alpha and scale
// frame by frame.
void InGameLabelItem::Restart(engine::Task task) {
    if (running_) running_->Stop();
    running_ = StartTask(std::move(task), "InGameLabelItem");
}

void InGameLabelItem::ShowText(float fadeInTime, float fadeOutTime, float showTime, const std::string& hint,
                               const std::string& subHint) {
    SKIRMISH_PATCHABLE(InGameLabelItem, ShowText, fadeInTime, fadeOutTime, showTime, hint, subHint);
    // Restart would stop the old sequence as well, but only after the lines below have already
    // written the new text and alpha.
    if (running_) running_->Stop();
    Context.VisableHint(true);
    Context.Alpha(0);
    Context.Hint(hint);
    Context.SubHint(subHint);
    // Together with alpha 0 this is the state the fade-in begins from, so no trace of the previous
    // text's scale is left before the first step.
    SetScale(SCALE_FADEIN);
    Restart(ShowSequence(fadeInTime, fadeOutTime, showTime));
}

void InGameLabelItem::DismissText() {
    SKIRMISH_PATCHABLE(InGameLabelItem, DismissText);
    Restart(DismissSequence());
}

namespace {
// Seconds of real time since `start`, in doubles: a float clock would end a hold a frame late
// once the run is a few minutes old.
double Since(double start) {
    return engine::Time::realtimeAsDouble() - start;
}
// One microsecond of tolerance for rounding. In the hold and the fade-outs, 1.9999995 s of 2 s
// counts as done; in the fade-in it instead keeps the step that lands on the end.
constexpr double Slack = 1e-6;
}  // namespace

engine::Task InGameLabelItem::ShowSequence(float fadeInTime, float fadeOutTime, float showTime) {
    const double start = engine::Time::realtimeAsDouble();
    // Each frame eases with the time measured at the end of the frame before.
    double elapsed = 0;
    // The end is included, so the body runs even for a fade-in time of 0: FadeProgress then
    // returns 1 and that state lasts one frame.
    while (elapsed <= fadeInTime + Slack) {
        const float t = FadeProgress(static_cast<float>(elapsed), fadeInTime);
        Context.Alpha(Ease::Easing(0, 1, t, easeTypeFadein));
        SetScale(Ease::Easing(SCALE_FADEIN, 1, t, easeTypeFadein));
        elapsed = Since(start);
        co_await engine::NextFrame();
    }
    // The loop may leave before progress 1 was drawn, for example when a 0.3 s fade sees 0.28 s
    // and then 0.31 s, so the full state is set here.
    Context.Alpha(1);
    SetScale(1);
    // Each phase takes its own start time, so a late frame pushes the following phases back
    // instead of shortening them: a fade-in that ends 0.02 s late still gets its full hold.
    const double holdStart = engine::Time::realtimeAsDouble();
    while (Since(holdStart) < showTime - Slack) co_await engine::NextFrame();
    const double fadeStart = engine::Time::realtimeAsDouble();
    elapsed = 0;
    while (elapsed < fadeOutTime - Slack) {
        Context.Alpha(
            Ease::Easing(1, 0, FadeProgress(static_cast<float>(elapsed), fadeOutTime), easeTypeFadeout));
        // Both ends are the same and progress is 0, so the scale stays at SCALE_FADEOUT for the
        // whole fade and only the alpha moves.
        SetScale(Ease::Easing(SCALE_FADEOUT, SCALE_FADEOUT, 0, easeTypeFadeout));
        elapsed = Since(fadeStart);
        co_await engine::NextFrame();
    }
    // The last alpha written may still be above 0, so the hint is switched off instead; ShowText
    // switches it on again.
    Context.VisableHint(false);
}

engine::Task InGameLabelItem::DismissSequence() {
    // Starting from the present alpha avoids a jump: a text dismissed at 0.4 eases from 0.4 to 0.
    const float from = Context.Alpha();
    const double start = engine::Time::realtimeAsDouble();
    double elapsed = 0;
    while (elapsed < DismissTime - Slack) {
        Context.Alpha(
            Ease::Easing(from, 0, FadeProgress(static_cast<float>(elapsed), DismissTime), easeTypeFadeout));
        SetScale(SCALE_FADEOUT);
        elapsed = Since(start);
        co_await engine::NextFrame();
    }
    // The loop ends short of progress 1, so the final 0 is written here. The hint's visibility
    // flag is left as it was, unlike at the end of ShowSequence.
    Context.Alpha(0);
}

}  // namespace Hud
