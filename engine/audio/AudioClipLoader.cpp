#include "engine/audio/AudioClipLoader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/ClipFormats.h"
#include "engine/base/Log.h"
#include "engine/scene/PerWorld.h"

namespace engine {
namespace {
std::string& Root() {
    static std::string root = "content/resources";
    return root;
}

// Missing clips are asked for again and again (every shot of a unit); say so once per path and World.
void WarnOnce(const std::string& path, const std::string& why) {
    static PerWorld<std::set<std::string>> warned;
    if (warned->insert(path).second) Log::Warning("Audio clip " + why + ": " + path);
}

// Resource paths stay inside the resource root.
bool SafePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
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

void AudioClipLoader::SetResourceRoot(std::string dir) {
    Root() = std::move(dir);
}
const std::string& AudioClipLoader::ResourceRoot() {
    return Root();
}

std::shared_ptr<AudioClip> AudioClipLoader::Load(const std::string& path) {
    if (!SafePath(path)) {
        WarnOnce(path, "path not allowed");
        return nullptr;
    }
    std::error_code ec;
    for (const char* ext : {".wav", ".ogg"}) {
        std::filesystem::path f = std::filesystem::path(Root()) / path;
        f += ext;
        if (std::filesystem::is_regular_file(f, ec)) return LoadFile(f.string(), path);
    }
    WarnOnce(path, "not found");
    return nullptr;
}

std::shared_ptr<AudioClip> AudioClipLoader::LoadFile(const std::string& file, const std::string& path) {
    const std::string& key = path.empty() ? file : path;
    auto bytes = ReadAll(file);
    if (!bytes) {
        WarnOnce(key, "cannot be read");
        return nullptr;
    }
    static constexpr uint8_t kOgg[] = {'O', 'g', 'g', 'S'};
    std::optional<audio_detail::ClipInfo> info;
    if (bytes->size() >= 4 && std::equal(kOgg, kOgg + 4, bytes->begin()))
        info = audio_detail::OggInfo(bytes->data(), bytes->size());
    else
        info = audio_detail::WavInfo(bytes->data(), bytes->size());
    // Lengths below a float's reach of zero would make a loop spin on nothing.
    if (!info || !(static_cast<float>(info->length) > 0)) {
        WarnOnce(key, "is not a playable sound");
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(key, file, static_cast<float>(info->length), info->frequency,
                                            info->channels);
    // The mixer decodes now rather than on the first shot; the null device needs nothing.
    if (AudioDevice* d = AudioDevice::TryCurrent(); d && !d->Prepare(clip, *bytes)) {
        WarnOnce(key, "cannot be decoded");
        return nullptr;
    }
    return clip;
}

}  // namespace engine
