#pragma once
#include <vector>

#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class SceneObject;
class UICamera;

// A box that UI events hit: `size` around `center` in local units; a zero size takes the size
// (and pivot) of the widget on the same object. Follows the transform, mirrored and scaled.
class UICollider : public Component {
    SK_COMPONENT(UICollider, Component)
public:
    Vector2 size() const { return size_; }
    void size(Vector2 s) { size_ = s; }
    Vector2 center() const { return center_; }
    void center(Vector2 c) { center_ = c; }
    // Whether a point of the UI world lies inside.
    bool Contains(Vector3 world) const;

private:
    Vector2 size_{};
    Vector2 center_{};
};

// The UI's pointer events. At the frame's input step every pointer event is hit-tested against the
// enabled colliders on active objects under the UI cameras: the topmost by panel depth, then by
// the depth of the widget on the collider's object, then the later in tree order; it alone gets
// the event, so a collider blocks whatever lies below it, handlers or not. Events go by name to
// every component of the object that has the method:
//   OnPress(bool)       down (true) and up (false) on the pressed object;
//   OnClick()           up over the pressed object without a drag;
//   OnDragStart()       once the pointer has moved kDragThreshold pixels from where it went down;
//   OnDrag(Vector2)     each move after that, the screen delta in pixels;
//   OnDragEnd()         up after a drag, to the dragged object;
//   OnDrop(SceneObject*) then, to the hovered object (the one under the pointer, or what code set
//                       with hoveredObject during the drag), with the dragged object;
//   OnHover(bool)       the mouse (not pressed) enters or leaves an object;
//   OnSubmit()          Return while an input field is selected.
// A drag cancels the click; a cancelled pointer sends OnPress(false) and, after a drag, OnDragEnd.
class UIEvents {
public:
    // Pixels a pointer moves from its press before the press becomes a drag.
    static constexpr float kDragThreshold = 8.0f;

    // The topmost collider's object at a screen point, or null.
    static SceneObject* Raycast(Vector2 screen);
    // The object under the pointer being handled, or set by code during a drag (drop target).
    static SceneObject* hoveredObject();
    static void hoveredObject(SceneObject* o);
    // The object the last event hit (null when it hit nothing) and where that pointer was.
    static SceneObject* lastHit();
    static Vector2 lastTouchPosition();
    static int currentTouchId();
    // The object selected by the last press (input fields take keys while selected).
    static SceneObject* selectedObject();
    static void selectedObject(SceneObject* o);
    // Whether a pointer is pressed on a UI collider (the world below should ignore it).
    static bool isOverUI(Vector2 screen) { return Raycast(screen) != nullptr; }

    // Hooks the event handling into the World's input (done by the first UI camera).
    static void Install();
};

}  // namespace engine
