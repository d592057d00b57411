/*
 * Reads the audio table from a JSON text resource and answers lookups of clip path and volume by
 * sound id. The first lookup through AudioClipHelper builds the table, which is then kept for the
 * World's life. GetAudioClip takes the path found there and asks ResourcePool for the clip.
 */
#include "game/core/sound/AudioClipHelper.h"

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/PerWorld.h"
#include "game/core/base/NumberParse.h"
#include "game/core/json/KVJsonHelper.h"
#include "game/core/pools/ResourcePool.h"

namespace {
std::unique_ptr<IAudioConfig>& Config() {
    static engine::PerWorld<std::unique_ptr<IAudioConfig>> config;
    return *config;
}
}  // namespace

void AudioConfigData::Load() {
    for (const auto& [id, problem] : Read()) {
        // Read gives an empty id to a problem with the whole table, which is logged as an error;
        // one sound's bad volume is only a warning.
        if (id.empty())
            engine::Log::Error(problem);
        else
            engine::Log::Warning("Audio/AudioConfig: " + problem);
    }
}

std::vector<std::pair<std::string, std::string>> AudioConfigData::Read() {
    // Clearing comes before the load, so a reload that fails leaves an empty table and not the old
    // rows.
    audioClipPathDic_.clear();
    audioVolumeDic_.clear();
    auto text = engine::Resources::Load<engine::TextAsset>("Audio/AudioConfig");
    if (!text) return {{"", "The audio table Audio/AudioConfig is missing: no sound has a clip"}};
    Json table = KVJsonHelper::Deserialize(text->text());
    if (!table.is_object())
        return {{"", "The audio table Audio/AudioConfig is not a JSON object: no sound has a clip"}};
    std::vector<std::pair<std::string, std::string>> problems;
    for (const auto& [id, value] : table.items()) {
        // A value that is not a string is turned into its JSON text and then split like any other
        // entry.
        std::string entry = value.is_string() ? value.get<std::string>() : KVJsonHelper::Serialize(value);
        size_t comma = entry.find(',');
        // Without a comma, the length is npos and the whole entry becomes the path, with the
        // volume staying at 1.
        audioClipPathDic_[id] = entry.substr(0, comma);
        float volume = 1;
        if (comma != std::string::npos) {
            // For "clip,0.5,x" the path is "clip", rest is "0.5,x" and part is "0.5".
            std::string rest = entry.substr(comma + 1);
            std::string part = rest.substr(0, rest.find(','));
            auto parsed = KV::NumberParse::Float(part);
            if (parsed.ok())
                volume = parsed.value;
            else
                problems.emplace_back(id, "the volume of " + id + " is not a number: " + part);
        }
        audioVolumeDic_[id] = volume;
    }
    return problems;
}

std::string AudioConfigData::GetAudioPath(const std::string& id) const {
    auto it = audioClipPathDic_.find(id);
    return it == audioClipPathDic_.end() ? std::string() : it->second;
}

float AudioConfigData::GetAudioVolume(const std::string& id) const {
    auto it = audioVolumeDic_.find(id);
    return it == audioVolumeDic_.end() ? 1.0f : it->second;
}

const IAudioConfig& AudioClipHelper::audioConfig() {
    // The table object is stored even when its resource could not be read, so later lookups do not
    // try the load again.
    if (!Config()) Config() = std::make_unique<AudioConfigData>();
    return *Config();
}

std::string AudioClipHelper::GetAudioPath(const std::string& id) {
    SKIRMISH_PATCHABLE_STATIC(AudioClipHelper, GetAudioPath, id);
    return audioConfig().GetAudioPath(id);
}

float AudioClipHelper::GetAudioVolume(const std::string& id) {
    SKIRMISH_PATCHABLE_STATIC(AudioClipHelper, GetAudioVolume, id);
    return audioConfig().GetAudioVolume(id);
}

std::shared_ptr<const engine::AudioClip> AudioClipHelper::GetAudioClip(const std::string& id) {
    SKIRMISH_PATCHABLE_STATIC(AudioClipHelper, GetAudioClip, id);
    std::string path = GetAudioPath(id);
    if (path.empty()) return nullptr;
    ResourcePool* pool = ResourcePool::inst();
    if (!pool) return nullptr;
    // The pool's result is cast at run time, so a path that names another kind of resource gives
    // null.
    return std::dynamic_pointer_cast<const engine::AudioClip>(pool->LoadResource(path));
}
