/*
 * Finds the size of a picture, the length and format of a sound, or whether a file is a font, from
 * a few bytes of it; only an SVG that declares no whole-pixel size is decoded. The readers fetch
 * byte ranges with ReadAt, assemble numbers with the little- and big-endian helpers, and mostly
 * leave through Fail, which sets the error text and returns false. No state is kept between calls,
 * and the output is meant to be used only after a true result.
 */
#include "engine/resources/MediaInfo.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::media {
namespace {

uint32_t U32LE(const unsigned char* p) {
    // The top byte is widened to unsigned before the shift; as a plain int, a value of 0x80 or
    // more would be shifted into the sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t U16LE(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32BE(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}
uint64_t U64LE(const unsigned char* p) {
    return U32LE(p) | (uint64_t(U32LE(p + 4)) << 32);
}

// Fills out with exactly n bytes from offset. A short read returns false and leaves the rest zero,
// so callers test the result before they look at the bytes.
bool ReadAt(std::ifstream& in, uint64_t offset, size_t n, std::vector<unsigned char>& out) {
    out.assign(n, 0);
    // An earlier read that ran into the end leaves the stream failed, and seeking would then do
    // nothing.
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(n));
    return static_cast<size_t>(in.gcount()) == n;
}

// Leaves the stream at its end, which does no harm because ReadAt seeks before each read. A
// position that cannot be told counts as size 0.
uint64_t FileSize(std::ifstream& in) {
    in.clear();
    in.seekg(0, std::ios::end);
    auto end = in.tellg();
    return end < 0 ? 0 : static_cast<uint64_t>(end);
}

// Upper bound for accepted sample rates, 16777216; a rate that passes also fits the int it is
// returned in.
constexpr uint32_t kMaxRate = 1u << 24;

bool Fail(std::string& error, const char* why) {
    error = why;
    return false;
}

}  // namespace

// The 24 bytes are the signature (0 to 7), the length and name of the first chunk (8 to 15), and
// its width and height (16 to 23), stored big-endian.
bool ReadPngSize(const std::string& file, ImageSize& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> h;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!in || !ReadAt(in, 0, 24, h) || std::memcmp(h.data(), kSignature, 8) != 0 ||
        std::memcmp(h.data() + 12, "IHDR", 4) != 0)
        return Fail(error, "not a PNG image");
    const uint32_t w = U32BE(h.data() + 16), hgt = U32BE(h.data() + 20);
    // The fields are unsigned 32-bit but the result is int, so a larger value would turn negative
    // in the cast.
    const uint32_t limit = static_cast<uint32_t>(std::numeric_limits<int>::max());
    if (w == 0 || hgt == 0 || w > limit || hgt > limit)
        return Fail(error, "a PNG image with an impossible size");
    out = {static_cast<int>(w), static_cast<int>(hgt)};
    return true;
}

namespace {

// A whole number of pixels, with or without "px": what the rasteriser takes as the size unchanged.
std::optional<int> PixelLength(std::string_view v) {
    if (v.size() > 2 && v.substr(v.size() - 2) == "px") v.remove_suffix(2);
    // Six digits at most keep n at 999999 or below, so the sum cannot overflow. "64px" gives 64;
    // "12.5", "100%" and "2em" give nothing and send the caller to the rasteriser.
    if (v.empty() || v.size() > 6) return std::nullopt;
    int n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n <= 0) return std::nullopt;
    return n;
}

// Finds the quoted value of an attribute in a start tag. The tag has to begin with something other
// than the name, here "<svg", because the character before each match is read.
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name) {
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        const char before = tag[at - 1];
        // Only a name after white space counts: the "width" inside "stroke-width" follows a '-'
        // and is passed over.
        if (before != ' ' && before != '\t' && before != '\n' && before != '\r') continue;
        size_t i = at + name.size();
        while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t')) ++i;
        if (i + 1 >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t')) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        // The value ends at the same kind of quote that opened it, so the other kind may appear
        // inside.
        const size_t end = tag.find(tag[i], i + 1);
        if (end == std::string_view::npos) return std::nullopt;
        return tag.substr(i + 1, end - i - 1);
    }
    return std::nullopt;
}

