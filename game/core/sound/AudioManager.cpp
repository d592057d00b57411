/*
 * Exposes two float fields for serialization and claims the shared instance on Awake; a duplicate
 * loses its whole object.
 */
#include "game/core/sound/AudioManager.h"

#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/core/singletons/FirstInstance.h"

SK_REGISTER(AudioManager) {
    t.Field("Volume", &AudioManager::Volume).Field("Pitch", &AudioManager::Pitch);
}

void AudioManager::Awake() {
    ClaimFirstInstance(_instance, this, DuplicateGoes::Object);
}
