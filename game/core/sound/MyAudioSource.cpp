/*
 * Wraps one audio source bound to one clip. An Init overload must run first, since it binds the
 * clip and sets the replay interval; until then the play methods find no source and return.
 * One-shots are limited by comparing game time with the last accepted start, and loops end through
 * a delayed StopPlay.
 */
#include "game/core/sound/MyAudioSource.h"

#include "engine/audio/AudioClipLoader.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/time/Time.h"
#include "game/core/events/Messenger.h"

SK_REGISTER(MyAudioSource) {}

void MyAudioSource::BindClip(const std::string& path) {
    clip_ = engine::AudioClipLoader::Load(path);
    engine::AudioSource* s = GetComponent<engine::AudioSource>();
    if (!s) {
        s = gameObject()->AddComponent<engine::AudioSource>();
        s->playOnAwake(false);
    }
    audioSource_ = s;
    s->clip(clip_);
}

void MyAudioSource::Init(const std::string& path, float interval) {
    BindClip(path);
    limitTime_ = interval;
    lastPlayTime_ = engine::Time::time() - limitTime_;  // the first play is always accepted
}

void MyAudioSource::Init(const std::string& path) {
    Init(path, 0.0f);
}

void MyAudioSource::PlaySun(float volume) {
    engine::AudioSource* s = audioSource_.get();
    if (!s) return;
    s->volume(volume);
    const float now = engine::Time::time();
    // With an interval of 0.25, a start at 10.0 refuses 10.1 and accepts 10.25. A refused request
    // leaves lastPlayTime_ alone, so frequent requests cannot block the sound for good.
    if (now - lastPlayTime_ >= limitTime_) {
        lastPlayTime_ = now;
        s->Play();
    }
}

void MyAudioSource::PlayClipLoop(float volume) {
    engine::AudioSource* s = audioSource_.get();
    if (!s || !clip_) return;
    s->volume(volume);
    // While playing, only the pending stop is replaced and the clip is not restarted: a 2 s clip
    // requested at 0 and again at 1.5 stops at 3.5.
    if (s->isPlaying()) {
        CancelInvoke("StopPlay");
    } else {
        s->loop(true);
        s->Play();
    }
    Invoke("StopPlay", clip_->length(), [this] { StopPlay(); });
}

void MyAudioSource::StopPlay() {
    if (engine::AudioSource* s = audioSource_.get()) {
        s->Stop();
        s->loop(false);
    }
}

void MyAudioSource::OnEnable() {
    Messenger<>::AddListener(CoreEvents::StopGame, Callback<>(this, &MyAudioSource::StopPlay));
}

void MyAudioSource::OnDisable() {
    Messenger<>::RemoveListener(CoreEvents::StopGame, Callback<>(this, &MyAudioSource::StopPlay));
}
