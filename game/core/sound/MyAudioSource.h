#pragma once
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/script/ScriptValues.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

// The one source of one clip path that the sound manager drives: a replay interval for one-shots,
// or a loop that stops by itself one clip length after its last request. Stops on "StopGame".
class MyAudioSource : public engine::Behaviour {
    SK_COMPONENT(MyAudioSource, engine::Behaviour)
public:
    // A one-shot source: at most one start per `interval` seconds of game time.
    void Init(const std::string& path, float interval);
    // A looping source.
    void Init(const std::string& path);
    void BindClip(const std::string& path);
    // The volume takes effect at once; the clip restarts unless the replay interval has not
    // passed since the last accepted start.
    void PlaySun(float volume);
    // Keeps the clip looping for one more clip length (game time).
    void PlayClipLoop(float volume);
    void StopPlay();

    engine::AudioSource* audioSource() const { return audioSource_.get(); }
    const std::shared_ptr<const engine::AudioClip>& clip() const { return clip_; }
    float limitTime() const { return limitTime_; }
    float lastPlayTime() const { return lastPlayTime_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<engine::AudioSource> audioSource_;
    std::shared_ptr<const engine::AudioClip> clip_;
    float limitTime_ = 0;
    float lastPlayTime_ = 0;
};

template <>
struct engine::ScriptValue<MyAudioSource*> : engine::ComponentScriptValue<MyAudioSource> {};
