#pragma once
#include <array>
#include <functional>

#include "engine/base/Rect.h"
#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

enum class UIClipping { None, SoftClip };

// A group of widgets drawn and hit-tested together: panels go by depth (then tree order), the
// widgets inside a panel by their own depth (then tree order). Alpha multiplies into every widget of
// the panel. With SoftClip, what lies outside clipRegion (centre x, y and size, local units) is cut
// away and the last clipSoftness units inside each edge fade out.
class UIPanel : public Behaviour {
    SK_COMPONENT(UIPanel, Behaviour)
public:
    int depth() const { return depth_; }
    void depth(int d) { depth_ = d; }
    float alpha() const { return alpha_; }
    void alpha(float a);
    // Own alpha times that of the widgets and panels above.
    float finalAlpha() const;
    UIClipping clipping() const { return clipping_; }
    void clipping(UIClipping c) { clipping_ = c; }
    // x, y: centre offset; width, height: size.
    Rect clipRegion() const { return clipRegion_; }
    void clipRegion(Rect r) { clipRegion_ = r; }
    Vector2 clipSoftness() const { return clipSoftness_; }
    void clipSoftness(Vector2 s) { clipSoftness_ = s; }
    // Moves the content inside the clip region (scroll views move the panel and shift this back).
    Vector2 clipOffset() const { return clipOffset_; }
    // Runs onClipMove when the offset changes (the content scrolled).
    void clipOffset(Vector2 o);
    std::function<void(UIPanel*)> onClipMove;

    // The clip region in the panel's local space with its offset (the whole plane without clipping).
    Rect finalClipRegion() const;
    // The final clip region's corners in world space: lower left, upper left, upper right, lower right.
    std::array<Vector3, 4> worldCorners() const;
    // Whether a local point of the panel lies inside its clip region.
    bool IsVisible(Vector2 local) const;
    // The nearest panel on the object or above it.
    static UIPanel* Find(const SceneObject* o);

private:
    int depth_ = 0;
    float alpha_ = 1;
    UIClipping clipping_ = UIClipping::None;
    Rect clipRegion_{0, 0, 300, 200};
    Vector2 clipSoftness_{4, 4};
    Vector2 clipOffset_{};
};

// The offset that moves `rect` inside `area` as little as it can; a rect wider or higher than the
// area is moved to cover it on that axis instead.
Vector2 ConstrainRect(const Rect& rect, const Rect& area);

// Bounds of the widgets on `content` and its active descendants, in the local space of
// `relativeTo` (with `withRoot` false the widgets on `content` itself are left out); all zero when
// there is none.
Rect RelativeWidgetBounds(const Transform* relativeTo, const SceneObject* content, bool withRoot = true);

}  // namespace engine
