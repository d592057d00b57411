/*
 * Runs progress bars, sliders, text inputs, sprite animations and anchors. The value setters of
 * bar and input share one path: bring the value into range, return if it is unchanged, store it,
 * refresh the widgets, then run onChange. A slider only turns the pointer position into a fraction
 * and hands it to the bar's setter. Animations and anchors do their work in Update, while
 * UIWidget::UpdateAnchors applies anchors at once.
 */
#include "engine/gui/UIControls.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Text.h"
#include "engine/gui/GuiFields.h"
#include "engine/gui/UIEvents.h"
#include "engine/gui/UILabel.h"
#include "engine/gui/UIRoot.h"
#include "engine/gui/UISprite.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/time/Time.h"

namespace engine {

template <>
struct EnumNames<UIFillFrom> {
    static constexpr std::pair<UIFillFrom, const char*> values[] = {{UIFillFrom::LeftToRight, "LeftToRight"},
                                                                    {UIFillFrom::RightToLeft, "RightToLeft"},
                                                                    {UIFillFrom::BottomToTop, "BottomToTop"},
                                                                    {UIFillFrom::TopToBottom, "TopToBottom"}};
};

SK_REGISTER(UIProgressBar) {
    t.Field("foregroundWidget", &UIProgressBar::foregroundWidget)
        .Field("backgroundWidget", &UIProgressBar::backgroundWidget)
        .Field("thumb", &UIProgressBar::thumb)
        .Field("fillDirection", &UIProgressBar::fillDirection)
        .Field("onChange", &UIProgressBar::onChange)
        .Field("value", &UIProgressBar::value_)
        .Message("ForceUpdate", &UIProgressBar::ForceUpdate);
}
SK_REGISTER(UISlider) {
    t.Message("OnPress", &UISlider::OnPress).Message("OnDrag", &UISlider::OnDrag);
}
SK_REGISTER(UIInput) {
    t.Field("label", &UIInput::label)
        .Field("characterLimit", &UIInput::characterLimit)
        .Field("onSubmit", &UIInput::onSubmit)
        .Field("onChange", &UIInput::onChange)
        .Field("value", &UIInput::value_)
        .Message("OnSubmit", &UIInput::OnSubmit);
}
SK_REGISTER(UISpriteAnimation) {
    t.Field("namePrefix", &UISpriteAnimation::namePrefix)
        .Field("framesPerSecond", &UISpriteAnimation::framesPerSecond)
        .Field("loop", &UISpriteAnimation::loop)
        .Field("snap", &UISpriteAnimation::snap);
}
SK_REGISTER(UIAnchor) {
    t.Field("container", &UIAnchor::container)
        .Field("side", &UIAnchor::side)
        .Field("relativeOffset", &UIAnchor::relativeOffset)
        .Field("pixelOffset", &UIAnchor::pixelOffset);
}

void UIProgressBar::value(float v) {
    // NaN needs its own case: clamp would let it through, and as it never equals value_, each call
    // would run onChange again.
    v = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    // Also ends feedback: an onChange handler that sets the same value again stops here.
    if (v == value_) return;
    value_ = v;
    ForceUpdate();
    onChange.Execute();
}

void UIProgressBar::ForceUpdate() {
    UIWidget* fg = foregroundWidget.get();
    UIWidget* bg = backgroundWidget.get();
    const bool horizontal =
        fillDirection == UIFillFrom::LeftToRight || fillDirection == UIFillFrom::RightToLeft;
    const bool inverted =
        fillDirection == UIFillFrom::RightToLeft || fillDirection == UIFillFrom::TopToBottom;
    // A filled sprite keeps its size and shows only a part of itself. Any other foreground is
    // resized against the background instead: a background 200 wide at value 0.25 gives a width of
    // 50.
    if (auto* s = dynamic_cast<UISprite*>(fg); s && s->type() == UISpriteType::Filled) {
        s->fillDirection(horizontal ? UIFillDirection::Horizontal : UIFillDirection::Vertical);
        s->invert(inverted);
        s->fillAmount(value_);
    } else if (fg && bg) {
        if (horizontal)
            fg->width(static_cast<int>(std::lround(bg->width() * value_)));
        else
            fg->height(static_cast<int>(std::lround(bg->height() * value_)));
    }
    if (Transform* th = thumb.get(); th && bg) {
        const Rect r = bg->localRect();
        // Inverted directions measure from the far end, so a RightToLeft bar at 0.25 puts its
        // thumb at 0.75 of the width.
        const float f = inverted ? 1 - value_ : value_;
        const Vector3 local = horizontal ? Vector3(r.x + r.width * f, r.y + r.height * 0.5f, 0)
                                         : Vector3(r.x + r.width * 0.5f, r.y + r.height * f, 0);
        // Set through world space, so the thumb need not be a child of the background.
        th->position(bg->transform()->TransformPoint(local));
    }
}

float UISlider::ValueAt(Vector2 screen) const {
    const UIWidget* bg = backgroundWidget.get();
    const UICamera* cam = UICamera::First();
    // Returning the current value makes the caller's set do nothing, so onChange does not run.
    if (!bg || !cam) return value();
    const Vector3 p = bg->transform()->InverseTransformPoint(cam->ScreenToUI(screen));
    const Rect r = bg->localRect();
    const bool horizontal =
        fillDirection == UIFillFrom::LeftToRight || fillDirection == UIFillFrom::RightToLeft;
    // The size tests avoid dividing by zero on an empty background. With r.x = -100 and a width of
    // 200, a pointer at p.x = -50 gives 0.25, which the next step turns into 0.75 for RightToLeft.
    float f =
        horizontal ? (r.width > 0 ? (p.x - r.x) / r.width : 0) : (r.height > 0 ? (p.y - r.y) / r.height : 0);
    if (fillDirection == UIFillFrom::RightToLeft || fillDirection == UIFillFrom::TopToBottom) f = 1 - f;
    return std::clamp(f, 0.0f, 1.0f);
}

void UISlider::OnPress(bool down) {
    if (down) value(ValueAt(UIEvents::lastTouchPosition()));
}

void UISlider::OnDrag(Vector2) {
    value(ValueAt(UIEvents::lastTouchPosition()));
}

void UIInput::value(std::string v) {
    // A limit of 0 or less means no limit. The length is not taken from v.size(), which counts
    // bytes and would cut non-ASCII text short.
    if (characterLimit > 0 && Utf16Length(v) > characterLimit) v = Utf16Substring(v, 0, characterLimit);
    if (v == value_) return;
    value_ = std::move(v);
    if (UILabel* l = label.get()) l->text(value_);
    onChange.Execute();
}

bool UIInput::isSelected() const {
    return UIEvents::selectedObject() == gameObject();
}

void UIInput::OnSubmit() {
    if (isActiveAndEnabled()) onSubmit.Execute();
}

void UIInput::Start() {
    // A value loaded as a field has not been through the setter, so the label is filled here,
    // without running onChange.
    if (UILabel* l = label.get()) l->text(value_);
}

void UIInput::Update() {
    if (!isSelected()) return;
    // Edits go to a copy that is handed over once, so a backspace and typed text in the same frame
    // run onChange at most once, and a frame without input changes nothing.
    std::string v = value_;
    if (Input::GetKeyDown(KeyCode::Backspace) && !v.empty()) {
        // Off with the last whole code point.
        size_t i = v.size() - 1;
        while (i > 0 && (static_cast<unsigned char>(v[i]) & 0xC0) == 0x80) --i;
        // UTF-8 continuation bytes have the top bits 10, so the loop has stepped back to the lead
        // byte. For a two-byte character such as C3 A9, both bytes go.
        v.erase(i);
    }
    for (char c : Input::inputString())
        if (static_cast<unsigned char>(c) >= 0x20) v += c;  // no control characters
    value(std::move(v));
}

void UISpriteAnimation::RebuildSpriteList() {
    // Cleared first, so a missing sprite or atlas leaves an empty list, which Show and Update
    // skip. Frames play in the order in which the atlas lists its sprites.
    names_.clear();
    auto* s = GetComponent<UISprite>();
    if (!s || s->atlas().empty()) return;
    if (auto atlas = SpriteStore::GetAtlas(s->atlas()))
        for (const auto& sp : atlas->sprites())
            if (sp->name().rfind(namePrefix, 0) == 0) names_.push_back(sp->name());
}

void UISpriteAnimation::ResetToBeginning() {
    // Needed to replay an animation that stopped at its last frame with loop off.
    playing_ = true;
    delta_ = 0;
    index_ = 0;
    Show();
}

void UISpriteAnimation::Start() {
    RebuildSpriteList();
    Show();
}

void UISpriteAnimation::Show() {
    auto* s = GetComponent<UISprite>();
    if (!s || names_.empty()) return;
    // The modulo keeps the index valid if a rebuilt list is shorter than the old one.
    s->spriteName(names_[static_cast<size_t>(index_) % names_.size()]);
    if (snap) s->MakePixelPerfect();
}

void UISpriteAnimation::Update() {
    if (!playing_ || names_.size() < 2 || framesPerSecond <= 0) return;
    delta_ += Time::unscaledDeltaTime();
    const float rate = 1.0f / static_cast<float>(framesPerSecond);
    // Float steps of 1/30 s must not fall a hair short of a frame's time.
    while (delta_ + 1e-6f >= rate) {
        // Taking off one frame's time keeps the remainder: at 10 frames a second, 0.25 s advances
        // two frames and leaves 0.05 s. The max stops the tolerance above from leaving a negative
        // time.
        delta_ = std::max(0.0f, delta_ - rate);
        if (index_ + 1 >= static_cast<int>(names_.size())) {
            if (!loop) {
                // The index stays on the last frame, which remains visible.
                playing_ = false;
                break;
            }
            index_ = 0;
        } else {
            ++index_;
        }
        Show();
    }
}

void UIWidget::UpdateAnchors() {
    // The widget's own anchors go first, because direct children anchored to it are placed from
    // its transform and would otherwise follow its old position.
    for (UIAnchor* a : gameObject()->GetComponents<UIAnchor>()) a->Update();
    for (Transform* child : transform()->children())
        for (UIAnchor* a : child->gameObject()->GetComponents<UIAnchor>())
            if (a->container.get() == this) a->Update();
}

void UIAnchor::Update() {
    Rect r;
    const Transform* space = nullptr;
    if (UIWidget* w = container.get()) {
        r = w->localRect();
        space = w->transform();
    } else if (UIRoot* root = UIRoot::Find()) {
        // The whole screen in the root's virtual units, around its centre.
        const float h = static_cast<float>(root->activeHeight());
        // The width follows the screen's aspect: an active height of 720 on a 1920 × 1080 screen
        // gives 1280. The max avoids a divide by zero when the height is 0.
        const float wdt =
            h * static_cast<float>(Screen::width()) / static_cast<float>(std::max(Screen::height(), 1));
        r = {-wdt * 0.5f, -h * 0.5f, wdt, h};
        space = root->transform();
    } else {
        return;
    }
    const Vector2 po = PivotOffset(side);
    // relativeOffset is a fraction of the rectangle and pixelOffset is in local units: 0.1 of a
    // width of 200 plus 5 shifts the point by 25.
    const Vector3 local(r.x + r.width * (po.x + relativeOffset.x) + pixelOffset.x,
                        r.y + r.height * (po.y + relativeOffset.y) + pixelOffset.y, 0);
    Vector3 world = space->TransformPoint(local);
    // Anchoring places the object in x and y only; its own world depth is kept.
    world.z = transform()->position().z;
    transform()->position(world);
}

}  // namespace engine
