/*
 * Keeps the first AudioManager to wake as the instance; a later one destroys its own scene object.
 */
#include "game/core/AudioManager.h"

#include "engine/scene/World.h"

SK_REGISTER(AudioManager) {
    t.Field("Volume", &AudioManager::Volume).Field("Pitch", &AudioManager::Pitch);
}

void AudioManager::Awake() {
    if (_instance && _instance.get() != this) {
        engine::World::Destroy(gameObject());
        return;
    }
    _instance = this;
}
