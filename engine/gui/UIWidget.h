#pragma once
#include <array>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class Texture;
class UIPanel;

// Where a widget's position sits on its rectangle.
enum class UIPivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
// The pivot as 0..1 of the rectangle from its lower left.
Vector2 PivotOffset(UIPivot pivot);

// Local-space quads of one widget: four corners each (lower left, lower right, upper right, upper
// left), texture coordinates with v down the image, a colour per corner.
struct UIGeometry {
    struct Corner {
        Vector3 pos;
        float u, v;
        Color color;
    };
    std::vector<Corner> corners;
    void Clear() { corners.clear(); }
    size_t quads() const { return corners.size() / 4; }
    // A rectangle [x0, x1] × [y0, y1] showing the texture's [u0, u1] × [v0, v1] (v0 the top).
    void AddRect(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color c);
};

// The base of everything the UI draws: a rectangle of width × height virtual units around the
// object's position, placed by its pivot, with a colour and alpha and a depth inside its panel (the
// nearest UIPanel on the object or above it). Geometry is built in local space and kept until
// MarkAsChanged; placement follows the transform every frame, so mirrored (y turned 180°) and
// scaled widgets draw and hit-test where they stand.
class UIWidget : public Behaviour {
    SK_COMPONENT(UIWidget, Behaviour)
public:
    Color color() const { return color_; }
    void color(Color c);
    float alpha() const { return color_.a; }
    void alpha(float a);
    // Alpha times that of every widget and panel above it: what it is drawn with.
    float finalAlpha() const;

    int width() const { return width_; }
    void width(int w);
    int height() const { return height_; }
    void height(int h);
    void SetDimensions(int w, int h);
    int depth() const { return depth_; }
    void depth(int d) { depth_ = d; }
    UIPivot pivot() const { return pivot_; }
    void pivot(UIPivot p);
    Vector2 pivotOffset() const { return PivotOffset(pivot_); }
    bool visible() const { return visible_; }
    void visible(bool v) { visible_ = v; }

    // The rectangle in local space (x, y its lower left).
    Rect localRect() const;
    // Lower left, upper left, upper right, lower right in world space.
    std::array<Vector3, 4> worldCorners() const;
    // The nearest panel on this object or above it, or null.
    UIPanel* panel() const;

    // Size to the content's own pixels (sprites, textures, labels).
    virtual void MakePixelPerfect() {}
    // Places now what anchors to this widget: the anchors on its own object, and those of its
    // children that hold to it as their container (otherwise they move at their next update).
    void UpdateAnchors();
    // Geometry is rebuilt before the next draw.
    void MarkAsChanged() { changed_ = true; }
    bool changed() const { return changed_; }

    // Geometry in local space, rebuilt when marked changed; what it is drawn with.
    const UIGeometry& geometry();
    virtual const Texture* mainTexture() const { return nullptr; }

protected:
    // Fills `g` in local space; the base draws a flat rectangle of its colour.
    virtual void OnFill(UIGeometry& g);

    Color color_{1, 1, 1, 1};
    int width_ = 100, height_ = 100;
    int depth_ = 0;
    UIPivot pivot_ = UIPivot::Center;
    bool visible_ = true;

private:
    UIGeometry geometry_;
    bool changed_ = true;
};

// A flat-colour rectangle (backgrounds, bars without art, hit areas that show).
class UIRectangle : public UIWidget {
    SK_COMPONENT(UIRectangle, UIWidget)
};

}  // namespace engine
