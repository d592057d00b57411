#pragma once
#include <functional>

#include "engine/base/Rect.h"
#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"
#include "engine/gui/EventDelegate.h"
#include "engine/scene/Component.h"

namespace engine {

class UIPanel;

enum class UISpringDirection { Left, Right, Up, Down };

// Moves a panel's object to `target` (local position), a fraction 1 − e^(−strength·dt) of the way
// each frame of real time, keeping its clip region where it was on screen (the clip offset takes
// the opposite of each move). It stops within 0.5 units, snaps to the target and runs onFinished
// with the direction it moved in (the larger axis).
class SpringPanel : public Behaviour {
    SK_COMPONENT(SpringPanel, Behaviour)
public:
    Vector3 target{};
    float strength = 13;
    std::function<void(UISpringDirection)> onFinished;

    static SpringPanel* Begin(SceneObject* go, Vector3 pos, float strength = 13);
    void Update() override;
    // Moves the panel's object by `delta` (local units) and its clip offset back.
    static void MovePanel(SceneObject* go, Vector3 delta);

private:
    Vector3 start_{};
};

// The same for any object's local position.
class SpringPosition : public Behaviour {
    SK_COMPONENT(SpringPosition, Behaviour)
public:
    Vector3 target{};
    float strength = 13;
    EventDelegateList onFinished;

    static SpringPosition* Begin(SceneObject* go, Vector3 pos, float strength = 13);
    void Update() override;
};

enum class UIScrollMovement { Horizontal, Vertical, Unrestricted };

// Drags the content of a clipping panel (same object): a drag moves the panel's object along
// `movement` and its clip offset back, so the content slides under a still window. Released, the
// content glides on with the momentum of the last moves (momentumAmount), slowing by `dampen` per
// second, until it comes to rest; with restrictWithinPanel it then springs back so that the content
// covers the clip region as far as it can. Items inside forward their drags with UIDragScrollView.
class UIScrollView : public Behaviour {
    SK_COMPONENT(UIScrollView, Behaviour)
public:
    UIScrollMovement movement = UIScrollMovement::Vertical;
    float momentumAmount = 35;
    float dampen = 9;
    bool restrictWithinPanel = true;
    bool disableDragIfFits = false;

    UIPanel* panel() const;
    // Bounds of every widget under the panel, in the panel's local space.
    Rect bounds() const;
    bool isDragging() const { return pressed_; }
    Vector2 momentum() const { return momentum_; }

    // Drag input, the delta in screen pixels.
    void Press(bool down);
    void Drag(Vector2 delta);
    // Moves by `relative` local units (along the allowed axes).
    void MoveRelative(Vector3 relative);
    // Springs the content back inside the clip region; false when it is inside already.
    bool RestrictWithinBounds(bool instant);

    void OnPress(bool down) { Press(down); }
    void OnDrag(Vector2 delta) { Drag(delta); }
    void LateUpdate() override;

private:
    bool pressed_ = false;
    Vector2 momentum_{};
};

// On an item inside a scroll view: hands its press and drag to the nearest scroll view above.
class UIDragScrollView : public Behaviour {
    SK_COMPONENT(UIDragScrollView, Behaviour)
public:
    void OnPress(bool down);
    void OnDrag(Vector2 delta);

private:
    UIScrollView* Find() const;
};

}  // namespace engine
