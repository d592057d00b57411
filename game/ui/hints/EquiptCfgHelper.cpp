/*
 * Runs a one-shot demonstration as a chain of callbacks. The start call raises the panel over the
 * mask and plays the press frames; their end starts the slide, the slide's end sends a message
 * back to the course's object, and that plays the release frames, whose end clears the screen. The
 * static steps find the course through one slot per World, which Awake fills and OnDestroy
 * empties.
 */
#include "game/ui/hints/EquiptCfgHelper.h"

#include "engine/gui/UIPanel.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/tween/Tweens.h"
#include "game/ui/overlays/MaskPage.h"
#include "game/ui/widgets/UIAnimations.h"

SK_REGISTER(EquiptCfgHelper) {
    t.Field("beginPos", &EquiptCfgHelper::beginPos)
        .Field("endPos", &EquiptCfgHelper::endPos)
        .Field("transHelper", &EquiptCfgHelper::transHelper)
        .Field("panel", &EquiptCfgHelper::panel)
        .Message("BeginHelpCourse", &EquiptCfgHelper::BeginHelpCourseByName)
        .Message("OnFinishedMoveto", &EquiptCfgHelper::OnFinishedMoveto);
}

namespace {
engine::PerWorld<engine::Ref<EquiptCfgHelper>> registered;

constexpr int PressFrom = 0, PressFrames = 2;
constexpr int ReleaseFrom = 3, ReleaseFrames = 7;
}  // namespace

EquiptCfgHelper* EquiptCfgHelper::_instance() {
    return registered->get();
}

void EquiptCfgHelper::Awake() {
    if (!*registered) *registered = this;  // a later course leaves the first in place
}

void EquiptCfgHelper::OnDestroy() {
    // A second course that found the slot taken in Awake must not empty it when it goes, or the
    // first would become unreachable.
    if (registered->get() == this) registered->reset();
}

void EquiptCfgHelper::Start() {
    uiAnimation = transHelper ? transHelper->gameObject()->GetComponent<UISpriteAnimationExtend>() : nullptr;
    if (uiAnimation) uiAnimation->gameObject()->SetActive(false);
}

UISpriteAnimationExtend* EquiptCfgHelper::Animation() {
    // Started before its first frame: the hand's animation is found now.
    if (!uiAnimation && transHelper)
        uiAnimation = transHelper->gameObject()->GetComponent<UISpriteAnimationExtend>();
    return uiAnimation.get();
}

void EquiptCfgHelper::BeginHelpCourse() {
    EquiptCfgHelper* self = _instance();
    if (!self) return;
    // Depth 101 against the mask's 100 keeps the hand's panel above the darkening.
    if (self->panel) self->panel->depth(PanelDepth);
    MaskLayer::Mask(MaskDepth, MaskAlpha, nullptr, 0, false);
    if (self->transHelper) self->transHelper->gameObject()->SetActive(true);
    if (UISpriteAnimationExtend* anim = self->Animation())
        anim->PlayOn(PressFrom, PressFrames, false, [] { MoveToLeft(); });
}

void EquiptCfgHelper::BeginHelpCourseByName() {
    BeginHelpCourse();
}

void EquiptCfgHelper::MoveToLeft() {
    EquiptCfgHelper* self = _instance();
    if (!self || !self->transHelper || !self->endPos) return;
    // The slide lasts two seconds, and the object may be destroyed in that time. The Ref then
    // tests false and the message is dropped.
    engine::Ref<engine::SceneObject> course(self->gameObject());
    engine::Tweens::Move(self->transHelper.get(), self->endPos->position(), SlideTime)
        .SetEase(engine::Ease::OutSine)
        .OnComplete([course] {
            // Sent by name, so it depends on the "OnFinishedMoveto" entry registered at the top;
            // renaming one without the other breaks the chain.
            if (course) course->SendMessage("OnFinishedMoveto");
        });
}

void EquiptCfgHelper::OnFinishedMoveto() {
    UISpriteAnimationExtend* anim = Animation();
    if (!anim) return;
    engine::Ref<EquiptCfgHelper> self(this);
    anim->PlayOn(ReleaseFrom, ReleaseFrames, false, [self] {
        if (!self) return;
        MaskLayer::SetVisible(false);
        if (self->transHelper) self->transHelper->gameObject()->SetActive(false);
        if (self->uiAnimation && self->beginPos)
            self->uiAnimation->transform()->position(self->beginPos->position());
    });
}
