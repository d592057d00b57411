#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class ResourceKind { Any, Template, TextAsset, Texture, AudioClip, Font };

// Something loaded by resource path. Every load makes a new object; callers that want to keep
// one keep it.
class Resource {
public:
    static constexpr ResourceKind kKind = ResourceKind::Any;
    virtual ~Resource() = default;

    // The path it was loaded by, without extension ("Prefab/Units/T1").
    const std::string& path() const { return path_; }
    // The file it came from.
    const std::string& file() const { return file_; }

protected:
    Resource(std::string path, std::string file) : path_(std::move(path)), file_(std::move(file)) {}

private:
    std::string path_, file_;
};

// A .json or .txt file as text. `text` drops a leading UTF-8 byte order mark; `bytes` is the file.
class TextAsset : public Resource {
public:
    static constexpr ResourceKind kKind = ResourceKind::TextAsset;
    TextAsset(std::string path, std::string file, std::string content);

    const std::string& text() const { return text_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::string text_;
    std::vector<std::uint8_t> bytes_;
};

// An image (.png, .svg). Headless runs need only its size; pixels are the renderer's business.
// A picture made at run time (text) carries its RGBA pixels, rows from the top, instead of a file;
// its `file` is a key of its own that devices cache it by.
class Texture : public Resource {
public:
    static constexpr ResourceKind kKind = ResourceKind::Texture;
    using Pixels = std::shared_ptr<const std::vector<std::uint8_t>>;
    Texture(std::string path, std::string file, int width, int height)
        : Resource(std::move(path), std::move(file)), width_(width), height_(height) {}
    Texture(std::string key, int width, int height, Pixels rgba)
        : Resource(key, key), width_(width), height_(height), pixels_(std::move(rgba)) {}

    int width() const { return width_; }
    int height() const { return height_; }
    // Null for a texture read from a file.
    const Pixels& pixels() const { return pixels_; }

private:
    int width_, height_;
    Pixels pixels_;
};

// A sound (.ogg, .wav). Headless runs keep its length so that timing matches a real device.
class AudioClip : public Resource {
public:
    static constexpr ResourceKind kKind = ResourceKind::AudioClip;
    AudioClip(std::string path, std::string file, float length, int frequency, int channels)
        : Resource(std::move(path), std::move(file)),
          length_(length),
          frequency_(frequency),
          channels_(channels) {}

    // Seconds.
    float length() const { return length_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }

private:
    float length_;
    int frequency_, channels_;
};

// A font file (.ttf, .otf, .ttc); opened at a size by the text renderer.
class Font : public Resource {
public:
    static constexpr ResourceKind kKind = ResourceKind::Font;
    Font(std::string path, std::string file) : Resource(std::move(path), std::move(file)) {}
};

}  // namespace engine
