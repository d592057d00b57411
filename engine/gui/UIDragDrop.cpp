#include "engine/gui/UIDragDrop.h"

#include "engine/gui/GuiFields.h"
#include "engine/gui/UIEvents.h"
#include "engine/gui/UILayout.h"

namespace engine {

SK_REGISTER(UIDragDropContainer) {
    t.Field("reparentTarget", &UIDragDropContainer::reparentTarget);
}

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

void UIDragDropItem::Collider(bool on) {
    for (auto* c : gameObject()->GetComponents<UICollider>()) c->enabled(on);
}

void UIDragDropItem::OnDragStart() {
    if (!isActiveAndEnabled()) return;
    dragging_ = true;
    fromParent_ = transform()->parent();
    fromPosition_ = transform()->localPosition();
    fromSibling_ = transform()->GetSiblingIndex();
    Collider(false);
}

void UIDragDropItem::OnDrag(Vector2 delta) {
    if (!dragging_) return;
    transform()->localPosition(transform()->localPosition() + DragToLocal(transform(), delta));
}

void UIDragDropItem::OnDragEnd() {
    if (!dragging_) return;
    dragging_ = false;
    Collider(true);
    SceneObject* surface = UIEvents::hoveredObject();
    lastSurface_ = surface;
    UIDragDropContainer* container = surface ? surface->GetComponentInParent<UIDragDropContainer>() : nullptr;
    Transform* from = fromParent_.get();
    if (container && container->isActiveAndEnabled()) {
        transform()->SetParent(container->target(), true);
    } else {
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
