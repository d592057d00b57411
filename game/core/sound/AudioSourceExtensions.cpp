/*
 * Fades a source out as a coroutine stepping once per frame on game time. The entry point wraps
 * the raw pointer in a Ref, so the task notices when the source is destroyed between frames.
 */
#include "game/core/sound/AudioSourceExtensions.h"

#include "engine/audio/AudioSource.h"
#include "engine/time/Time.h"

namespace {
engine::Task FadeOutSteps(engine::Ref<engine::AudioSource> source, float duration,
                          std::function<void()> onComplete) {
    if (!source) co_return;
    const float startVolume = source->volume();
    while (true) {
        if (!source || !(source->volume() > 0)) {
            if (onComplete) onComplete();
            co_return;
        }
        // The step is a share of the starting volume, which makes the fade linear: from 0.8 over 2
        // s, a 0.5 s frame takes off 0.2.
        source->volume(source->volume() - engine::Time::deltaTime() * startVolume / duration);
        co_await engine::NextFrame();
    }
}
}  // namespace

engine::Task AudioSourceExtensions::fadeOut(engine::AudioSource* source, float duration,
                                            std::function<void()> onComplete) {
    SKIRMISH_PATCHABLE_STATIC(AudioSourceExtensions, fadeOut, source, duration, onComplete);
    return FadeOutSteps(engine::Ref<engine::AudioSource>(source), duration, std::move(onComplete));
}
