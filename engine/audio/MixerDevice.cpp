#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <unordered_map>

#include "engine/audio/AudioBackends.h"
#include "engine/base/Log.h"
#include "engine/resources/Resource.h"
#include "engine/time/Time.h"

namespace engine::audio_detail {
namespace {

// Output over SDL2_mixer: each voice plays a decoded chunk on a channel of its own, the volume
// on the channel. The mixer has no pitch control.
class MixerDevice final : public AudioDevice {
public:
    explicit MixerDevice(int channels) : AudioDevice(channels), epoch_(std::chrono::steady_clock::now()) {}

    ~MixerDevice() override {
        Mix_HaltChannel(-1);
        StopAll();
        for (auto& [clip, entry] : chunks_) Mix_FreeChunk(entry.chunk);
        chunks_.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool isNull() const override { return false; }

    bool Prepare(const std::shared_ptr<const AudioClip>& clip, const std::vector<uint8_t>& bytes) override {
        if (bytes.size() > static_cast<size_t>(INT_MAX)) return false;
        Mix_Chunk* chunk =
            Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (!chunk) return false;
        Keep(clip, chunk);
        return true;
    }

protected:
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - epoch_).count();
    }

    bool Start(Voice& v) override {
        Mix_Chunk* chunk = ChunkOf(v.clip);
        if (!chunk) return false;
        Mix_Volume(v.channel, ToMixer(v.volume));
        if (Mix_PlayChannel(v.channel, chunk, v.loop ? -1 : 0) < 0) return false;
        v.outputLoops = v.loop;
        return true;
    }

    void Halt(Voice& v) override { Mix_HaltChannel(v.channel); }

    void ApplyVolume(Voice& v) override { Mix_Volume(v.channel, ToMixer(v.volume)); }

    void ApplyLoop(Voice& v) override {
        if (!v.outputLoops) {
            // A chunk started once cannot be told to loop while it plays. Started this frame, it is
            // restarted looping at once (nothing audible is lost); later, Tick continues it.
            if (v.loop && v.startFrame == Time::frameCount()) Restart(v);
            return;
        }
        if (v.loop) {
            Mix_ExpireChannel(v.channel, 0);  // cancels a pending end of the last round
        } else {
            const double ms = std::ceil((v.end - Now()) * 1000.0);
            Mix_ExpireChannel(v.channel, ms >= INT_MAX ? INT_MAX : (ms < 1 ? 1 : static_cast<int>(ms)));
        }
    }

    // A voice that was told to loop counts as sounding until it is stopped.
    bool Sounding(const Voice& v) const override { return v.loop || Mix_Playing(v.channel) != 0; }

    float OutputVolume(const Voice& v) const override {
        return static_cast<float>(Mix_Volume(v.channel, -1)) / MIX_MAX_VOLUME;
    }

    bool GrowChannels(int count) override { return Mix_AllocateChannels(count) == count; }

    void Tick(Voice& v) override {
        if (v.loop && Mix_Playing(v.channel) == 0) Restart(v);
    }

private:
    struct Entry {
        std::weak_ptr<const AudioClip> clip;
        Mix_Chunk* chunk;
    };

    static int ToMixer(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }

    void Restart(Voice& v) {
        Mix_Chunk* chunk = ChunkOf(v.clip);
        Mix_HaltChannel(v.channel);
        if (!chunk) return;
        Mix_Volume(v.channel, ToMixer(v.volume));
        Mix_PlayChannel(v.channel, chunk, -1);
        v.start = Now();
        v.outputLoops = true;
    }

    void Keep(const std::shared_ptr<const AudioClip>& clip, Mix_Chunk* chunk) {
        Sweep();
        auto [it, fresh] = chunks_.try_emplace(clip.get(), Entry{clip, chunk});
        if (!fresh) {
            Mix_FreeChunk(it->second.chunk);
            it->second = Entry{clip, chunk};
        }
    }

    // The chunk of a clip, decoded from its file when the clip came from another device.
    Mix_Chunk* ChunkOf(const std::shared_ptr<const AudioClip>& clip) {
        auto it = chunks_.find(clip.get());
        if (it != chunks_.end() && it->second.clip.lock() == clip) return it->second.chunk;
        if (clip->file().empty()) return nullptr;
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromFile(clip->file().c_str(), "rb"), 1);
        if (!chunk) return nullptr;
        Keep(clip, chunk);
        return chunk;
    }

    // Chunks of clips nobody holds any more (a playing voice holds its clip).
    void Sweep() {
        for (auto it = chunks_.begin(); it != chunks_.end();) {
            if (it->second.clip.expired()) {
                Mix_FreeChunk(it->second.chunk);
                it = chunks_.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::chrono::steady_clock::time_point epoch_;
    std::unordered_map<const AudioClip*, Entry> chunks_;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenMixerDevice(const AudioSettings& settings, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(settings.frequency, MIX_DEFAULT_FORMAT, 2, settings.chunkSize) != 0) {
        error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    const int channels = std::clamp(settings.initialChannels, 1, AudioDevice::kMaxChannels);
    Mix_AllocateChannels(channels);
    return std::make_unique<MixerDevice>(channels);
}

}  // namespace engine::audio_detail
