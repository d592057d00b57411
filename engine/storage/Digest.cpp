/*
 * Computes SHA-1 and MD5 digests with Nettle, over bytes in memory or over a file's contents. The
 * text overloads view their characters as bytes and go through the span overloads, and the hex
 * forms all end in Hex, so equal bytes give equal text whichever way they came in.
 */
#include "engine/storage/Digest.h"

#include "engine/base/Text.h"

#include <nettle/md5.h>
#include <nettle/sha1.h>

#include <cstdio>

namespace engine {
namespace {
// The span borrows the text's storage, so it must not outlive it. Zero bytes inside the text are
// hashed like others.
std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
}  // namespace

Digest::Sha1Bytes Digest::Sha1(std::span<const std::uint8_t> bytes) {
    sha1_ctx ctx;
    sha1_init(&ctx);
    sha1_update(&ctx, bytes.size(), bytes.data());
    Sha1Bytes out;
    sha1_digest(&ctx, out.size(), out.data());
    return out;
}

Digest::Md5Bytes Digest::Md5(std::span<const std::uint8_t> bytes) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, bytes.size(), bytes.data());
    Md5Bytes out;
    md5_digest(&ctx, out.size(), out.data());
    return out;
}

Digest::Sha1Bytes Digest::Sha1(std::string_view text) {
    return Sha1(AsBytes(text));
}
Digest::Md5Bytes Digest::Md5(std::string_view text) {
    return Md5(AsBytes(text));
}
std::string Digest::Sha1Hex(std::span<const std::uint8_t> bytes) {
    return Hex(Sha1(bytes));
}
std::string Digest::Sha1Hex(std::string_view text) {
    return Hex(Sha1(text));
}
std::string Digest::Md5Hex(std::span<const std::uint8_t> bytes) {
    return Hex(Md5(bytes));
}
std::string Digest::Md5Hex(std::string_view text) {
    return Hex(Md5(text));
}

std::optional<std::string> Digest::Sha1HexOfFile(const std::filesystem::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    sha1_ctx ctx;
    sha1_init(&ctx);
    std::uint8_t buf[64 * 1024];
    bool ok = true;
    for (;;) {
        std::size_t n = std::fread(buf, 1, sizeof buf, f);
        // Hashed before the size test, because the last chunk is usually a partial one: 100000
        // bytes arrive as 65536 and then 34464.
        sha1_update(&ctx, n, buf);
        if (n < sizeof buf) {
            // A short count means end of file or an error, and only ferror tells which. It has to
            // be asked before fclose.
            ok = !std::ferror(f);
            break;
        }
    }
    std::fclose(f);
    if (!ok) return std::nullopt;
    Sha1Bytes out;
    sha1_digest(&ctx, out.size(), out.data());
    return Hex(out);
}

std::string Digest::Hex(std::span<const std::uint8_t> bytes) {
    return HexUpper(bytes);
}

}  // namespace engine
