/*
 * Works out the length, sample rate and channel count of a sound from its bytes. WAV data is
 * decoded in full by SDL and measured, while Ogg data is only walked page by page, reading headers
 * and decoding no audio. Either way, data that does not yield a usable rate and channel count
 * gives nothing.
 */
#include "engine/audio/ClipFormats.h"

#include <SDL2/SDL.h>

#include <climits>
#include <cstring>

namespace engine::audio_detail {
namespace {
// Built byte by byte, so it works at any alignment and on a host of either byte order.
uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint64_t Le64(const uint8_t* p) {
    return uint64_t(Le32(p)) | uint64_t(Le32(p + 4)) << 32;
}
}  // namespace

std::optional<ClipInfo> WavInfo(const uint8_t* data, size_t size) {
    // SDL takes the size as an int, so larger data is turned away before the cast.
    if (size > static_cast<size_t>(INT32_MAX)) return std::nullopt;
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return std::nullopt;
    SDL_AudioSpec spec;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    // SDL decodes every WAV encoding it knows (PCM, float, ADPCM, ...) without an audio device.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len)) return std::nullopt;
    SDL_FreeWAV(buf);
    const int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    if (frameBytes <= 0 || spec.freq <= 0) return std::nullopt;
    // The integer division drops an incomplete last frame. In 16-bit stereo a frame is 4 bytes, so
    // 176400 bytes at 44100 Hz last 1 s.
    return ClipInfo{double(len / uint32_t(frameBytes)) / spec.freq, spec.freq, spec.channels};
}

std::optional<ClipInfo> OggInfo(const uint8_t* p, size_t n) {
    bool haveStream = false;
    uint32_t serial = 0;
    double rate = 0;
    int channels = 0;
    int64_t preSkip = 0;
    int64_t lastGranule = -1;
    size_t pos = 0;
    while (pos + 27 <= n) {
        if (std::memcmp(p + pos, "OggS", 4) != 0) return std::nullopt;
        const size_t segments = p[pos + 26];
        const size_t header = 27 + segments;
        if (pos + header > n) break;
        size_t body = 0;
        // The segment table holds one length byte per segment, and their sum is the body size: 255
        // + 255 + 10 makes 520 bytes.
        for (size_t i = 0; i < segments; ++i) body += p[pos + 27 + i];
        if (pos + header + body > n) break;  // a cut-off last page: keep what came before it
        const uint8_t* b = p + pos + header;
        const auto granule = static_cast<int64_t>(Le64(p + pos + 6));
        const uint32_t pageSerial = Le32(p + pos + 14);
        if (!haveStream) {
            haveStream = true;
            serial = pageSerial;
            // The size test covers the furthest byte read below, the rate's last one at b[15].
            if (body >= 16 && b[0] == 1 && std::memcmp(b + 1, "vorbis", 6) == 0) {
                channels = b[11];
                rate = Le32(b + 12);
            } else if (body >= 19 && std::memcmp(b, "OpusHead", 8) == 0) {
                channels = b[9];
                rate = 48000;  // Opus decodes at 48 kHz and its granules count those samples
                preSkip = b[10] | b[11] << 8;
            } else {
                return std::nullopt;
            }
        }
        // Pages of other streams are skipped, and so is a granule of -1, which marks a page where
        // no packet ends.
        if (pageSerial == serial && granule >= 0) lastGranule = granule;
        pos += header + body;
    }
    if (!haveStream || rate <= 0 || rate > INT_MAX || channels <= 0 || lastGranule < 0) return std::nullopt;
    // Opus counts its pre-skip in the granules: 48312 less 312 is 48000 samples, or 1 s. A stream
    // that ends within the pre-skip gets length 0, which LoadFile rejects.
    return ClipInfo{double(lastGranule > preSkip ? lastGranule - preSkip : 0) / rate, static_cast<int>(rate),
                    channels};
}

}  // namespace engine::audio_detail
