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
    // The UI world is in screen pixels: the parent's scale gives local units.
    const Transform* parent = transform()->parent();
    const Vector3 s = parent ? parent->lossyScale() : Vector3::One();
    Vector3 p = transform()->localPosition();
    p.x += s.x != 0 ? delta.x / s.x : 0;
    p.y += s.y != 0 ? delta.y / s.y : 0;
    transform()->localPosition(p);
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
