/*
 * Scrolls a panel's content under a still clip window and eases objects to a target position.
 * Press and Drag move the content and build up momentum_, LateUpdate spends it after release, and
 * RestrictWithinBounds hands what correction is left to a SpringPanel. Scroll moves and panel
 * springs both go through SpringPanel::MovePanel, which keeps position and clip offset in step.
 * UIDragScrollView only passes input up to the scroll view.
 */
#include "engine/gui/UIScrollView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/gui/GuiFields.h"
#include "engine/gui/UIDragDrop.h"
#include "engine/gui/UIPanel.h"
#include "engine/gui/UIWidget.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"

namespace engine {

template <>
struct EnumNames<UIScrollMovement> {
    static constexpr std::pair<UIScrollMovement, const char*> values[] = {
        {UIScrollMovement::Horizontal, "Horizontal"},
        {UIScrollMovement::Vertical, "Vertical"},
        {UIScrollMovement::Unrestricted, "Unrestricted"}};
};

SK_REGISTER(SpringPanel) {
    t.Field("target", &SpringPanel::target).Field("strength", &SpringPanel::strength);
}
SK_REGISTER(SpringPosition) {
    t.Field("target", &SpringPosition::target)
        .Field("strength", &SpringPosition::strength)
        .Field("onFinished", &SpringPosition::onFinished);
}
SK_REGISTER(UIScrollView) {
    t.Field("movement", &UIScrollView::movement)
        .Field("momentumAmount", &UIScrollView::momentumAmount)
        .Field("dampen", &UIScrollView::dampen)
        .Field("restrictWithinPanel", &UIScrollView::restrictWithinPanel)
        .Field("disableDragIfFits", &UIScrollView::disableDragIfFits)
        .Message("OnPress", &UIScrollView::OnPress)
        .Message("OnDrag", &UIScrollView::OnDrag);
}
SK_REGISTER(UIDragScrollView) {
    t.Message("OnPress", &UIDragScrollView::OnPress).Message("OnDrag", &UIDragScrollView::OnDrag);
}

namespace {

// How far a spring gets in one frame of real time.
float SpringStep(float strength) {
    // The exponential makes the easing independent of frame rate: two short frames leave the same
    // distance as one frame of their total length. Strength 13 at 1/60 s covers about 0.195 of the
    // way.
    return 1.0f - std::exp(-strength * Time::unscaledDeltaTime());
}

}  // namespace

void SpringPanel::MovePanel(SceneObject* go, Vector3 delta) {
    Transform* t = go->transform();
    t->localPosition(t->localPosition() + delta);
    if (auto* p = go->GetComponent<UIPanel>()) p->clipOffset(p->clipOffset() - Vector2{delta.x, delta.y});
}

SpringPanel* SpringPanel::Begin(SceneObject* go, Vector3 pos, float s) {
    auto* sp = go->GetComponent<SpringPanel>();
    if (!sp) sp = go->AddComponent<SpringPanel>();
    // A spring already on the object is reused and redirected, so two never pull at once. Its
    // onFinished is left as it was, so a handler from an earlier run still fires unless the caller
    // replaces it.
    sp->target = pos;
    sp->strength = s;
    sp->start_ = go->transform()->localPosition();
    sp->enabled(true);
    return sp;
}

void SpringPanel::Update() {
    const Vector3 now = transform()->localPosition();
    Vector3 next = Vector3::Lerp(now, target, SpringStep(strength));
    const bool done = (next - target).Magnitude() < 0.5f;
    if (done) next = target;
    MovePanel(gameObject(), next - now);
    if (!done) return;
    // Disabled before the handler runs, so a handler that calls Begin can start the spring again.
    enabled(false);
    const Vector3 moved = target - start_;
    UISpringDirection dir;
    // A move of (-300, 40) reports Left. Equal axes count as horizontal, and no movement at all
    // reports Right.
    if (std::fabs(moved.x) >= std::fabs(moved.y))
        dir = moved.x < 0 ? UISpringDirection::Left : UISpringDirection::Right;
    else
        dir = moved.y < 0 ? UISpringDirection::Down : UISpringDirection::Up;
    if (onFinished) onFinished(dir);
}

SpringPosition* SpringPosition::Begin(SceneObject* go, Vector3 pos, float s) {
    auto* sp = go->GetComponent<SpringPosition>();
    if (!sp) sp = go->AddComponent<SpringPosition>();
    sp->target = pos;
    sp->strength = s;
    sp->enabled(true);
    return sp;
}

void SpringPosition::Update() {
    Vector3 next = Vector3::Lerp(transform()->localPosition(), target, SpringStep(strength));
    const bool done = (next - target).Magnitude() < 0.5f;
    transform()->localPosition(done ? target : next);
    if (!done) return;
    enabled(false);
    onFinished.Execute();
}

UIPanel* UIScrollView::panel() const {
    return GetComponent<UIPanel>();
}

Rect UIScrollView::bounds() const {
    return RelativeWidgetBounds(transform(), gameObject(), false);
}

void UIScrollView::Press(bool down) {
    pressed_ = down;
    if (down) {
        // A new press stops both the glide and a running spring, which would otherwise fight the
        // drag.
        momentum_ = {};
        if (auto* sp = GetComponent<SpringPanel>()) sp->enabled(false);
    } else if (restrictWithinPanel) {
        // Almost at rest, the content springs back now; with more momentum, LateUpdate does this
        // when the glide ends.
        if (momentum_.Magnitude() < 0.01f) RestrictWithinBounds(false);
    }
}

void UIScrollView::Drag(Vector2 delta) {
    if (!pressed_) return;
    Vector3 d = DragToLocal(transform(), delta);
    // The blocked axis is cleared before momentum is taken, so the glide keeps to the allowed axis
    // too.
    if (movement == UIScrollMovement::Horizontal) d.y = 0;
    if (movement == UIScrollMovement::Vertical) d.x = 0;
    MoveRelative(d);
    // Momentum leans towards the latest moves.
    const Vector2 push = Vector2{d.x, d.y} * (0.01f * momentumAmount);
    momentum_ = Vector2::Lerp(momentum_, momentum_ + push, 0.67f);
}

void UIScrollView::MoveRelative(Vector3 relative) {
    SpringPanel::MovePanel(gameObject(), relative);
}

bool UIScrollView::RestrictWithinBounds(bool instant) {
    const UIPanel* p = panel();
    // Without clipping there is no window to hold the content in.
    if (!p || p->clipping() == UIClipping::None) return false;
    const Rect clip = p->finalClipRegion();
    const Rect b = bounds();
    // How far the content must move so that it covers the region (or, smaller, starts at its top-left).
    auto axis = [](float lo, float hi, float clo, float chi) {
        if (hi - lo < chi - clo) return clo - lo;  // smaller than the window: align the low edge
        // Content from 20 to 520 in a window from 0 to 200 leaves a gap at the low edge and moves
        // by -20. Content from -350 to 150 falls short at the high edge and moves by +50.
        if (lo > clo) return clo - lo;
        if (hi < chi) return chi - hi;
        return 0.0f;
    };
    float dx = axis(b.x, b.x + b.width, clip.x, clip.x + clip.width);
    // y points up, so short content is aligned by its high edge to sit at the top: content 50 to
    // 150 in a window 0 to 200 moves up by 50.
    float dy = b.height < clip.height ? (clip.y + clip.height) - (b.y + b.height)
                                      : axis(b.y, b.y + b.height, clip.y, clip.y + clip.height);
    if (movement == UIScrollMovement::Horizontal) dy = 0;
    if (movement == UIScrollMovement::Vertical) dx = 0;
    if (std::fabs(dx) < 0.01f && std::fabs(dy) < 0.01f) return false;
    const Vector3 d(dx, dy, 0);
    if (instant)
        MoveRelative(d);
    else
        SpringPanel::Begin(gameObject(), transform()->localPosition() + d, 13);
    return true;
}

void UIScrollView::LateUpdate() {
    if (pressed_) return;
    const float dt = Time::unscaledDeltaTime();
    if (momentum_.Magnitude() > 0.01f) {
        MoveRelative({momentum_.x, momentum_.y, 0});
        // The floor of 0 keeps a long frame from reversing the glide: dampen 9 over 0.2 s would
        // give a factor of -0.8.
        momentum_ = momentum_ * std::max(0.0f, 1.0f - dampen * dt);
        // Tested inside the glide branch, so the spring back starts once, on the frame the glide
        // ends.
        if (momentum_.Magnitude() <= 0.01f) {
            momentum_ = {};
            if (restrictWithinPanel) RestrictWithinBounds(false);
        }
    }
}

UIScrollView* UIDragScrollView::Find() const {
    for (const Transform* t = transform(); t; t = t->parent())
        if (auto* s = t->gameObject()->GetComponent<UIScrollView>()) return s;
    return nullptr;
}

void UIDragScrollView::OnPress(bool down) {
    // A scroll view on this same object registers OnPress and OnDrag itself, so forwarding to it
    // would handle the input twice.
    if (UIScrollView* s = Find(); s && s->gameObject() != gameObject()) s->Press(down);
}

void UIDragScrollView::OnDrag(Vector2 delta) {
    if (UIScrollView* s = Find(); s && s->gameObject() != gameObject()) s->Drag(delta);
}

}  // namespace engine
