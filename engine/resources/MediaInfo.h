#pragma once
// What headless runs need from media files, read from their headers without decoding them.
#include <string>

namespace engine::media {

struct ImageSize {
    int width = 0, height = 0;
};

struct SoundInfo {
    double length = 0;  // seconds
    int frequency = 0;
    int channels = 0;
};

// Each returns false and says why in `error` when the file is not what its extension claims.
bool ReadPngSize(const std::string& file, ImageSize& out, std::string& error);
// From the root element when it declares whole pixels, else through SDL2_image (rasterised once
// at its own size).
bool ReadSvgSize(const std::string& file, ImageSize& out, std::string& error);
// RIFF/WAVE: the format chunk and the data (or fact) size.
bool ReadWavInfo(const std::string& file, SoundInfo& out, std::string& error);
// Ogg Vorbis or Opus: the identification header of the first page and the granule position of the
// last page of that stream.
bool ReadOggInfo(const std::string& file, SoundInfo& out, std::string& error);
// TrueType, OpenType or a collection, by its first four bytes.
bool CheckFontFile(const std::string& file, std::string& error);

}  // namespace engine::media
