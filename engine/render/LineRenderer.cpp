/*
 * Draws a polyline as flat-coloured quads, one for each segment, through the context's
 * null-texture path. Neighbouring quads share only the end point and get no joint, so wide lines
 * show a notch at sharp bends. Positions are taken as world points or run through the transform,
 * depending on useWorldSpace_.
 */
#include "engine/render/LineRenderer.h"

#include "engine/render/DrawContext.h"
#include "engine/resources/Fields.h"
#include "engine/scene/SceneObject.h"

namespace engine {

SK_REGISTER(LineRenderer) {
    t.Field("positions", &LineRenderer::positions_)
        .Field("width", &LineRenderer::width_)
        .Field("color", &LineRenderer::color_)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace_);
}

void LineRenderer::SetPosition(int index, Vector3 p) {
    if (index >= 0 && index < positionCount()) positions_[static_cast<size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions_[static_cast<size_t>(index)] : Vector3{};
}

void LineRenderer::Draw(DrawContext& ctx) const {
    // The negated test also rejects a NaN width.
    if (positions_.size() < 2 || !(width_ > 0)) return;
    const Transform* t = transform();
    auto world = [&](size_t i) { return useWorldSpace_ ? positions_[i] : t->TransformPoint(positions_[i]); };
    static constexpr float kUv[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    Vector3 a = world(0);
    for (size_t i = 1; i < positions_.size(); ++i) {
        const Vector3 b = world(i);
        // Half the width across the segment, in the picture's plane.
        Vector2 d = Vector2(b.x - a.x, b.y - a.y).Normalized();
        // A segment along +x with width 4 gives side (0, 2), so the corners start at the lower
        // left as Quad expects.
        const Vector3 side(-d.y * width_ * 0.5f, d.x * width_ * 0.5f, 0);
        // Points that coincide in x and y give no direction to widen across, so that segment is
        // skipped.
        if (d != Vector2::Zero()) {
            const Vector3 corners[4] = {a - side, b - side, b + side, a + side};
            ctx.Quad(nullptr, corners, kUv, color_);
        }
        a = b;
    }
}

}  // namespace engine
