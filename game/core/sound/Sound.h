#pragma once
#include <memory>

#include "engine/base/Vector3.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "engine/time/Task.h"
#include "game/core/script/ScriptValues.h"

namespace engine {
class AudioClip;
class AudioSource;
class SceneObject;
}  // namespace engine
class So;

// Kept for the callers' settings: sound is not placed in the world, so roll-off changes nothing.
enum class AudioRolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };

// A one-shot source on its own scene object ("empty") under the sound manager's object. The tasks
// it hands out are started by the caller; they stop early when the object goes.
class Sound {
    SKIRMISH_PATCHABLE_CLASS(Sound);

public:
    explicit Sound(So* manager);

    // The source's looping flag.
    void loop(bool on);
    engine::Task playAudioClip(std::shared_ptr<const engine::AudioClip> clip, AudioRolloffMode rolloff,
                               float volume, engine::Vector3 position);
    // Plays the clip from the position, waits its length + 0.1 s of game time, then (when
    // destroyAfterPlay) destroys the object.
    engine::Task play(AudioRolloffMode rolloff, float volume, engine::Vector3 position);
    engine::Task fadeOutAndStop(float duration);
    void stop();
    void destroySelf();

    bool available() const { return state_->available; }
    bool destroyAfterPlay() const { return state_->destroyAfterPlay; }
    void destroyAfterPlay(bool on) { state_->destroyAfterPlay = on; }
    engine::SceneObject* gameObject() const;
    engine::AudioSource* audioSource() const;

private:
    // Shared with running tasks, which may outlive this handle.
    struct State {
        engine::Ref<engine::SceneObject> object;
        engine::Ref<engine::AudioSource> source;
        bool available = true;
        bool destroyAfterPlay = false;
    };
    static engine::Task PlaySteps(std::shared_ptr<State> state, float volume, engine::Vector3 position);
    std::shared_ptr<State> state_;
};
