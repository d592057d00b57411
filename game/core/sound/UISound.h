#pragma once
#include <memory>

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

// The UI's non-positional sound: one-shots on one shared source that persists across scenes.
class UISound {
public:
    // Plays the clip once at the volume (0..1); null, and nothing played, without a clip or at
    // volume 0 or below. Returns the source it used.
    static engine::AudioSource* PlaySound(const std::shared_ptr<const engine::AudioClip>& clip, float volume,
                                          float pitch = 1.0f);
    // The shared source, made on first use; null without a world.
    static engine::AudioSource* Source();
};
