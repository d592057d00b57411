#pragma once
#include <memory>
#include <string>

#include "engine/resources/Resource.h"

namespace engine {

// Sounds by resource path: "Sound/4_Fire/E1" finds Sound/4_Fire/E1.wav, else .ogg, under the
// resource root. Lengths come from the files, so they are known with or without a mixer.
class AudioClipLoader {
public:
    // Null when the path holds no playable clip; each such path logs one warning per run.
    static std::shared_ptr<AudioClip> Load(const std::string& path);
    // A file found by the caller; `path` names the clip and its warning.
    static std::shared_ptr<AudioClip> LoadFile(const std::string& file, const std::string& path);

    // Folder that resource paths are relative to; "content/resources" until set.
    static void SetResourceRoot(std::string dir);
    static const std::string& ResourceRoot();
};

}  // namespace engine
