#pragma once
#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class SceneObject;

// A pointer move of `delta` screen pixels in the local units of t's parent.
Vector3 DragToLocal(const Transform* t, Vector2 delta);

// Where drag-and-drop items may land: they become children of reparentTarget (its own object when
// empty), laid out again by a grid or table there.
class UIDragDropContainer : public Behaviour {
    SK_COMPONENT(UIDragDropContainer, Behaviour)
public:
    Ref<Transform> reparentTarget;
    Transform* target() const;
};

// An item the player drags: it follows the pointer (its collider off meanwhile, so what lies below
// is the drop target), and on release goes into the container under the pointer (the hovered object
// or one above it), or back where it came from.
class UIDragDropItem : public Behaviour {
    SK_COMPONENT(UIDragDropItem, Behaviour)
public:
    bool isDragging() const { return dragging_; }
    // The object it was dropped on last (null: nowhere).
    SceneObject* lastSurface() const { return lastSurface_.get(); }

    void OnDragStart();
    void OnDrag(Vector2 delta);
    void OnDragEnd();

private:
    void Collider(bool on);
    bool dragging_ = false;
    Ref<Transform> fromParent_;
    Vector3 fromPosition_{};
    int fromSibling_ = 0;
    Ref<SceneObject> lastSurface_;
};

// On an item: dragging it moves `target` (a window, a map) instead.
class UIDragObject : public Behaviour {
    SK_COMPONENT(UIDragObject, Behaviour)
public:
    Ref<Transform> target;
    void OnDrag(Vector2 delta);
};

// On a camera: dragged, it moves the other way, so what it looks at follows the pointer.
class UIDraggableCamera : public Behaviour {
    SK_COMPONENT(UIDraggableCamera, Behaviour)
public:
    void Drag(Vector2 delta);
};

// On an item: hands its drags to a draggable camera.
class UIDragCamera : public Behaviour {
    SK_COMPONENT(UIDragCamera, Behaviour)
public:
    Ref<UIDraggableCamera> draggableCamera;
    void OnDrag(Vector2 delta);
};

}  // namespace engine
