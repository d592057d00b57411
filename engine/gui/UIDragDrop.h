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

// Where dragged items travel while they follow the pointer: put it on an object whose panel lies
// above the pages, so the item is drawn over everything. The World's first enabled one is used.
class UIDragDropRoot : public Behaviour {
    SK_COMPONENT(UIDragDropRoot, Behaviour)
public:
    // The World's drag root, or null when none is enabled.
    static Transform* root();
    void OnEnable() override;
    void OnDisable() override;
};

// An item the player drags: it follows the pointer (its collider off meanwhile, so what lies below
// is the drop target), under the drag root while there is one, and on release goes into the
// container under the pointer (the hovered object or one above it), or back where it came from.
// Only the pointer that started the drag moves it. Subclasses take over the drag start and the
// release; following the pointer stays here.
class UIDragDropItem : public Behaviour {
    SK_COMPONENT(UIDragDropItem, Behaviour)
public:
    static constexpr int kNoTouch = -1000;

    bool isDragging() const { return dragging_; }
    // The object it was dropped on last (null: nowhere).
    SceneObject* lastSurface() const { return lastSurface_.get(); }
    // The parent it had when its drag started.
    Transform* preDragParent() const { return fromParent_.get(); }
    // The pointer dragging it, kNoTouch when none.
    int touchId() const { return touchId_; }
    void ResetTouch() { touchId_ = kNoTouch; }

    void OnDragStart();
    void OnDrag(Vector2 delta);
    void OnDragEnd();

    // Puts the widgets of `item` and below it above the widget on its parent, keeping their order
    // among themselves: after a move to another parent the item draws over its new place.
    static void RecomputeDepths(Transform* item);

protected:
    // Remembers where it was, switches its collider off and goes under the drag root.
    virtual void OnDragDropStart();
    // `surface` is the object under the pointer at the release, or null.
    virtual void OnDragDropRelease(SceneObject* surface);
    void Collider(bool on);

private:
    bool dragging_ = false;
    int touchId_ = kNoTouch;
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
