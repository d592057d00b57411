#pragma once
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Vector3.h"
#include "engine/render/Renderer.h"

namespace engine {

// A flat-coloured line through two or more points (bullet lines, ropes), `width` world units wide.
// Points are in world space, or in the object's own space when useWorldSpace is off.
class LineRenderer : public Renderer {
    SK_COMPONENT(LineRenderer, Renderer)
public:
    LineRenderer() = default;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // New points start at the origin.
    void positionCount(int n) { positions_.resize(n > 0 ? static_cast<size_t>(n) : 0); }
    // Out-of-range indices are ignored (and read as the origin).
    void SetPosition(int index, Vector3 p);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> points) { positions_ = std::move(points); }
    const std::vector<Vector3>& positions() const { return positions_; }

    float width() const { return width_; }
    void width(float w) { width_ = w; }
    Color color() const { return color_; }
    void color(Color c) { color_ = c; }
    bool useWorldSpace() const { return useWorldSpace_; }
    void useWorldSpace(bool on) { useWorldSpace_ = on; }

    void Draw(DrawContext& ctx) const override;

private:
    std::vector<Vector3> positions_;
    float width_ = 1;
    Color color_ = Color::White();
    bool useWorldSpace_ = true;
};

}  // namespace engine
