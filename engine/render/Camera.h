#pragma once
#include <cstddef>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Vector3.h"
#include "engine/render/ComponentList.h"
#include "engine/scene/Component.h"

namespace engine {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

// An orthographic camera looking along its +z axis. It shows 2 × orthographicSize world units of
// height and aspect × that of width, around its position, in its viewport (a 0..1 rectangle of the
// screen). Screen points are pixels from the screen's lower-left corner, y up; viewport points are
// 0..1 of the camera's rectangle; z of a screen or viewport point is the distance along the view.
// Cameras draw in depth order (then creation order); each clears its rectangle to its background
// colour (SolidColor) and draws the renderers whose object layer is in its culling mask.
class Camera : public Component {
    SK_COMPONENT(Camera, Component)
public:
    ~Camera() override;

    // The first enabled camera on an active object tagged "MainCamera"; null when there is none.
    static Camera* main();
    // Every enabled camera on an active object, in drawing order.
    static std::vector<Camera*> allCameras();

    float orthographicSize() const { return orthographicSize_; }
    void orthographicSize(float size) { orthographicSize_ = size; }
    float depth() const { return depth_; }
    void depth(float d) { depth_ = d; }
    Rect rect() const { return rect_; }
    void rect(Rect viewport) { rect_ = viewport; }
    Color backgroundColor() const { return backgroundColor_; }
    void backgroundColor(Color c) { backgroundColor_ = c; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void clearFlags(CameraClearFlags f) { clearFlags_ = f; }
    int cullingMask() const { return cullingMask_; }
    void cullingMask(int mask) { cullingMask_ = mask; }
    bool Sees(int layer) const { return layer >= 0 && layer < 32 && (cullingMask_ >> layer) & 1; }

    // The viewport in screen pixels.
    Rect pixelRect() const;
    float pixelWidth() const { return pixelRect().width; }
    float pixelHeight() const { return pixelRect().height; }
    float aspect() const;
    // World units shown across and up the viewport.
    float viewWidth() const { return 2.0f * orthographicSize_ * aspect(); }
    float viewHeight() const { return 2.0f * orthographicSize_; }

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    template <typename>
    friend class detail::ComponentList;
    size_t listSlot_ = detail::kNotListed;

    // One world unit a pixel on the default 1280 x 720 screen.
    float orthographicSize_ = 360.0f;
    float depth_ = 0;
    Rect rect_{0, 0, 1, 1};
    Color backgroundColor_{0.19f, 0.30f, 0.47f, 1.0f};
    CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
    int cullingMask_ = -1;
};

}  // namespace engine
