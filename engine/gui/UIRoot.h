#pragma once
#include <functional>
#include <vector>

#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera;

// Scales the virtual UI into the UI camera's world. The UI is laid out in virtual units: the root's
// manual height fills the screen's height (the screen-fit rule of the game decides it), so a virtual
// unit is Screen::height() / manualHeight pixels and the UI world is in screen pixels around the
// screen's centre. Pages are children of the UI camera, itself a child of the root.
class UIRoot : public Behaviour {
    SK_COMPONENT(UIRoot, Behaviour)
public:
    ~UIRoot() override;
    int manualHeight() const { return manualHeight_; }
    void manualHeight(int h);
    // Virtual units the screen's height spans.
    int activeHeight() const { return manualHeight_; }
    // Virtual units a screen pixel spans.
    float pixelSizeAdjustment() const;

    // The first root in this World, or null.
    static UIRoot* Find();
    // A root with its UI camera ("UI Root" / "Camera"), ready for pages.
    static UIRoot* Create();

    // Handlers of the screen-resize notice; Broadcast calls them (over a copy of the list).
    static int AddResizeListener(std::function<void()> fn);
    static void RemoveResizeListener(int id);
    static bool HasResizeListeners();
    static void BroadcastResize();

    // Applies the scale now (it also follows the screen every frame).
    void UpdateScale();
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    int manualHeight_ = 1080;
};

// The camera of the UI: sets its Camera (same object) to one world unit a screen pixel, drawing no
// world renderers, and converts between UI world and screen points. The draw pass and the hit test
// use every enabled UI camera on an active object.
class UICamera : public Behaviour {
    SK_COMPONENT(UICamera, Behaviour)
public:
    ~UICamera() override;
    Camera* camera() const;
    // Screen pixels from the lower left, y up.
    Vector3 ScreenToUI(Vector2 screen) const;
    Vector2 UIToScreen(Vector3 world) const;
    // A battle world point shown by `worldCamera`, as a point of the UI world (z 0).
    Vector3 WorldToUI(Vector3 world, const Camera& worldCamera) const;

    // The first enabled UI camera on an active object, or null.
    static UICamera* First();
    // The screen point of a UI world point through the first UI camera (the point itself with none):
    // where a pointer must go to touch it.
    static Vector2 ScreenPointOf(Vector3 world);
    // Every enabled UI camera on an active object, in the order they came.
    static std::vector<UICamera*> All();

    void Awake() override;
    void Update() override;
    void Fit();
};

}  // namespace engine
