#include "game/pages/army/unitview/ScreenPoint.h"

#include "engine/gui/UIRoot.h"
#include "engine/scene/SceneObject.h"

Json ScreenPoint(engine::Transform* t) {
    if (!t || !t->gameObject()->activeInHierarchy()) return nullptr;
    const engine::Vector3 at = t->position();
    engine::UICamera* cam = engine::UICamera::First();
    const engine::Vector2 screen = cam ? cam->UIToScreen(at) : engine::Vector2{at.x, at.y};
    return Json{{"x", screen.x}, {"y", screen.y}};
}
