#pragma once
#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <span>
#include <string>

enum class HashMethod {
    SHA1 = 0,
    MD5 = 1,
};

// Digests of files and streams as upper-case hex without separators.
class FileHashUtils {
public:
    // 40 digits for SHA-1, 32 for MD5; the empty text when no file can be read at the path.
    static std::string HashFile(const std::filesystem::path& path, HashMethod method);
    static std::string SHA1File(const std::filesystem::path& path);
    static std::string MD5File(const std::filesystem::path& path);
    // The digest of what is left in the stream; nullopt for a method value that names no digest or
    // a stream that fails while being read.
    static std::optional<std::string> HashData(std::istream& stream, HashMethod method);
    // Two upper-case digits per byte.
    static std::string ByteArrayToHexString(std::span<const std::uint8_t> bytes);
};
