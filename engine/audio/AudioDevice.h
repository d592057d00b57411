#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class AudioClip;
class World;

// Id of one playing sound on the device; 0 is none. Ids are never reused, also across devices.
using VoiceId = uint64_t;

struct AudioSettings {
    // The null device, without trying the mixer.
    bool headless = false;
    int frequency = 44100;
    int chunkSize = 1024;
    int initialChannels = 16;
};

// The sound output: SDL2_mixer, or the null device that keeps the same timing and state without
// making a sound (headless runs, or no audio device on the machine).
//
// Every sound is a voice on a channel of its own. Channels are handed out as voices start and
// the table doubles when none is free, so every source and one-shot in use gets one. A voice's
// state is read live: a finished sound reads as stopped at once, on the real clock (the null
// device uses the engine's real time, which the headless driver advances by 1/30 s per frame;
// sound does not follow the game's time scale). Update, once per frame, returns the channels of
// finished voices and keeps loops going; AttachTo installs it on a world's animation phase.
// Main thread only.
class AudioDevice {
public:
    // Closes the open device first. Falls back to the null device when the mixer cannot open;
    // choosing the null device logs one information line.
    static AudioDevice& Open(const AudioSettings& settings = {});
    static void Close();
    // The open device; a null device is opened when none is.
    static AudioDevice& Current();
    static AudioDevice* TryCurrent();
    // Registers Update of the current device on the world's animation phase; returns the hook id.
    static int AttachTo(World& world);

    virtual ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    virtual bool isNull() const = 0;

    // Starts the clip from its beginning; 0 when nothing can play (no clip, no channel left).
    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop);
    void Stop(VoiceId voice);
    void StopAll();
    bool IsPlaying(VoiceId voice) const;
    // Seconds into the clip (within the current round of a loop); 0 when not playing.
    float Position(VoiceId voice) const;
    // Takes effect at once; clamped to 0..1.
    void SetVolume(VoiceId voice, float volume);
    // The volume the output uses now (0 for a voice that is not playing).
    float Volume(VoiceId voice) const;
    // Turning a loop off lets the current round finish.
    void SetLoop(VoiceId voice, bool loop);

    void Update();

    int PlayingCount() const;
    int ChannelCount() const { return static_cast<int>(channels_.size()); }
    static constexpr int kMaxChannels = 1024;

    // Decodes what the device needs of a freshly loaded clip; false when it cannot play it.
    virtual bool Prepare(const std::shared_ptr<const AudioClip>& clip, const std::vector<uint8_t>& bytes) = 0;

protected:
    struct Voice {
        VoiceId id = 0;
        int channel = -1;
        std::shared_ptr<const AudioClip> clip;
        double length = 0;
        float volume = 1;
        bool loop = false;
        double start = 0;  // device clock
        double end = 0;    // device clock, when not looping
        int64_t startFrame = 0;
        bool outputLoops = false;  // what the output was told when the voice started
    };

    explicit AudioDevice(int initialChannels);

    virtual double Now() const = 0;
    virtual bool Start(Voice& v) = 0;
    virtual void Halt(Voice& v) = 0;
    virtual void ApplyVolume(Voice& v) = 0;
    // Called after v.loop changed while the voice plays (v.end already holds the end of the round).
    virtual void ApplyLoop(Voice& v) = 0;
    virtual bool Sounding(const Voice& v) const = 0;
    virtual float OutputVolume(const Voice& v) const { return v.volume; }
    virtual bool GrowChannels(int count) = 0;
    // Once per frame for every voice still sounding.
    virtual void Tick(Voice&) {}

private:
    const Voice* Find(VoiceId id) const;
    Voice* Find(VoiceId id);
    void Release(Voice& v);
    void Reclaim();
    int FreeChannel();

    std::unordered_map<VoiceId, Voice> voices_;
    std::vector<VoiceId> channels_;  // owner of each channel, 0 when free
    bool warnedFull_ = false;
};

}  // namespace engine
