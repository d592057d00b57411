/*
 * Owns a scene object with one audio source and hands out tasks that play or fade it. The handle
 * keeps its data in a shared State that the tasks hold as well, so a task can finish after the
 * handle is gone. The object and source are Refs and are tested before use, because the scene may
 * destroy them first. Playing sets position and volume, starts the source, waits out the clip and
 * then optionally destroys the object.
 */
#include "game/core/sound/Sound.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/core/sound/AudioSourceExtensions.h"
#include "game/core/sound/So.h"

Sound::Sound(So* manager) : state_(std::make_shared<State>()) {
    engine::World* world = engine::World::TryCurrent();
    // Without a world both Refs stay empty, and later calls on this handle find no source and play
    // nothing.
    if (!world) return;
    engine::SceneObject* o = world->CreateObject("empty", manager ? manager->transform() : nullptr);
    engine::AudioSource* s = o->AddComponent<engine::AudioSource>();
    s->playOnAwake(false);
    state_->object = o;
    state_->source = s;
}

engine::SceneObject* Sound::gameObject() const {
    return state_->object.get();
}
engine::AudioSource* Sound::audioSource() const {
    return state_->source.get();
}

void Sound::loop(bool on) {
    SKIRMISH_PATCHABLE(Sound, loop, on);
    if (auto* s = state_->source.get()) s->loop(on);
}

engine::Task Sound::playAudioClip(std::shared_ptr<const engine::AudioClip> clip, AudioRolloffMode rolloff,
                                  float volume, engine::Vector3 position) {
    SKIRMISH_PATCHABLE(Sound, playAudioClip, clip, rolloff, volume, position);
    // Name and clip are set at the call itself, while the sound starts only when the returned task
    // runs.
    if (auto* o = state_->object.get()) o->name(clip ? clip->path() : std::string());
    if (auto* s = state_->source.get()) s->clip(clip);
    return play(rolloff, volume, position);
}

engine::Task Sound::play(AudioRolloffMode rolloff, float volume, engine::Vector3 position) {
    SKIRMISH_PATCHABLE(Sound, play, rolloff, volume, position);
    // Passes the shared state instead of `this`, which keeps the state alive for the whole wait.
    return PlaySteps(state_, volume, position);
}

engine::Task Sound::PlaySteps(std::shared_ptr<State> state, float volume, engine::Vector3 position) {
    state->available = false;
    engine::AudioSource* s = state->source.get();
    if (!s) co_return;
    state->object->transform()->position(position);
    s->volume(volume);
    s->Play();
    // A 2 s clip waits 2.1 s; without a clip the length is 0 and the wait is 0.1 s.
    const float length = s->clip() ? s->clip()->length() : 0.0f;
    co_await engine::WaitSeconds(static_cast<double>(length) + 0.1);
    // Read after the wait, so the caller can still change the flag while the clip plays.
    if (state->destroyAfterPlay)
        if (auto* o = state->object.get()) engine::World::Destroy(o);
    state->available = true;
}

engine::Task Sound::fadeOutAndStop(float duration) {
    SKIRMISH_PATCHABLE(Sound, fadeOutAndStop, duration);
    std::shared_ptr<State> state = state_;
    // The callback can run after the source has been destroyed during the fade, so it looks up
    // both Refs again.
    return AudioSourceExtensions::fadeOut(state_->source.get(), duration, [state] {
        if (auto* s = state->source.get()) s->Stop();
        if (auto* o = state->object.get()) engine::World::Destroy(o);
    });
}

void Sound::stop() {
    SKIRMISH_PATCHABLE(Sound, stop);
    if (auto* s = state_->source.get()) s->Stop();
    destroySelf();
}

void Sound::destroySelf() {
    SKIRMISH_PATCHABLE(Sound, destroySelf);
    if (auto* o = state_->object.get()) engine::World::Destroy(o);
}
