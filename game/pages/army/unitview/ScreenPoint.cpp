/*
 * Turns an object's world position into a JSON screen point, giving JSON null for a missing or
 * inactive object.
 */
#include "game/pages/army/unitview/ScreenPoint.h"

#include "engine/gui/UIRoot.h"
#include "engine/scene/SceneObject.h"

Json ScreenPoint(engine::Transform* t) {
    if (!t || !t->gameObject()->activeInHierarchy()) return nullptr;
    const engine::Vector2 screen = engine::UICamera::ScreenPointOf(t->position());
    return Json{{"x", screen.x}, {"y", screen.y}};
}
