/*
 * Owns the one open output device and the bookkeeping its backends share: a map of voices by id,
 * and a table of which voice holds each channel. Play claims a channel, fills in a Voice and hands
 * it to the backend's Start; later calls look the voice up by id and do nothing, or return zero,
 * once it is gone. Whether a voice still sounds is asked of the backend, so a finished voice can
 * stay in the map until Update, or a search for a free channel, reclaims it.
 */
#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioBackends.h"
#include "engine/base/Log.h"
#include "engine/resources/Resource.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace engine {
namespace {
std::unique_ptr<AudioDevice>& Slot() {
    static std::unique_ptr<AudioDevice> device;
    return device;
}

// Kept outside the device, so an id from before a reopen cannot match a voice of the next device.
// Starts at 1 because 0 means no voice.
VoiceId g_nextVoice = 1;

float Clamp01(float v) {
    if (!(v > 0)) return 0;  // also NaN
    return v > 1 ? 1 : v;
}

// Times the sounds on the engine's real clock and plays nothing.
class NullDevice final : public AudioDevice {
public:
    explicit NullDevice(int channels) : AudioDevice(channels) {}
    bool isNull() const override { return true; }
    bool Prepare(const std::shared_ptr<const AudioClip>&, const std::vector<uint8_t>&) override {
        return true;
    }

protected:
    double Now() const override { return Time::realtimeAsDouble(); }
    bool Start(Voice&) override { return true; }
    void Halt(Voice&) override {}
    void ApplyVolume(Voice&) override {}
    void ApplyLoop(Voice&) override {}
    // Real-time steps of 1/30 s do not sum exactly; a sound has ended once its length is reached.
    bool Sounding(const Voice& v) const override { return v.loop || Now() + kTimeEpsilon < v.end; }
    bool GrowChannels(int) override { return true; }
};
}  // namespace

namespace audio_detail {
std::unique_ptr<AudioDevice> MakeNullDevice(int initialChannels) {
    return std::make_unique<NullDevice>(initialChannels);
}
}  // namespace audio_detail

// ---------------------------------------------------------------- the open device

AudioDevice& AudioDevice::Open(const AudioSettings& settings) {
    // The old mixer's destructor halts every channel and closes SDL audio, so it has to run before
    // the next mixer opens.
    Close();
    auto& slot = Slot();
    // At least one channel: FreeChannel grows by doubling, and a table of 0 would stay at 0.
    const int channels = std::clamp(settings.initialChannels, 1, kMaxChannels);
    if (settings.headless) {
        slot = audio_detail::MakeNullDevice(channels);
        Log::Info("Audio: headless run, sounds are timed but not played");
        return *slot;
    }
    std::string error;
    slot = audio_detail::OpenMixerDevice(settings, error);
    if (!slot) {
        slot = audio_detail::MakeNullDevice(channels);
        Log::Info("Audio: no audio device (" + error + "), sounds are timed but not played");
    }
    return *slot;
}

void AudioDevice::Close() {
    Slot().reset();
}

AudioDevice& AudioDevice::Current() {
    auto& slot = Slot();
    if (!slot) {
        slot = audio_detail::MakeNullDevice(AudioSettings{}.initialChannels);
        Log::Info("Audio: no device opened, sounds are timed but not played");
    }
    return *slot;
}

// Unlike Current, this opens nothing, so destructors and plain queries can use it after Close
// without bringing a device back.
AudioDevice* AudioDevice::TryCurrent() {
    return Slot().get();
}

int AudioDevice::AttachTo(World& world) {
    // The hook looks the device up each frame instead of capturing it, so it outlives a Close or a
    // new Open.
    return world.AddHook(FramePhase::Animation, [] {
        if (AudioDevice* d = TryCurrent()) d->Update();
    });
}

// ---------------------------------------------------------------- voices and channels

AudioDevice::AudioDevice(int initialChannels) : channels_(static_cast<size_t>(initialChannels), 0) {}

// Halts nothing, since the backend's overrides are already gone here; a backend with real output
// calls StopAll in its own destructor.
AudioDevice::~AudioDevice() = default;

