#pragma once
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace core_test {

// A main camera at x whose view is `viewWidth` world units wide.
inline engine::Camera* MakeMainCamera(engine::World& world, float x, float viewWidth) {
    engine::SceneObject* o = world.CreateObject("Main Camera");
    o->tag("MainCamera");
    o->transform()->position({x, 0, -10});
    engine::Camera* c = o->AddComponent<engine::Camera>();
    c->orthographicSize(viewWidth / (2.0f * c->aspect()));
    return c;
}

}  // namespace core_test
