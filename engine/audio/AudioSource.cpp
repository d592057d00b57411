/*
 * Plays a clip and its one-shots by holding voice ids, while the device owns the sounds
 * themselves. Setters store a value and then push it to the live voices. An id may outlast its
 * sound, because the device ignores ids it no longer knows. Queries use TryCurrent and open no
 * device; starting or changing a sound uses Current, which opens a null device when there is none.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClipField.h"
#include "engine/base/Log.h"

namespace engine {

SK_REGISTER(AudioSource) {
    t.Field("clip", &AudioSource::clip_)
        .Field("volume", &AudioSource::volume_)
        .Field("mute", &AudioSource::mute_)
        .Field("loop", &AudioSource::loop_)
        .Field("playOnAwake", &AudioSource::playOnAwake_)
        .Field("pitch", &AudioSource::pitch_);
}

AudioSource::~AudioSource() {
    // A world torn down without hooks still must not leave sounds running.
    if (AudioDevice* d = AudioDevice::TryCurrent()) {
        d->Stop(voice_);
        for (auto& s : oneShots_) d->Stop(s.voice);
    }
}

void AudioSource::clip(std::shared_ptr<const AudioClip> c) {
    // Setting the same clip again leaves it playing. One-shots go on in either case.
    if (c == clip_) return;
    if (voice_) AudioDevice::Current().Stop(voice_);
    voice_ = 0;
    clip_ = std::move(c);
}

float AudioSource::volume() const {
    // Template values are not clamped when they are read in.
    if (!(volume_ > 0)) return 0;
    return volume_ > 1 ? 1 : volume_;
}

void AudioSource::volume(float v) {
    volume_ = v;
    // The getter clamps what was just stored, so negative and NaN values become 0.
    volume_ = volume();
    ApplyVolume();
}

void AudioSource::mute(bool on) {
    mute_ = on;
    ApplyVolume();
}

void AudioSource::loop(bool on) {
    loop_ = on;
    if (voice_) AudioDevice::Current().SetLoop(voice_, on);
}

// Muting only sets the volume to 0, so the voices keep running and unmuting picks them up further
// on. A scale above 1 can pass full volume, as 0.5 × 3 = 1.5, which the device clamps to 1.
float AudioSource::VoiceVolume(float scale) const {
    if (mute_ || !(scale > 0)) return 0;
    return volume() * scale;
}

void AudioSource::ApplyVolume() {
    AudioDevice& d = AudioDevice::Current();
    if (voice_) d.SetVolume(voice_, VoiceVolume(1));
    for (auto& s : oneShots_) d.SetVolume(s.voice, VoiceVolume(s.scale));
}

// PlayOneShot calls this before adding a voice, so the list does not grow with every shot ever
// fired.
void AudioSource::Prune() {
    AudioDevice& d = AudioDevice::Current();
    std::erase_if(oneShots_, [&](const OneShot& s) { return !d.IsPlaying(s.voice); });
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("Cannot play a disabled audio source: " + name());
        return;
    }
    AudioDevice& d = AudioDevice::Current();
    // Stopping first frees the old channel for the new voice. A voice_ of 0 matches nothing on the
    // device, and it becomes 0 again when Play cannot start the clip.
    d.Stop(voice_);
    voice_ = d.Play(clip_, VoiceVolume(1), loop_);
}

void AudioSource::Stop() {
    AudioDevice* d = AudioDevice::TryCurrent();
    if (d) {
        d->Stop(voice_);
        for (auto& s : oneShots_) d->Stop(s.voice);
    }
    voice_ = 0;
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    AudioDevice* d = AudioDevice::TryCurrent();
    if (!d) return false;
    if (d->IsPlaying(voice_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [&](const OneShot& s) { return d->IsPlaying(s.voice); });
}

float AudioSource::time() const {
    AudioDevice* d = AudioDevice::TryCurrent();
    return d ? d->Position(voice_) : 0.0f;
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& c, float volumeScale) {
    if (!c) return;
    if (!isActiveAndEnabled()) {
        Log::Warning("Cannot play a disabled audio source: " + name());
        return;
    }
    Prune();
    // The scale is kept with the voice so that ApplyVolume can work out the one-shot's volume
    // again after a volume or mute change.
    const float scale = volumeScale > 0 ? volumeScale : 0;
    if (VoiceId v = AudioDevice::Current().Play(c, VoiceVolume(scale), false))
        oneShots_.push_back({v, scale});
}

int AudioSource::playingOneShots() const {
    AudioDevice* d = AudioDevice::TryCurrent();
    if (!d) return 0;
    return static_cast<int>(std::count_if(oneShots_.begin(), oneShots_.end(),
                                          [&](const OneShot& s) { return d->IsPlaying(s.voice); }));
}

// May include one-shots that have already ended, as they stay listed until the next Prune or Stop.
std::vector<VoiceId> AudioSource::oneShotVoices() const {
    std::vector<VoiceId> out;
    for (auto& s : oneShots_) out.push_back(s.voice);
    return out;
}

void AudioSource::OnEnable() {
    // Play refuses a source that is not active and enabled, so that state must already hold when
    // this runs.
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace engine
