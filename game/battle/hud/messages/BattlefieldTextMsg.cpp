/*
 * Shows short messages on two centre labels by animating their alpha. The static entry points look
 * up the component that Start registered and do nothing without one; they end in SetText, which
 * takes the dynamic label through fade-in, hold and fade-out. DisplayStaticMsg and ClearStaticMsg
 * work the other label with their own pair of tweens, so the two messages do not cut each other
 * short.
 */
#include "game/battle/hud/messages/BattlefieldTextMsg.h"

#include <cmath>

#include "engine/gui/UILabel.h"
#include "engine/resources/Fields.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scenescript/SceneScript.h"  // patched methods get a Ref-backed self
#include "engine/script/ScriptMath.h"
#include "engine/tween/Tweens.h"
#include "game/data/texts/LanguageManager.h"
#include "game/ui/data/UIDataUtils.h"

SK_REGISTER_NAMED(Hud::BattlefieldTextMsg, "BattlefieldTextMsg") {
    t.Field("label_msgDynamic", &Hud::BattlefieldTextMsg::label_msgDynamic)
        .Field("label_msgStatic", &Hud::BattlefieldTextMsg::label_msgStatic);
}

namespace Hud {

namespace {
engine::PerWorld<engine::Ref<BattlefieldTextMsg>> live;

void SetAlpha(const engine::Ref<engine::UILabel>& label, float a) {
    if (label) label->alpha(a);
}

// A fade of the label's alpha from where it stands; a label gone meanwhile takes nothing.
engine::Tween Fade(const engine::Ref<engine::UILabel>& label, float to, float duration) {
    return engine::Tweens::To([label] { return label ? label->alpha() : 0.0f; },
                              [label](float a) { SetAlpha(label, a); }, to, duration)
        .SetTarget(label.get());
}

void KillBoth(engine::Tween& a, engine::Tween& b) {
    a.Kill();
    b.Kill();
}
}  // namespace

BattlefieldTextMsg* BattlefieldTextMsg::inst() {
    return live->get();
}

void BattlefieldTextMsg::Start() {
    // Both labels begin empty and transparent, and an unset one is skipped.
    for (auto* label : {label_msgDynamic.get(), label_msgStatic.get()}) {
        if (!label) continue;
        label->text("");
        label->alpha(0);
    }
    *live = this;
}

void BattlefieldTextMsg::OnDestroy() {
    // Clears the entry only while it still points here: if a newer instance has already run Start,
    // the end of the old one must not unregister it.
    if (live->get() == this) live->reset();
}

void BattlefieldTextMsg::DisplayMsg(const std::string& msg, engine::Color color) {
    SKIRMISH_PATCHABLE_STATIC(BattlefieldTextMsg, DisplayMsg, msg, color);
    if (BattlefieldTextMsg* m = inst()) m->_DisplayMsg(msg, color);
}

void BattlefieldTextMsg::Msg_C1Destroy() {
    SKIRMISH_PATCHABLE_STATIC(BattlefieldTextMsg, Msg_C1Destroy);
    if (BattlefieldTextMsg* m = inst()) m->_Msg_C1Destroy();
}

void BattlefieldTextMsg::Msg_CaptureC1() {
    SKIRMISH_PATCHABLE_STATIC(BattlefieldTextMsg, Msg_CaptureC1);
    if (BattlefieldTextMsg* m = inst()) m->_Msg_CaptureC1();
}

void BattlefieldTextMsg::_DisplayMsg(const std::string& msg, engine::Color color) {
    SKIRMISH_PATCHABLE(BattlefieldTextMsg, _DisplayMsg, msg, color);
    SetText(msg, color);
}

void BattlefieldTextMsg::_Msg_C1Destroy() {
    SKIRMISH_PATCHABLE(BattlefieldTextMsg, _Msg_C1Destroy);
    SetText(LanguageManager::Text("TowerDestroyed"), UIDataUtils::ConvertColor(204, 0, 0, 255));
}

void BattlefieldTextMsg::_Msg_CaptureC1() {
    SKIRMISH_PATCHABLE(BattlefieldTextMsg, _Msg_CaptureC1);
    SetText(LanguageManager::Text("TowerOccupied"), UIDataUtils::ConvertColor(0, 204, 0, 255));
}

void BattlefieldTextMsg::SetText(const std::string& text, engine::Color color) {
    SKIRMISH_PATCHABLE(BattlefieldTextMsg, SetText, text, color);
    // The lambdas below capture this copy, so a running fade keeps to the label it began with even
    // if the field is changed.
    engine::Ref<engine::UILabel> label = label_msgDynamic;
    if (!label) return;
    label->text(text);
    label->color(color);
    // The old fade-out has to go too: left waiting in its delay, it would later hide the new
    // message.
    KillBoth(fadeInTween, fadeOutTween);
    SetAlpha(label, 0);  // where the whole-number fade starts, so the old alpha never flashes
    // A whole-number fade: the text is out or fully in, never half-way.
    engine::Ref<BattlefieldTextMsg> self(this);
    // Rounding turns the ramp from 0 to 1 into a step: 0.49 gives alpha 0 and 0.5 gives 1.
    fadeInTween =
        engine::Tweens::Value(0, 1, DynamicFadeIn, [label](float v) { SetAlpha(label, std::round(v)); })
            .SetTarget(label.get())
            .OnComplete([self, label] {
                // The component may be gone when the fade-in completes; no fade-out is started
                // then.
                if (!self) return;
                // The hold is the delay of the fade-out: it begins 0.5 + 3 = 3.5 s after SetText
                // and ends at 4 s, unless a new message kills it first.
                self->fadeOutTween = Fade(label, 0, DynamicFadeOut).SetDelay(DynamicHold);
            });
}

void BattlefieldTextMsg::DisplayStaticMsg(const std::string& msg, engine::Color color) {
    SKIRMISH_PATCHABLE(BattlefieldTextMsg, DisplayStaticMsg, msg, color);
    KillBoth(staticMsgTweenFadeIn, staticMsgTweenFadeOut);
    if (!label_msgStatic) return;
    label_msgStatic->text(msg);
    // Only the hue of the given colour is used: the text starts transparent and the fade takes it
    // to 1, whatever color.a was.
    label_msgStatic->color({color.r, color.g, color.b, 0});
    staticMsgTweenFadeIn = Fade(label_msgStatic, 1, StaticFadeIn);
}

void BattlefieldTextMsg::ClearStaticMsg() {
    SKIRMISH_PATCHABLE(BattlefieldTextMsg, ClearStaticMsg);
    KillBoth(staticMsgTweenFadeIn, staticMsgTweenFadeOut);
    if (!label_msgStatic) return;
    // The fade starts from the present alpha, so clearing in the middle of a fade-in causes no
    // jump. The text itself stays in the label.
    staticMsgTweenFadeOut = Fade(label_msgStatic, 0, StaticFadeOut);
}

}  // namespace Hud
