/*
 * Moves UI objects with the pointer: a target, a camera in the opposite direction, or an item that
 * can be dropped into a container. An item goes through OnDragStart, OnDrag and OnDragEnd, which
 * UIEvents sends by name. The start saves its place and turns its colliders off; the release reads
 * UIEvents::hoveredObject() to choose between a container and the saved place. Pointer moves are
 * converted by DragToLocal. Enabled drag roots sit in one list per World, where a starting item
 * looks for its temporary parent.
 */
#include "engine/gui/UIDragDrop.h"

#include <algorithm>
#include <vector>

#include "engine/gui/GuiFields.h"
#include "engine/gui/UIEvents.h"
#include "engine/gui/UILayout.h"
#include "engine/gui/UIWidget.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/SceneObject.h"

namespace engine {

SK_REGISTER(UIDragDropContainer) {
    t.Field("reparentTarget", &UIDragDropContainer::reparentTarget);
}

SK_REGISTER(UIDragDropRoot) {}

SK_REGISTER(UIDragDropItem) {
    t.Message("OnDragStart", &UIDragDropItem::OnDragStart)
        .Message("OnDrag", &UIDragDropItem::OnDrag)
        .Message("OnDragEnd", &UIDragDropItem::OnDragEnd);
}

SK_REGISTER(UIDragObject) {
    t.Field("target", &UIDragObject::target).Message("OnDrag", &UIDragObject::OnDrag);
}
SK_REGISTER(UIDraggableCamera) {}
SK_REGISTER(UIDragCamera) {
    t.Field("draggableCamera", &UIDragCamera::draggableCamera).Message("OnDrag", &UIDragCamera::OnDrag);
}

Vector3 DragToLocal(const Transform* t, Vector2 delta) {
    // The UI world is in screen pixels: the parent's scale gives local units.
    const Transform* parent = t->parent();
    // With a parent scale of 0.5, a move of 10 pixels gives 20 local units. A zero scale gives no
    // move on that axis instead of a division by zero.
    const Vector3 s = parent ? parent->lossyScale() : Vector3::One();
    return {s.x != 0 ? delta.x / s.x : 0, s.y != 0 ? delta.y / s.y : 0, 0};
}

void UIDragObject::OnDrag(Vector2 delta) {
    if (Transform* t = target.get()) t->localPosition(t->localPosition() + DragToLocal(t, delta));
}

void UIDraggableCamera::Drag(Vector2 delta) {
    transform()->localPosition(transform()->localPosition() - DragToLocal(transform(), delta));
}

void UIDragCamera::OnDrag(Vector2 delta) {
    if (UIDraggableCamera* c = draggableCamera.get()) c->Drag(delta);
}

Transform* UIDragDropContainer::target() const {
    return reparentTarget ? reparentTarget.get() : transform();
}

namespace {
PerWorld<std::vector<Ref<UIDragDropRoot>>> g_roots;
std::vector<Ref<UIDragDropRoot>>& Roots() {
    return *g_roots;
}
}  // namespace

Transform* UIDragDropRoot::root() {
    // The list is in the order of enabling; entries that are gone or inactive are passed over.
    for (const auto& r : Roots())
        if (r && r->isActiveAndEnabled()) return r->transform();
    return nullptr;
}

void UIDragDropRoot::OnEnable() {
    Roots().push_back(this);
}

void UIDragDropRoot::OnDisable() {
    auto& roots = Roots();
    std::erase_if(roots, [this](const Ref<UIDragDropRoot>& r) { return !r || r.get() == this; });
}

void UIDragDropItem::Collider(bool on) {
    for (auto* c : gameObject()->GetComponents<UICollider>()) c->enabled(on);
}

void UIDragDropItem::RecomputeDepths(Transform* item) {
    const Transform* parent = item->parent();
    const UIWidget* below = parent ? parent->gameObject()->GetComponent<UIWidget>() : nullptr;
    std::vector<UIWidget*> widgets = item->gameObject()->GetComponentsInChildren<UIWidget>(true);
    if (!below || widgets.empty()) return;
    int lowest = widgets.front()->depth();
    for (const UIWidget* w : widgets) lowest = std::min(lowest, w->depth());
    // With the parent's widget at depth 5 and the item's at 2 and 4, the shift is 5 + 1 - 2 = 4,
    // giving 6 and 8. An item already above its parent's widget gets a shift of zero or less and
    // keeps its depths.
    const int shift = below->depth() + 1 - lowest;
    if (shift > 0)
        for (UIWidget* w : widgets) w->depth(w->depth() + shift);
}

void UIDragDropItem::OnDragStart() {
    // A second pointer can't take over an item in mid-drag; the id stored below makes OnDrag and
    // OnDragEnd ignore other pointers.
    if (!isActiveAndEnabled() || dragging_) return;
    dragging_ = true;
    touchId_ = UIEvents::currentTouchId();
    OnDragDropStart();
}

void UIDragDropItem::OnDragDropStart() {
    fromParent_ = transform()->parent();
    fromPosition_ = transform()->localPosition();
    fromSibling_ = transform()->GetSiblingIndex();
    // With the collider off, UIEvents::Raycast finds what lies under the item. The drag still
    // reaches the item because its touch remembers the pressed object.
    Collider(false);
    if (Transform* root = UIDragDropRoot::root()) transform()->SetParent(root, true);
}

void UIDragDropItem::OnDrag(Vector2 delta) {
    if (!dragging_ || UIEvents::currentTouchId() != touchId_) return;
    transform()->localPosition(transform()->localPosition() + DragToLocal(transform(), delta));
}

void UIDragDropItem::OnDragEnd() {
    if (!dragging_ || UIEvents::currentTouchId() != touchId_) return;
    dragging_ = false;
    SceneObject* surface = UIEvents::hoveredObject();
    lastSurface_ = surface;
    OnDragDropRelease(surface);
}

// An override has to switch the collider back on and reset the touch itself, or call this one;
// OnDragEnd does neither.
void UIDragDropItem::OnDragDropRelease(SceneObject* surface) {
    Collider(true);
    ResetTouch();
    UIDragDropContainer* container = surface ? surface->GetComponentInParent<UIDragDropContainer>() : nullptr;
    Transform* from = fromParent_.get();
    if (container && container->isActiveAndEnabled()) {
        transform()->SetParent(container->target(), true);
    } else {
        // The parent comes first: the saved position is local to it, and the sibling index counts
        // among its children.
        transform()->SetParent(from, false);
        transform()->localPosition(fromPosition_);
        transform()->SetSiblingIndex(fromSibling_);
    }
    // Both the old and the new place lay their children out again.
    for (Transform* t : {from, transform()->parent()})
        if (t)
            if (auto* layout = t->gameObject()->GetComponent<UILayout>()) layout->Reposition();
}

}  // namespace engine
