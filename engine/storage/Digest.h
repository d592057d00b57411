#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// SHA-1 and MD5 of byte strings and files. Hex forms are upper case.
class Digest {
public:
    using Sha1Bytes = std::array<std::uint8_t, 20>;
    using Md5Bytes = std::array<std::uint8_t, 16>;

    static Sha1Bytes Sha1(std::span<const std::uint8_t> bytes);
    static Sha1Bytes Sha1(std::string_view text);
    static Md5Bytes Md5(std::span<const std::uint8_t> bytes);
    static Md5Bytes Md5(std::string_view text);

    static std::string Sha1Hex(std::span<const std::uint8_t> bytes);
    static std::string Sha1Hex(std::string_view text);
    static std::string Md5Hex(std::span<const std::uint8_t> bytes);
    static std::string Md5Hex(std::string_view text);

    // Reads the file in chunks, so large files are not held in memory.
    // std::nullopt when the file is missing or a read fails part way.
    static std::optional<std::string> Sha1HexOfFile(const std::filesystem::path& path);

    static std::string Hex(std::span<const std::uint8_t> bytes);
};

}  // namespace engine
