/*
 * Plays UI one-shots through a single lazily created source. Its object is marked to survive scene
 * changes, and callers share it, so settings made on the source stay until the next call.
 */
#include "game/core/sound/UISound.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace {
engine::Ref<engine::AudioSource>& Shared() {
    static engine::Ref<engine::AudioSource> source;
    return source;
}
}  // namespace

engine::AudioSource* UISound::Source() {
    auto& shared = Shared();
    // The Ref reads as empty once its object is destroyed, so the source is then made again.
    if (!shared) {
        engine::World* world = engine::World::TryCurrent();
        if (!world) return nullptr;
        engine::SceneObject* o = world->CreateObject("UISound");
        engine::World::DontDestroyOnLoad(o);
        engine::AudioSource* s = o->AddComponent<engine::AudioSource>();
        s->playOnAwake(false);
        shared = s;
    }
    return shared.get();
}

engine::AudioSource* UISound::PlaySound(const std::shared_ptr<const engine::AudioClip>& clip, float volume,
                                        float pitch) {
    // Written as a negated comparison so that a NaN volume is refused as well.
    if (!clip || !(volume > 0)) return nullptr;
    engine::AudioSource* s = Source();
    if (!s) return nullptr;
    // Set on each call, or the pitch of the previous sound would carry over.
    s->pitch(pitch);
    s->PlayOneShot(clip, volume);
    return s;
}
