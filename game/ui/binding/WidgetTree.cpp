/*
 * Walks the scene-object tree for the binding layer, to find a parent, switch a subtree's
 * components on or off, or run an action over a subtree. SetVisible handles one object through
 * SetWidgetVisible and then recurses, so the flag can only be narrowed on the way down.
 */
#include "engine/gui/UIControls.h"
#include "engine/gui/UIEvents.h"
#include "engine/gui/UIWidget.h"
#include "engine/physics/Collider2D.h"
#include "game/ui/binding/DataContext.h"
#include "game/ui/binding/Visibility.h"

namespace Weft {

const engine::SceneObject* WidgetUtils::Parent(const engine::SceneObject* object) {
    const engine::Transform* p = object ? object->transform()->parent() : nullptr;
    return p ? p->gameObject() : nullptr;
}

void WidgetUtils::SetWidgetVisible(engine::SceneObject* object, bool visible) {
    if (!object) return;
    for (auto* c : object->GetComponents<engine::UICollider>()) c->enabled(visible);
    for (auto* c : object->GetComponents<engine::Collider2D>()) c->enabled(visible);
    for (auto* c : object->GetComponents<engine::UIProgressBar>()) c->enabled(visible);
    for (auto* c : object->GetComponents<engine::UIWidget>()) c->enabled(visible);
}

void WidgetUtils::SetVisible(engine::SceneObject* object, bool visible) {
    if (!object) return;
    SetWidgetVisible(object, visible);
    for (engine::Transform* child : object->transform()->children()) {
        engine::SceneObject* o = child->gameObject();
        IVisibilityBinding* b = GetComponentAs<IVisibilityBinding>(o);
        // A child whose binding answers false is switched off with all its descendants. When
        // visible is already false, ObjectVisible is not called at all.
        SetVisible(o, b ? visible && b->ObjectVisible() : visible);
    }
}

void WidgetUtils::ForObjectsSubTree(engine::SceneObject* root, const ObjectAction& action) {
    if (!root) return;
    action(root);
    for (engine::Transform* child : root->transform()->children())
        ForObjectsSubTree(child->gameObject(), action);
}

}  // namespace Weft