// The size from the root element's width and height when both are whole pixels: rasterising a
// sheet only to learn its size costs more than everything else a content check does.
std::optional<ImageSize> DeclaredSvgSize(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    // Only the first 4096 bytes are searched. A root tag that does not end within them gives no
    // size, and ReadSvgSize falls back to loading the image.
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    // The root element: the first "<svg" outside comments.
    size_t open = 0;
    for (;;) {
        open = head.find('<', open);
        if (open == std::string::npos) return std::nullopt;
        if (head.compare(open, 4, "<!--") == 0) {
            // Skips to the comment's end, so that an "<svg" written inside a comment is not taken
            // for the root.
            open = head.find("-->", open + 4);
            if (open == std::string::npos) return std::nullopt;
            continue;
        }
        // White space has to follow the name, which keeps longer element names that start with
        // "svg" from matching.
        if (head.compare(open, 4, "<svg") == 0 && open + 4 < head.size() &&
            std::strchr(" \t\r\n", head[open + 4]))
            break;
        ++open;
    }
    const size_t close = head.find('>', open);
    if (close == std::string::npos) return std::nullopt;
    const std::string_view tag = std::string_view(head).substr(open, close - open);
    const auto w = Attribute(tag, "width"), h = Attribute(tag, "height");
    if (!w || !h) return std::nullopt;
    const auto pw = PixelLength(*w), ph = PixelLength(*h);
    if (!pw || !ph) return std::nullopt;
    return ImageSize{*pw, *ph};
}

}  // namespace

bool ReadSvgSize(const std::string& file, ImageSize& out, std::string& error) {
    if (const auto declared = DeclaredSvgSize(file)) {
        out = *declared;
        return true;
    }
    // Reached when the declared size is missing or not in whole pixels; the surface is made only
    // for its dimensions and freed at once.
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) {
        error = std::string("not a readable SVG image: ") + IMG_GetError();
        return false;
    }
    out = {s->w, s->h};
    SDL_FreeSurface(s);
    if (out.width <= 0 || out.height <= 0) return Fail(error, "an SVG image without a size");
    return true;
}

