/*
 * Computes SHA-1 or MD5 digests and returns them as hex text. The file functions check and open
 * the path, then hand the binary stream to HashData, which picks the nettle functions for the
 * method and runs them through one shared chunk loop. A stream that breaks gives nullopt from
 * HashData, which HashFile turns into an empty text.
 */
#include "game/data/store/FileHashUtils.h"

#include "engine/base/Text.h"

#include <nettle/md5.h>
#include <nettle/sha1.h>

#include <fstream>
#include <vector>

namespace {

// Feeds the stream through one of the two digests in chunks, so large files stay on disk.
template <typename Ctx, void (*Init)(Ctx*), void (*Update)(Ctx*, size_t, const uint8_t*),
          void (*Digest)(Ctx*, size_t, uint8_t*), size_t Size>
std::optional<std::string> Hash(std::istream& stream) {
    Ctx ctx;
    Init(&ctx);
    std::vector<char> chunk(64 * 1024);
    // The last read sets the end and fail flags but may still deliver bytes, so they are counted
    // and hashed before the condition is tested again. A 100000-byte file is fed as 65536 and then
    // 34464 bytes.
    while (stream) {
        stream.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        auto n = stream.gcount();
        if (n > 0) Update(&ctx, static_cast<size_t>(n), reinterpret_cast<const uint8_t*>(chunk.data()));
    }
    // Reaching the end also sets the fail flag, so the bad flag alone tells a read error from a
    // normal finish.
    if (stream.bad()) return std::nullopt;
    uint8_t digest[Size];
    Digest(&ctx, Size, digest);
    return FileHashUtils::ByteArrayToHexString(digest);
}

}  // namespace

std::string FileHashUtils::HashFile(const std::filesystem::path& path, HashMethod method) {
    std::error_code ec;
    // The error_code overload reports an unreachable path as false instead of throwing;
    // directories are turned away here as well.
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return HashData(in, method).value_or(std::string());
}

std::string FileHashUtils::SHA1File(const std::filesystem::path& path) {
    return HashFile(path, HashMethod::SHA1);
}

std::string FileHashUtils::MD5File(const std::filesystem::path& path) {
    return HashFile(path, HashMethod::MD5);
}

std::optional<std::string> FileHashUtils::HashData(std::istream& stream, HashMethod method) {
    switch (method) {
        case HashMethod::SHA1:
            return Hash<sha1_ctx, nettle_sha1_init, nettle_sha1_update, nettle_sha1_digest, SHA1_DIGEST_SIZE>(
                stream);
        case HashMethod::MD5:
            return Hash<md5_ctx, nettle_md5_init, nettle_md5_update, nettle_md5_digest, MD5_DIGEST_SIZE>(
                stream);
    }
    return std::nullopt;
}

std::string FileHashUtils::ByteArrayToHexString(std::span<const std::uint8_t> bytes) {
    return engine::HexUpper(bytes);
}
