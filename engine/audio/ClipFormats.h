#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

namespace engine::audio_detail {

struct ClipInfo {
    double length = 0;  // seconds
    int frequency = 0;
    int channels = 0;
};

// Read from a file's own data, without an open audio device, so the null device keeps the same
// timing as the mixer. Nothing when the data is not a readable clip.
std::optional<ClipInfo> WavInfo(const uint8_t* data, size_t size);
// Ogg Vorbis or Ogg Opus: the last granule position of the first stream over its sample rate.
std::optional<ClipInfo> OggInfo(const uint8_t* data, size_t size);

}  // namespace engine::audio_detail
