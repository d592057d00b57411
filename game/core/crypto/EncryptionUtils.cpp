/*
 * Computes the MD5 digest of a text with Nettle in one pass and spells it as lower-case hex.
 */
#include "game/core/crypto/EncryptionUtils.h"

#include <nettle/md5.h>

std::string EncryptionUtils::Md5Sum(std::string_view strToEncrypt) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, strToEncrypt.size(), reinterpret_cast<const std::uint8_t*>(strToEncrypt.data()));
    std::uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&ctx, MD5_DIGEST_SIZE, digest);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * MD5_DIGEST_SIZE);
    for (std::uint8_t b : digest) {
        // High half first, so the byte 0x3F becomes "3f" and each byte gives exactly two digits.
        out += kDigits[b >> 4];
        out += kDigits[b & 0xF];
    }
    return out;
}
