/*
 * Asks the World to keep the object when Awake runs.
 */
#include "game/core/singletons/DontDestroy.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"

SK_REGISTER(DontDestroy) {}

void DontDestroy::Awake() {
    engine::World::DontDestroyOnLoad(gameObject());
}
