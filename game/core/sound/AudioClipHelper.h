#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/script/Patch.h"
#include "game/core/script/ScriptValues.h"

namespace engine {
class AudioClip;
}

// The audio table: sound id to clip path and volume.
class IAudioConfig {
public:
    virtual ~IAudioConfig() = default;
    // Empty for an id not in the table.
    virtual std::string GetAudioPath(const std::string& id) const = 0;
    // 1 for an id not in the table.
    virtual float GetAudioVolume(const std::string& id) const = 0;
};

// The text resource "Audio/AudioConfig": one JSON object whose members map a sound id to
// "clip path" or "clip path,volume" (further comma parts are ignored; the volume uses ".").
class AudioConfigData : public IAudioConfig {
public:
    AudioConfigData() { Load(); }
    // An empty table, for a caller that reads it with Read.
    struct Empty {};
    explicit AudioConfigData(Empty) {}
    // Reads the table, logging what cannot be used.
    void Load();
    // Reads the table and returns what cannot be used instead of logging it: that the table is
    // missing or no JSON object (the table is then empty), and each sound whose volume is no
    // number (it plays at 1), as {sound id or "", message}.
    std::vector<std::pair<std::string, std::string>> Read();
    std::string GetAudioPath(const std::string& id) const override;
    float GetAudioVolume(const std::string& id) const override;

    const std::map<std::string, std::string>& audioClipPathDic() const { return audioClipPathDic_; }

private:
    std::map<std::string, std::string> audioClipPathDic_;
    std::map<std::string, float> audioVolumeDic_;
};

// The static front of the audio table, loaded on first use and kept for the run.
class AudioClipHelper {
    SKIRMISH_PATCHABLE_CLASS(AudioClipHelper);

public:
    static std::string GetAudioPath(const std::string& id);
    static float GetAudioVolume(const std::string& id);
    // The id's clip through the resource cache; null for an unknown id or a path with no clip.
    static std::shared_ptr<const engine::AudioClip> GetAudioClip(const std::string& id);

    static const IAudioConfig& audioConfig();
};
