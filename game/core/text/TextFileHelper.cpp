/*
 * Reads and writes whole files in binary mode, so line breaks pass through unchanged. Both read
 * operations end in ReadExisting, which loads the raw bytes and hands them to Decode to become
 * UTF-8 according to the byte-order mark. They differ in how they settle on a path: one creates
 * the file when it is missing, the other probes a list of endings. Failures are logged with the
 * system's error text where there is one, and reach the caller as false or an empty optional.
 */
#include "game/core/text/TextFileHelper.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/base/Text.h"
#include "game/core/base/MyDebug.h"

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Takes the bytes after the mark in pairs; an odd byte at the end is dropped.
std::string FromUtf16(std::string_view b, bool bigEndian) {
    std::u16string units;
    for (std::size_t i = 0; i + 1 < b.size(); i += 2) {
        auto x = static_cast<unsigned char>(b[i]), y = static_cast<unsigned char>(b[i + 1]);
        units += static_cast<char16_t>(bigEndian ? (x << 8 | y) : (y << 8 | x));
    }
    return engine::ToUtf8(units);
}

std::string FromUtf32(std::string_view b, bool bigEndian) {
    std::u16string units;
    for (std::size_t i = 0; i + 3 < b.size(); i += 4) {
        std::uint32_t cp = 0;
        // Byte k is shifted by 8 * k in little-endian text and by 8 * (3 - k) in big-endian text,
        // where the first byte is the highest.
        for (int k = 0; k < 4; ++k)
            cp |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[i + k]))
                  << (8 * (bigEndian ? 3 - k : k));
        // Values past the Unicode range become U+FFFD, the replacement character, as the surrogate
        // arithmetic below cannot hold them.
        if (cp > 0x10FFFF) cp = 0xFFFD;
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 after the subtraction: the upper bits 0x3D give 0xD83D and the
            // lower ten bits 0x200 give 0xDE00.
            units += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(cp);
        }
    }
    return engine::ToUtf8(units);
}

std::string Decode(const std::string& raw) {
    auto starts = [&](std::string_view bom) { return raw.compare(0, bom.size(), bom) == 0; };
    using namespace std::string_view_literals;
    if (starts("\xEF\xBB\xBF"sv)) return raw.substr(3);
    // Must be tested before the UTF-16 little-endian mark, which is the first two bytes of this
    // one. The sv suffix keeps the zero bytes that a plain C string would end at.
    if (starts("\xFF\xFE\x00\x00"sv)) return FromUtf32(std::string_view(raw).substr(4), false);
    if (starts("\x00\x00\xFE\xFF"sv)) return FromUtf32(std::string_view(raw).substr(4), true);
    if (starts("\xFF\xFE"sv)) return FromUtf16(std::string_view(raw).substr(2), false);
    if (starts("\xFE\xFF"sv)) return FromUtf16(std::string_view(raw).substr(2), true);
    return raw;
}

std::optional<std::string> ReadExisting(const std::string& path, const char* mode) {
    errno = 0;
    File f(std::fopen(path.c_str(), mode), &std::fclose);
    if (!f) {
        MyDebug::Debug::Log(std::string("cannot open ") + path + ": " + std::strerror(errno));
        MyDebug::Debug::LogError("ReadTextToFile ERROR:" + path);
        return std::nullopt;
    }
    std::string raw;
    char buf[8192];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) raw.append(buf, n);
    // fread returns 0 both at the end of the file and on an error, so only ferror tells a complete
    // text from a cut one.
    if (std::ferror(f.get())) {
        MyDebug::Debug::Log(std::string("cannot read ") + path + ": " + std::strerror(errno));
        MyDebug::Debug::LogError("ReadTextToFile ERROR:" + path);
        return std::nullopt;
    }
    return Decode(raw);
}

bool Exists(const std::string& path) {
    // The error_code overload reports a failed lookup as false instead of throwing. A directory
    // also counts as not existing.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

bool TextFileHelper::SaveTextToFile(const std::string& path, std::string_view text) {
    errno = 0;
    File f(std::fopen(path.c_str(), "wb"), &std::fclose);
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f.get()) == text.size();
    // Buffered bytes may reach the disk only on closing, so the result of fclose counts as part of
    // the write. release() gives up ownership first, or the file would be closed twice.
    if (ok) ok = std::fclose(f.release()) == 0;
    if (!ok) {
        MyDebug::Debug::Log(std::string("cannot write ") + path + ": " + std::strerror(errno));
        MyDebug::Debug::LogError("SaveTextToFile ERROR:" + path);
    }
    return ok;
}

std::optional<std::string> TextFileHelper::ReadTextFromFile(const std::string& path) {
    // Appending creates a missing file without cutting an existing one.
    if (!Exists(path)) {
        // The handle closes at the end of this block, before the file is opened again for reading.
        File f(std::fopen(path.c_str(), "ab"), &std::fclose);
        if (!f) {
            MyDebug::Debug::Log(std::string("cannot create ") + path + ": " + std::strerror(errno));
            MyDebug::Debug::LogError("ReadTextToFile ERROR:" + path);
            return std::nullopt;
        }
    }
    return ReadExisting(path, "rb");
}

std::optional<std::string> TextFileHelper::ReadTextFromFileIgnoreSuffix(const std::string& path) {
    for (std::string_view ext : ConfigFileExt) {
        std::string p = path + std::string(ext);
        // The first ending that exists decides: with both a.txt and a.json present, "a" reads
        // a.txt, and if that read fails the others are not tried.
        if (Exists(p)) return ReadExisting(p, "rb");
    }
    MyDebug::Debug::Log("no file " + path + " with any of the endings .txt, .xml, .json or none");
    MyDebug::Debug::LogError("ReadTextToFile ERROR:" + path);
    return std::nullopt;
}

bool TextFileHelper::IsFileExist(const std::string& path) {
    return Exists(path);
}

bool TextFileHelper::IsFileExistIgnoreSuffix(const std::string& path) {
    for (std::string_view ext : ConfigFileExt)
        if (Exists(path + std::string(ext))) return true;
    return false;
}
