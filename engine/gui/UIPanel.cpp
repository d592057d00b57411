/*
 * Holds a panel's clip area and opacity, and supplies geometry helpers for content inside it. The
 * clip methods all go through finalClipRegion, which joins region and offset into one rectangle in
 * the panel's local space. RelativeWidgetBounds measures content in a chosen space, and
 * ConstrainRect turns such bounds and an area in the same space into a corrective move.
 */
#include "engine/gui/UIPanel.h"

#include <algorithm>
#include <limits>

#include "engine/gui/UIFields.h"
#include "engine/gui/UIWidget.h"
#include "engine/render/RenderFields.h"
#include "engine/scene/SceneObject.h"

namespace engine {

SK_REGISTER(UIPanel) {
    t.Field("depth", &UIPanel::depth_)
        .Field("alpha", &UIPanel::alpha_)
        .Field("clipping", &UIPanel::clipping_)
        .Field("clipRegion", &UIPanel::clipRegion_)
        .Field("clipSoftness", &UIPanel::clipSoftness_)
        .Field("clipOffset", &UIPanel::clipOffset_);
}

void UIPanel::alpha(float a) {
    alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a);
}

// clipRegion_ stores a centre and a size, while the result starts at its low corner: centre (100,
// 0), size 200 by 100 and offset (0, -50) give {0, -100, 200, 100}.
Rect UIPanel::finalClipRegion() const {
    if (clipping_ == UIClipping::None) {
        // A quarter of the float maximum leaves room for the doubled width and the edge sums to
        // stay finite.
        constexpr float big = std::numeric_limits<float>::max() / 4;
        return {-big, -big, 2 * big, 2 * big};
    }
    const float cx = clipRegion_.x + clipOffset_.x, cy = clipRegion_.y + clipOffset_.y;
    return {cx - clipRegion_.width * 0.5f, cy - clipRegion_.height * 0.5f, clipRegion_.width,
            clipRegion_.height};
}

void UIPanel::clipOffset(Vector2 o) {
    // An unchanged offset raises no callback, which also ends the loop when a listener sets the
    // same value again. Listeners run after the store and read the new offset.
    if (o == clipOffset_) return;
    clipOffset_ = o;
    if (onClipMove) onClipMove(this);
}

std::array<Vector3, 4> UIPanel::worldCorners() const {
    const Rect r = finalClipRegion();
    const Transform* t = transform();
    return {t->TransformPoint({r.xMin(), r.yMin(), 0}), t->TransformPoint({r.xMin(), r.yMax(), 0}),
            t->TransformPoint({r.xMax(), r.yMax(), 0}), t->TransformPoint({r.xMax(), r.yMin(), 0})};
}

// The point is in the panel's local space, and the edges count as inside.
bool UIPanel::IsVisible(Vector2 p) const {
    const Rect r = finalClipRegion();
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

// The search starts at the object itself and passes over disabled panels; a null object gives
// null.
UIPanel* UIPanel::Find(const SceneObject* o) {
    for (const Transform* t = o ? o->transform() : nullptr; t; t = t->parent())
        if (auto* p = t->gameObject()->GetComponent<UIPanel>(); p && p->enabled()) return p;
    return nullptr;
}

namespace {

// Returns the shift for one axis. Content that fits is pushed inside: 0..100 in 20..300 moves by
// 20. Longer content must leave no gap: 50..500 over 0..300 moves by -50, while -50..400 already
// covers it and stays.
float ConstrainAxis(float lo, float hi, float areaLo, float areaHi) {
    if (hi - lo > areaHi - areaLo) {
        if (lo > areaLo) return areaLo - lo;
        if (hi < areaHi) return areaHi - hi;
        return 0;
    }
    if (lo < areaLo) return areaLo - lo;
    if (hi > areaHi) return areaHi - hi;
    return 0;
}

}  // namespace

Vector2 ConstrainRect(const Rect& rect, const Rect& area) {
    return {ConstrainAxis(rect.xMin(), rect.xMax(), area.xMin(), area.xMax()),
            ConstrainAxis(rect.yMin(), rect.yMax(), area.yMin(), area.yMax())};
}

Rect RelativeWidgetBounds(const Transform* relativeTo, const SceneObject* content, bool withRoot) {
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    bool any = false;
    for (UIWidget* w : content->GetComponentsInChildren<UIWidget>()) {
        if (!withRoot && w->gameObject() == content) continue;
        // All four corners are needed, since rotation can make any of them the extreme one.
        for (const Vector3& c : w->worldCorners()) {
            const Vector3 p = relativeTo->InverseTransformPoint(c);
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
            any = true;
        }
    }
    // Without a widget the limits are still inverted, so an empty rectangle is returned instead.
    return any ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{0, 0, 0, 0};
}

}  // namespace engine
