#pragma once
#include <functional>

#include "engine/script/Patch.h"
#include "engine/time/Task.h"
#include "game/core/script/ScriptValues.h"

namespace engine {
class AudioSource;
}

class AudioSourceExtensions {
    SKIRMISH_PATCHABLE_CLASS(AudioSourceExtensions);

public:
    // Lowers the source's volume to 0 over `duration` seconds of game time (from the volume it had
    // when the task began), then calls onComplete. A source that is gone at the start ends the task
    // without the call; one that goes later still gets it.
    static engine::Task fadeOut(engine::AudioSource* source, float duration,
                                std::function<void()> onComplete);
};
