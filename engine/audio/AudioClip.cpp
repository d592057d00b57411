/*
 * Finds sound files under the resource root and makes clips of them. Load checks the path, settles
 * on a file and hands it to LoadFile, which reads it, measures its length and lets the current
 * audio device prepare it. A failure on the way gives null and a warning, written once per path
 * for the whole process.
 */
#include "engine/audio/AudioClip.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/ClipFormats.h"
#include "engine/base/Log.h"

namespace engine {
namespace {
std::string& Root() {
    static std::string root = "content/resources";
    return root;
}

// Missing clips are asked for again and again (every shot of a unit); say so once per path.
void WarnOnce(const std::string& path, const std::string& why) {
    static std::set<std::string> warned;
    // Only the path is remembered, so a second, different reason for the same path stays silent.
    if (warned.insert(path).second) Log::Warning("Audio clip " + why + ": " + path);
}

bool EndsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Resource paths stay inside the resource root.
bool SafePath(const std::string& path) {
    // A leading '/' would make the path join in Load drop the root altogether.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    // Compared part by part: "a/../b" is refused, "a..b" is a plain name.
    for (const auto& part : std::filesystem::path(path))
        if (part == "..") return false;
    return true;
}

std::optional<std::vector<uint8_t>> ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}
}  // namespace

AudioClip::AudioClip(std::string path, std::string file, double length)
    : path_(std::move(path)), file_(std::move(file)), length_(length) {
    size_t slash = path_.find_last_of('/');
    // "units/shot.wav" is named "shot.wav"; an extension stays only if the caller gave one.
    name_ = slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

void AudioClip::SetResourceRoot(std::string dir) { Root() = std::move(dir); }
const std::string& AudioClip::ResourceRoot() { return Root(); }

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    if (!SafePath(path)) {
        WarnOnce(path, "path not allowed");
        return nullptr;
    }
    const std::filesystem::path base = std::filesystem::path(Root()) / path;
    std::error_code ec;
    if ((EndsWith(path, ".wav") || EndsWith(path, ".ogg")) && std::filesystem::is_regular_file(base, ec))
        return LoadFile(base.string(), path);
    // The extension is added, not replaced: "shot" tries "shot.wav" and then "shot.ogg", so the
    // .wav wins when both exist.
    for (const char* ext : {".wav", ".ogg"}) {
        std::filesystem::path f = base;
        f += ext;
        if (std::filesystem::is_regular_file(f, ec)) return LoadFile(f.string(), path);
    }
    WarnOnce(path, "not found");
    return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& file, const std::string& path) {
    const std::string& key = path.empty() ? file : path;
    auto bytes = ReadAll(file);
    if (!bytes) {
        WarnOnce(key, "cannot be read");
        return nullptr;
    }
    std::optional<double> length;
    // The content decides the format, not the extension, so an Ogg file named .wav still loads.
    if (bytes->size() >= 4 && std::equal(bytes->begin(), bytes->begin() + 4, "OggS"))
        length = audio_detail::OggLength(bytes->data(), bytes->size());
    else
        length = audio_detail::WavLength(bytes->data(), bytes->size());
    // Written as a negated comparison so that a NaN length is refused along with zero and negative
    // ones.
    if (!length || !(*length > 0)) {
        WarnOnce(key, "is not a playable sound");
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(key, file, *length);
    // The mixer decodes now rather than on the first shot; the null device needs nothing.
    if (AudioDevice* d = AudioDevice::TryCurrent(); d && !d->Prepare(clip, *bytes)) {
        WarnOnce(key, "cannot be decoded");
        return nullptr;
    }
    return clip;
}

}  // namespace engine
