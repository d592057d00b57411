/*
 * Attaches a pooled health bar object to a root at a given offset with its value full, and later
 * detaches it and returns it to the pool.
 */
#include "game/battle/hud/bars/HealthControl.h"

#include "engine/resources/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/pools/ObjectPoolManager.h"

SK_REGISTER(HealthControl) {
    t.Field("co", &HealthControl::co);
}

void HealthControl::Init(float _fullValue, engine::Transform* _root, engine::Vector2 _offSet) {
    offSet = _offSet;
    al = 0;
    fullValue = curValue = _fullValue;
    _transform = transform();
    transform()->SetParent(_root, false);
    transform()->localPosition({offSet.x, offSet.y, 0});
    transform()->localRotation({});
}

void HealthControl::InnerDestroy() {
    // Leaves the root first, so the pooled object does not remain its child.
    transform()->SetParent(nullptr, true);
    ObjectPoolManager::destroyPooled(gameObject());
    transform()->localScale({1, 1, 1});
}
