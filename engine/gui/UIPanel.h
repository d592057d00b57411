#pragma once
#include "engine/base/Rect.h"
#include "engine/base/Vector2.h"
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
    void clipOffset(Vector2 o) { clipOffset_ = o; }

    // The clip region in the panel's local space with its offset (the whole plane without clipping).
    Rect finalClipRegion() const;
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

}  // namespace engine
