/*
 * Gives the sprites under an object one flat colour, either picked by side or passed in.
 */
#include "game/battle/units/common/BodyColorMaker.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"

void BodyColorMaker::SetColorWithTeam(engine::SceneObject* obj, bool ifA) {
    SetColor(obj, ifA ? Blue : Red);
}

void BodyColorMaker::SetColor(engine::SceneObject* obj, engine::Color color) {
    // A null object is accepted and tints nothing.
    if (!obj) return;
    for (engine::SpriteRenderer* sprite : obj->GetComponentsInChildren<engine::SpriteRenderer>())
        sprite->color(color);
}
