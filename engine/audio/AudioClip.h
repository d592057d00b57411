#pragma once
#include <memory>
#include <string>

namespace engine {

// A sound loaded by resource path ("Sound/4_Fire/E1" finds Sound/4_Fire/E1.wav or .ogg under the
// resource root). Clips are immutable and shared; the device decodes what it needs on its own.
class AudioClip {
public:
    // Null when the path holds no readable clip; each such path logs one warning per run.
    static std::shared_ptr<AudioClip> Load(const std::string& path);
    // A file found by the caller (the resource store); `path` names the clip and its warning.
    static std::shared_ptr<AudioClip> LoadFile(const std::string& file, const std::string& path);

    // Folder that resource paths are relative to; "content/resources" until set.
    static void SetResourceRoot(std::string dir);
    static const std::string& ResourceRoot();

    const std::string& path() const { return path_; }
    // Last segment of the path, as the clip's name.
    const std::string& name() const { return name_; }
    const std::string& file() const { return file_; }
    // Playing length in seconds.
    float length() const { return static_cast<float>(length_); }
    double lengthAsDouble() const { return length_; }

    AudioClip(std::string path, std::string file, double length);

private:
    std::string path_, name_, file_;
    double length_ = 0;
};

}  // namespace engine