const AudioDevice::Voice* AudioDevice::Find(VoiceId id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

AudioDevice::Voice* AudioDevice::Find(VoiceId id) {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

void AudioDevice::Release(Voice& v) {
    // Frees the channel only while the table still names this voice, so another owner's entry is
    // left alone.
    if (v.channel >= 0 && static_cast<size_t>(v.channel) < channels_.size() && channels_[v.channel] == v.id)
        channels_[v.channel] = 0;
    voices_.erase(v.id);
}

// Ids are collected first because Release erases from voices_, which would invalidate the iterator
// of a running loop.
void AudioDevice::Reclaim() {
    std::vector<VoiceId> done;
    for (auto& [id, v] : voices_)
        if (!Sounding(v)) done.push_back(id);
    for (VoiceId id : done) Release(voices_.at(id));
}

// Looks for a free entry, then reclaims finished voices and looks once more; only then does the
// table double. With 16 busy channels it grows to 32 and returns 16, the first new index. At
// kMaxChannels, or when the backend refuses to grow, it returns -1 and the table keeps its size.
int AudioDevice::FreeChannel() {
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < channels_.size(); ++i)
            if (channels_[i] == 0) return static_cast<int>(i);
        if (pass == 0) Reclaim();
    }
    const int have = ChannelCount();
    const int want = std::min(have * 2, kMaxChannels);
    if (want <= have || !GrowChannels(want)) return -1;
    channels_.resize(static_cast<size_t>(want), 0);
    return have;
}

VoiceId AudioDevice::Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) {
    // The negated test also turns away a NaN length. Position and SetLoop divide by the length, so
    // it must be finite and above zero.
    if (!clip || !(clip->length() > 0) || !std::isfinite(clip->length())) return 0;
    const int channel = FreeChannel();
    if (channel < 0) {
        // The flag is not reset, so a device logs this once however many sounds it drops.
        if (!warnedFull_) Log::Warning("Audio: every channel is busy; sounds are dropped");
        warnedFull_ = true;
        return 0;
    }
    Voice v;
    v.id = g_nextVoice++;
    v.channel = channel;
    v.clip = clip;
    v.length = clip->length();
    v.volume = Clamp01(volume);
    v.loop = loop;
    v.start = Now();
    v.end = v.start + v.length;
    v.startFrame = Time::frameCount();
    // Table and map are filled in only after Start succeeds, so a failed start leaves the channel
    // free and merely uses up an id.
    if (!Start(v)) return 0;
    channels_[channel] = v.id;
    VoiceId id = v.id;
    voices_.emplace(id, std::move(v));
    return id;
}

void AudioDevice::Stop(VoiceId id) {
    if (Voice* v = Find(id)) {
        Halt(*v);
        Release(*v);
    }
}

void AudioDevice::StopAll() {
    for (auto& [id, v] : voices_) Halt(v);
    voices_.clear();
    std::fill(channels_.begin(), channels_.end(), 0);
}

bool AudioDevice::IsPlaying(VoiceId id) const {
    const Voice* v = Find(id);
    return v && Sounding(*v);
}

float AudioDevice::Position(VoiceId id) const {
    const Voice* v = Find(id);
    if (!v || !Sounding(*v)) return 0;
    const double length = v->length;
    // A 2 s loop started at 10 s reads 1 s at 15 s: five seconds in, less two full rounds.
    double at = std::fmod(std::max(0.0, Now() - v->start), length);
    if (length - at < kTimeEpsilon) at = 0;  // exactly at a round's end: the next round starts
    return static_cast<float>(at);
}

void AudioDevice::SetVolume(VoiceId id, float volume) {
    Voice* v = Find(id);
    if (!v) return;
    v->volume = Clamp01(volume);
    ApplyVolume(*v);
}

float AudioDevice::Volume(VoiceId id) const {
    const Voice* v = Find(id);
    return v && Sounding(*v) ? OutputVolume(*v) : 0.0f;
}

void AudioDevice::SetLoop(VoiceId id, bool loop) {
    Voice* v = Find(id);
    if (!v || v->loop == loop || !Sounding(*v)) return;
    if (!loop) {
        // The round that is playing now is the last one.
        const double length = v->length;
        // Counts the rounds begun so far: 5 s into a 2 s loop gives floor(2.5) + 1 = 3, so the
        // voice ends 6 s after its start. The epsilon counts a moment just short of a round's end
        // as the next round, as Position does.
        const double rounds = std::floor((std::max(0.0, Now() - v->start) + kTimeEpsilon) / length) + 1;
        v->end = v->start + rounds * length;
    }
    v->loop = loop;
    ApplyLoop(*v);
}

void AudioDevice::Update() {
    // Reclaiming comes first, so Tick does not see finished voices, and erasing does not disturb
    // the loop below.
    Reclaim();
    for (auto& [id, v] : voices_) Tick(v);
}

int AudioDevice::PlayingCount() const {
    int n = 0;
    for (auto& [id, v] : voices_)
        if (Sounding(v)) ++n;
    return n;
}

}  // namespace engine
