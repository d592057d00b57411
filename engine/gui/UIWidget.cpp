/*
 * Keeps a widget's rectangle, colour and pivot and turns them into quads on demand. The setters
 * here mark the widget changed only when a value really differs, and geometry() then refills the
 * quads through OnFill. Vertices are in local space, so moving the transform needs no refill.
 * Final alpha is worked out on each call by climbing the hierarchy, with widgets and panels
 * handing over to each other through ParentAlpha.
 */
#include "engine/gui/UIWidget.h"

#include <algorithm>

#include "engine/gui/UIFields.h"
#include "engine/gui/UIPanel.h"
#include "engine/render/RenderFields.h"
#include "engine/scene/SceneObject.h"

namespace engine {

SK_REGISTER(UIWidget) {
    t.Field("color", &UIWidget::color_)
        .Field("width", &UIWidget::width_)
        .Field("height", &UIWidget::height_)
        .Field("depth", &UIWidget::depth_)
        .Field("pivot", &UIWidget::pivot_)
        .Field("visible", &UIWidget::visible_);
}

SK_REGISTER(UIRectangle) {}

Vector2 PivotOffset(UIPivot p) {
    switch (p) {
        case UIPivot::TopLeft:
            return {0, 1};
        case UIPivot::Top:
            return {0.5f, 1};
        case UIPivot::TopRight:
            return {1, 1};
        case UIPivot::Left:
            return {0, 0.5f};
        case UIPivot::Center:
            return {0.5f, 0.5f};
        case UIPivot::Right:
            return {1, 0.5f};
        case UIPivot::BottomLeft:
            return {0, 0};
        case UIPivot::Bottom:
            return {0.5f, 0};
        case UIPivot::BottomRight:
            return {1, 0};
    }
    return {0.5f, 0.5f};
}

// Appends exactly four corners, which quads() relies on. The lower corners take v1 because v runs
// down the image while y runs up.
void UIGeometry::AddRect(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                         Color c) {
    corners.push_back({{x0, y0, 0}, u0, v1, c});
    corners.push_back({{x1, y0, 0}, u1, v1, c});
    corners.push_back({{x1, y1, 0}, u1, v0, c});
    corners.push_back({{x0, y1, 0}, u0, v0, c});
}

void UIWidget::color(Color c) {
    if (c != color_) {
        color_ = c;
        changed_ = true;
    }
}

void UIWidget::alpha(float a) {
    Color c = color_;
    c.a = a;
    // Goes through color(), so an unchanged alpha causes no rebuild.
    color(c);
}

namespace {

// Alpha of whatever rectangle (widget or panel) stands above the object.
float ParentAlpha(const SceneObject* o) {
    // Stops at the first enabled rectangle, since its finalAlpha continues the climb; going on
    // here would count alphas twice. The widget is tried before the panel because a widget's
    // result already includes a panel on its own object. Widgets of 0.5 and 0.5 under a panel of
    // 0.8 give 0.2.
    for (const Transform* t = o->transform()->parent(); t; t = t->parent()) {
        const SceneObject* p = t->gameObject();
        if (auto* w = p->GetComponent<UIWidget>(); w && w->enabled()) return w->finalAlpha();
        if (auto* panel = p->GetComponent<UIPanel>(); panel && panel->enabled()) return panel->finalAlpha();
    }
    return 1.0f;
}

}  // namespace

float UIWidget::finalAlpha() const {
    const SceneObject* o = gameObject();
    float a = color_.a;
    // A panel on the widget's own object counts too.
    if (auto* p = o->GetComponent<UIPanel>(); p && p->enabled()) return a * p->finalAlpha();
    return a * ParentAlpha(o);
}

float UIPanel::finalAlpha() const {
    return alpha_ * ParentAlpha(gameObject());
}

void UIWidget::width(int w) {
    // Negative sizes become 0 before the comparison, so width(-5) on an empty widget changes
    // nothing.
    w = std::max(w, 0);
    if (w != width_) {
        width_ = w;
        changed_ = true;
    }
}

void UIWidget::height(int h) {
    h = std::max(h, 0);
    if (h != height_) {
        height_ = h;
        changed_ = true;
    }
}

void UIWidget::SetDimensions(int w, int h) {
    width(w);
    height(h);
}

void UIWidget::pivot(UIPivot p) {
    if (p != pivot_) {
        pivot_ = p;
        changed_ = true;
    }
}

// The pivot lands on the local origin: 100 × 40 with TopLeft spans x 0..100 and y -40..0.
Rect UIWidget::localRect() const {
    const Vector2 po = pivotOffset();
    return {-po.x * width_, -po.y * height_, static_cast<float>(width_), static_cast<float>(height_)};
}

// The order differs from the corners in UIGeometry: here the upper left comes second, there the
// lower right.
std::array<Vector3, 4> UIWidget::worldCorners() const {
    const Rect r = localRect();
    const Transform* t = transform();
    return {t->TransformPoint({r.x, r.y, 0}), t->TransformPoint({r.x, r.y + r.height, 0}),
            t->TransformPoint({r.x + r.width, r.y + r.height, 0}),
            t->TransformPoint({r.x + r.width, r.y, 0})};
}

UIPanel* UIWidget::panel() const {
    return UIPanel::Find(gameObject());
}

const UIGeometry& UIWidget::geometry() {
    if (changed_) {
        geometry_.Clear();
        OnFill(geometry_);
        // Cleared after OnFill, so a setter called while filling does not ask for another rebuild.
        // The returned reference shows new contents after the next one.
        changed_ = false;
    }
    return geometry_;
}

void UIWidget::OnFill(UIGeometry& g) {
    const Rect r = localRect();
    // Only the widget's own alpha goes into the vertices, not that of the rectangles above it.
    g.AddRect(r.x, r.y, r.x + r.width, r.y + r.height, 0, 0, 1, 1, color_);
}

}  // namespace engine
