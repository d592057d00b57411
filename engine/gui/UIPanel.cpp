#include "engine/gui/UIPanel.h"

#include <limits>

#include "engine/gui/UIFields.h"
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

Rect UIPanel::finalClipRegion() const {
    if (clipping_ == UIClipping::None) {
        constexpr float big = std::numeric_limits<float>::max() / 4;
        return {-big, -big, 2 * big, 2 * big};
    }
    const float cx = clipRegion_.x + clipOffset_.x, cy = clipRegion_.y + clipOffset_.y;
    return {cx - clipRegion_.width * 0.5f, cy - clipRegion_.height * 0.5f, clipRegion_.width,
            clipRegion_.height};
}

bool UIPanel::IsVisible(Vector2 p) const {
    const Rect r = finalClipRegion();
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

UIPanel* UIPanel::Find(const SceneObject* o) {
    for (const Transform* t = o ? o->transform() : nullptr; t; t = t->parent())
        if (auto* p = t->gameObject()->GetComponent<UIPanel>(); p && p->enabled()) return p;
    return nullptr;
}

}  // namespace engine