// Walks the chunk list from byte 12 until both the format and the data chunk have been seen, then
// works out the length in frames and divides it by the rate.
bool ReadWavInfo(const std::string& file, SoundInfo& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> b;
    if (!in || !ReadAt(in, 0, 12, b) || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return Fail(error, "not a RIFF/WAVE file");
    const uint64_t size = FileSize(in);
    uint16_t format = 0, channels = 0, blockAlign = 0;
    uint32_t rate = 0, byteRate = 0;
    bool haveFormat = false, haveData = false, haveFact = false;
    uint64_t dataSize = 0, factFrames = 0;
    // Offsets are 64-bit, so adding a chunk size of up to 0xFFFFFFFF cannot wrap round. The bound
    // leaves room for a full chunk header, which also keeps size - body below from going negative.
    for (uint64_t at = 12; at + 8 <= size && !(haveFormat && haveData);) {
        if (!ReadAt(in, at, 8, b)) break;
        const uint64_t chunk = U32LE(b.data() + 4);
        const uint64_t body = at + 8;
        if (std::memcmp(b.data(), "fmt ", 4) == 0) {
            if (chunk < 16 || !ReadAt(in, body, 16, b))
                return Fail(error, "a WAVE file with a broken format chunk");
            format = U16LE(b.data());
            channels = U16LE(b.data() + 2);
            rate = U32LE(b.data() + 4);
            byteRate = U32LE(b.data() + 8);
            blockAlign = U16LE(b.data() + 12);
            haveFormat = true;
        } else if (std::memcmp(b.data(), "fact", 4) == 0) {
            // A fact chunk that is too short is ignored instead of failing the file, since only
            // compressed formats without another length need it.
            if (chunk >= 4 && ReadAt(in, body, 4, b)) {
                factFrames = U32LE(b.data());
                haveFact = true;
            }
        } else if (std::memcmp(b.data(), "data", 4) == 0) {
            // Streamed files leave the size open (0xFFFFFFFF): the file's end bounds it.
            dataSize = std::min<uint64_t>(chunk, size - body);
            haveData = true;
        }
        // Chunks are padded to an even length that their size field leaves out: a chunk of 5 bytes
        // at 36 has its body at 44 and the next header at 50.
        at = body + chunk + (chunk & 1);
    }
    if (!haveFormat || !haveData) return Fail(error, "a WAVE file without format or data");
    if (channels == 0 || rate == 0 || rate > kMaxRate || blockAlign == 0)
        return Fail(error, "a WAVE file with an impossible format");
    // For these formats the frame count follows from the data size: 176400 bytes with a blockAlign
    // of 4 are 44100 frames, one second at 44100 Hz. Other formats take the count from the fact
    // chunk, or else estimate it from the average byte rate.
    const bool plain = format == 1 || format == 3 || format == 0xFFFE;
    double frames;
    if (plain)
        frames = static_cast<double>(dataSize / blockAlign);
    else if (haveFact)
        frames = static_cast<double>(factFrames);
    else if (byteRate)
        frames = static_cast<double>(dataSize) / byteRate * rate;
    else
        return Fail(error, "a compressed WAVE file of unknown length");
    out = {frames / rate, static_cast<int>(rate), channels};
    return true;
}

// Takes the format from the stream's first packet and the length from the last usable page with
// the same serial number.
bool ReadOggInfo(const std::string& file, SoundInfo& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> b;
    if (!in || !ReadAt(in, 0, 27, b) || std::memcmp(b.data(), "OggS", 4) != 0 || b[4] != 0)
        return Fail(error, "not an Ogg file");
    const uint32_t serial = U32LE(b.data() + 14);
    const size_t segments = b[26];
    std::vector<unsigned char> lacing;
    if (!ReadAt(in, 27, segments, lacing)) return Fail(error, "a truncated Ogg page");
    // A packet's length is the sum of its lacing values up to the first one below 255: 30 means 30
    // bytes, while 255 followed by 45 means 300.
    size_t packet = 0;
    for (unsigned char l : lacing) {
        packet += l;
        if (l < 255) break;
    }
    std::vector<unsigned char> id;
    // The packet starts right after the lacing table. 64 bytes are more than the fields read below
    // need, and a shorter packet fails the size tests.
    if (!ReadAt(in, 27 + segments, std::min<size_t>(packet, 64), id))
        return Fail(error, "a truncated Ogg page");
    uint32_t rate = 0, granuleRate = 0;
    uint16_t preSkip = 0;
    int channels = 0;
    if (id.size() >= 16 && id[0] == 1 && std::memcmp(id.data() + 1, "vorbis", 6) == 0) {
        channels = id[11];
        rate = granuleRate = U32LE(id.data() + 12);
    } else if (id.size() >= 16 && std::memcmp(id.data(), "OpusHead", 8) == 0) {
        channels = id[9];
        preSkip = U16LE(id.data() + 10);
        rate = U32LE(id.data() + 12);
        granuleRate = 48000;  // Opus positions always count 48 kHz samples
        if (rate == 0) rate = 48000;
    } else {
        return Fail(error, "an Ogg file that is neither Vorbis nor Opus");
    }
    if (granuleRate == 0 || granuleRate > kMaxRate || rate > kMaxRate || channels == 0)
        return Fail(error, "an Ogg file with an impossible format");

    // The last page of the stream that ends a packet carries the total sample position. A page is at
    // most 65307 bytes, so the tail holds it unless the file ends in another stream's pages.
    const uint64_t size = FileSize(in);
    const uint64_t tail = std::min<uint64_t>(size, 1 << 18);
    if (!ReadAt(in, size - tail, static_cast<size_t>(tail), b)) return Fail(error, "an unreadable Ogg file");
    int64_t granule = -1;
    // Runs backwards from the last offset where a 27-byte page header still fits: with 100 bytes
    // the first one tried is 73. Fewer than 27 bytes skip the loop.
    for (size_t i = b.size() >= 27 ? b.size() - 27 + 1 : 0; i-- > 0;) {
        if (std::memcmp(b.data() + i, "OggS", 4) != 0 || b[i + 4] != 0) continue;
        if (U32LE(b.data() + i + 14) != serial) continue;
        const int64_t g = static_cast<int64_t>(U64LE(b.data() + i + 6));
        // A position of -1 marks a page on which no packet ends, so the search goes on to an
        // earlier page.
        if (g == -1) continue;
        granule = g;
        break;
    }
    if (granule < 0) return Fail(error, "an Ogg file without a final position");
    // Opus counts the samples to be dropped at the start in its positions: 96312 with a preSkip of
    // 312 leaves 96000, which is 2 seconds at 48000. For Vorbis preSkip stays 0.
    const int64_t samples = std::max<int64_t>(0, granule - preSkip);
    out = {static_cast<double>(samples) / granuleRate, static_cast<int>(rate), channels};
    return true;
}

bool CheckFontFile(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> b;
    if (!in || !ReadAt(in, 0, 4, b)) return Fail(error, "not a font file");
    static const char* const kTags[] = {"\x00\x01\x00\x00", "true", "typ1", "OTTO", "ttcf"};
    // Compared as four raw bytes, because the first tag contains zeros at which a string
    // comparison would stop.
    for (const char* tag : kTags)
        if (std::memcmp(b.data(), tag, 4) == 0) return true;
    return Fail(error, "not a TrueType or OpenType font");
}

}  // namespace engine::media
