/*
 * Runs a one-label message through a timed chain in which each stage starts the next. Bringing the
 * page in reads text, color and times from the bag and puts the label in its transparent start
 * pose; the end of the bring-in starts the rise, the scale-up and the fade-in together. The end of
 * the scale tween starts the hold, the hold starts the fade-out, and the end of that hides the
 * page. The stage callbacks hold the page through a Ref and test it first, so the chain stops if
 * the page is gone.
 */
#include "game/ui/overlays/PromptMsgPage.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/UILabel.h"
#include "engine/scenescript/SceneScript.h"  // patched methods get a Ref-backed self
#include "engine/tween/Tweens.h"
#include "game/ui/data/UIDataUtils.h"

SK_REGISTER(PromptMsgPage) {
    t.Field("msgTxt", &PromptMsgPage::msgTxt);
}

namespace {
constexpr const char* IdFadeIn = "ID_FadeIn";
constexpr const char* IdFadeOut = "ID_FadeOut";

// The label's alpha as a tween value; a label gone meanwhile reads 0 and takes nothing.
engine::Tween FadeLabel(engine::UILabel* label, float to, float duration) {
    engine::Ref<engine::UILabel> l(label);
    return engine::Tweens::To([l] { return l ? l->alpha() : 0.0f; },
                              [l](float a) {
                                  if (l) l->alpha(a);
                              },
                              to, duration)
        .SetTarget(label);
}
// Rises fast and then flattens: 0 gives 0, 0.5 gives about 0.87 and 1 gives 1. The max keeps a k
// outside 0..2 from putting a negative number under the root.
float CircOut(float k) {
    const float u = k - 1;
    return std::sqrt(std::max(0.0f, 1 - u * u));
}
}  // namespace

void PromptMsgPage::OnBringIn(const PageDataPtr& bag) {
    text = bag->GetOr<std::string>("text", "");
    color = bag->GetOr<engine::Color>("color", UIDataUtils::RED_TXT_COLOR);
    fadein = bag->GetOr<float>("fadein", 0.2f);
    fadeout = bag->GetOr<float>("fadeout", 1.0f);
    sustain = bag->ContainsKey("sustain") ? bag->GetFloat("sustain") : 3.0f;
    engine::UILabel* label = msgTxt.get();
    if (!label) return;
    label->text(text);
    engine::Transform* t = label->transform();
    t->localScale(engine::Vector3::One() * StartScale);
    t->localPosition({0, 0, 0});
    // Only the rgb of the color is used; alpha starts at 0 because the fade-in raises it to 1.
    label->color({color.r, color.g, color.b, 0});
}

void PromptMsgPage::OnFinishBringIn(const PageDataPtr& bag) {
    BasePage::OnFinishBringIn(bag);
    BeginTween();
}

void PromptMsgPage::BeginTween() {
    SKIRMISH_PATCHABLE(PromptMsgPage, BeginTween);
    if (msgTxt) {
        engine::Tweens::Kill(msgTxt->transform());
        engine::Tweens::Kill(msgTxt.get());  // alpha tweens without an id (the later start's)
    }
    // Stops a hold left from an earlier toast, which would otherwise fade the new message out too
    // soon.
    seq.Kill();
    engine::Tweens::Kill(IdFadeIn);
    engine::Tweens::Kill(IdFadeOut);
    StartTweens(IdFadeIn);
}

void PromptMsgPage::StartTweens(const char* fadeInId) {
    engine::UILabel* label = msgTxt.get();
    if (!label) return;
    engine::Transform* t = label->transform();
    // Circular ease-out, which the tween library has no curve for: driven over a linear 0..1.
    engine::Ref<engine::Transform> rising(t);
    const float fromY = t->localPosition().y;
    engine::Tweens::Value(0, 1, RiseTime,
                          [rising, fromY](float k) {
                              if (!rising) return;
                              engine::Vector3 p = rising->localPosition();
                              // Moves to RiseHeight, not up by it: from 0, half the time gives
                              // about 52 of the 60.
                              p.y = fromY + (RiseHeight - fromY) * CircOut(k);
                              rising->localPosition(p);
                          })
        .SetEase(engine::Ease::Linear)
        .SetTarget(t->gameObject());
    engine::Ref<PromptMsgPage> self(this);
    // The hold waits for the scale tween, not for the fade: with the defaults it starts after 1.2
    // s, though the fade-in ends after 0.2 s, and the toast takes 1.2 + 3 + 1 = 5.2 s. A fadein
    // above RiseTime is still running when the hold begins.
    engine::Tweens::Scale(t, engine::Vector3::One(), RiseTime).OnComplete([self] {
        if (self) self->OnFadeInFinish();
    });
    engine::Tween fade = FadeLabel(label, 1, fadein);
    if (fadeInId) fade.SetId(fadeInId);
}

void PromptMsgPage::OnFadeInFinish() {
    SKIRMISH_PATCHABLE(PromptMsgPage, OnFadeInFinish);
    seq.Kill();
    engine::Ref<PromptMsgPage> self(this);
    seq = engine::Tweens::NewSequence();
    seq.AppendInterval(sustain).AppendCallback([self] {
        if (self) self->FadeOut();
    });
}

void PromptMsgPage::FadeOut() {
    SKIRMISH_PATCHABLE(PromptMsgPage, FadeOut);
    if (!msgTxt) return;
    engine::Ref<PromptMsgPage> self(this);
    FadeLabel(msgTxt.get(), 0, fadeout).SetId(IdFadeOut).OnComplete([self] {
        if (self) self->OnFadeOutFinish();
    });
}

void PromptMsgPage::OnFadeOutFinish() {
    SKIRMISH_PATCHABLE(PromptMsgPage, OnFadeOutFinish);
    Hide();
}

engine::Task PromptMsgPage::BeginTweenLater() {
    co_await engine::NextFrame();
    co_await engine::EndOfFrame();
    StartTweens(nullptr);
}
