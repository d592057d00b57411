#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioClipLoader.h"
#include "engine/audio/AudioDevice.h"
#include "engine/scene/Component.h"

namespace engine {

// Plays one clip (Play) and any number of overlapping one-shots on the current audio device.
// Sound is not placed in the world: callers scale the volume by distance themselves. Disabling
// the source, deactivating its object or destroying it stops everything it plays.
class AudioSource : public Component {
    SK_COMPONENT(AudioSource, Component)
public:
    ~AudioSource() override;

    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    // A different clip stops the one playing.
    void clip(std::shared_ptr<const AudioClip> c);

    // 0..1; takes effect at once, also on one-shots still sounding.
    float volume() const;
    void volume(float v);
    bool mute() const { return mute_; }
    void mute(bool on);
    // Turned off while playing, the current round is the last.
    bool loop() const { return loop_; }
    void loop(bool on);
    // Plays the clip whenever the source becomes enabled on an active object.
    bool playOnAwake() const { return playOnAwake_; }
    void playOnAwake(bool on) { playOnAwake_ = on; }
    // Kept for the game's settings only: the mixer cannot change pitch, so sound plays at 1.
    float pitch() const { return pitch_; }
    void pitch(float p) { pitch_ = p; }

    // Starts the clip from its beginning, also when it is already playing. One-shots go on.
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    // The clip or any one-shot is sounding.
    bool isPlaying() const;
    // Seconds into the clip (not the one-shots); 0 when it is not playing.
    float time() const;

    // The clip once more, over whatever already plays, at volume × volumeScale.
    void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale = 1.0f);
    int playingOneShots() const;

    // What this source has on the device: the clip's voice (0 when none) and the one-shots'.
    VoiceId voice() const { return voice_; }
    std::vector<VoiceId> oneShotVoices() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct OneShot {
        VoiceId voice;
        float scale;
    };
    float VoiceVolume(float scale) const;
    void ApplyVolume();
    void Prune();

    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool playOnAwake_ = true;
    bool mute_ = false;
    VoiceId voice_ = 0;
    std::vector<OneShot> oneShots_;
};

}  // namespace engine
