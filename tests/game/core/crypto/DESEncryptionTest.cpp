/*
 * Checks DES text encryption against fixed cipher texts, round trips and failures, and MD5 sums
 * against known digests. Cipher text is written as hex, two upper-case digits per byte, and comes
 * in whole blocks of 8 bytes. The key also serves as the IV, so the same text and key give the
 * same cipher text, which is what allows comparing with fixed strings.
 */
#include "game/core/crypto/DESEncryption.h"

#include <gtest/gtest.h>

#include "game/core/base/Errors.h"
#include "game/core/crypto/EncryptionUtils.h"

namespace {

// Vectors from an independent DES-CBC implementation (key = IV = the 8 key bytes).
struct Vector {
    const char* plain;
    const char* key;
    const char* hex;
};
const Vector kVectors[] = {
    {"hello", "12345678", "B31A98651AB0ABE4"},
    // Eight bytes fill a block, so the padding takes a whole second block.
    {"ABCDEFGH", "12345678", "F7E9931158FC2586896CD81B0759B2AD"},
    // Only the first 8 characters of the key count.
    {"你好，世界", "abcdefgh12345", "17FE924EAA655EB7B2C031EC1A48AC18"},
    // Key characters outside ASCII become '?'.
    {R"({"method":"Login","params":[1]})", "密钥abcdefgh",
     "E51370884067469E7D5C65E76FC8959C36ECC7FCC6B0977CC68BDA76AF1BE1F8"},
};

TEST(DESEncryption, MatchesKnownCipherTextsAndReadsThemBack) {
    for (const auto& v : kVectors) {
        SCOPED_TRACE(v.plain);
        EXPECT_EQ(DESEncryption::Encrypt(v.plain, v.key), v.hex);
        EXPECT_EQ(DESEncryption::Decrypt(v.hex, v.key), v.plain);
        std::string lower = v.hex;
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(DESEncryption::Decrypt(lower, v.key), v.plain);
    }
}

TEST(DESEncryption, EmptyTextPassesThroughAndOneCharacterIsOneBlock) {
    // A key of five characters is accepted here, because empty text returns before the key
    // matters.
    EXPECT_EQ(DESEncryption::Encrypt("", "short"), "");
    EXPECT_EQ(DESEncryption::Decrypt("", "short"), "");
    // One byte plus seven of padding fill 8 bytes, which are 16 hex digits.
    EXPECT_EQ(DESEncryption::Encrypt("x", "12345678").size(), 16u);
}

TEST(DESEncryption, RoundTripsTextsOfEveryPaddingLength) {
    std::string text;
    for (int n = 1; n <= 17; ++n) {
        // Adds three bytes on every third step and one otherwise, so the lengths run 1, 2, 5, 6,
        // 7, 10 and on to 27 and meet every remainder of 8.
        text += n % 3 == 0 ? "界" : "a";
        // The two keys differ after their eighth character, so they count as the same key.
        EXPECT_EQ(DESEncryption::Decrypt(DESEncryption::Encrypt(text, "k3y-t3xt!"), "k3y-t3xt-other"), text);
    }
}

TEST(DESEncryption, ByteFormUndoesTheTextForm) {
    // Seven bytes leave room for one byte of padding; the control bytes at the end belong to the
    // text and must survive its removal.
    std::string hex = DESEncryption::Encrypt("bytes\x01\x02", "12345678");
    std::vector<std::uint8_t> cipher;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        cipher.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    auto plain = DESEncryption::Decrypt(cipher, "12345678");
    EXPECT_EQ(std::string(plain.begin(), plain.end()), "bytes\x01\x02");
}

TEST(DESEncryption, TrailingOddDigitIsIgnored) {
    // The 17th digit is half a byte; without it the 16 digits of "hello" remain.
    EXPECT_EQ(DESEncryption::Decrypt("B31A98651AB0ABE4F", "12345678"), "hello");
}

TEST(DESEncryption, FailuresAreRaisedNeverReturnedAsText) {
    const std::string good = DESEncryption::Encrypt("a longer secret message", "12345678");
    EXPECT_THROW(DESEncryption::Encrypt("data", "1234567"), KV::ArgumentError);
    EXPECT_THROW(DESEncryption::Decrypt(good, "1234567"), KV::ArgumentError);
    // The length is right at 16 digits, so it is the Z that fails.
    EXPECT_THROW(DESEncryption::Decrypt("B31A98651AB0ABZ4", "12345678"), KV::FormatError);
    // Not a whole number of blocks.
    EXPECT_THROW(DESEncryption::Decrypt("B31A98651AB0AB", "12345678"), KV::CryptographicError);
    EXPECT_THROW(DESEncryption::Decrypt("B3", "12345678"), KV::CryptographicError);
    // Unlike empty text, an empty byte list is an error.
    EXPECT_THROW(DESEncryption::Decrypt(std::vector<std::uint8_t>{}, "12345678"), KV::CryptographicError);
    // Wrong keys: every one of many must fail loudly, none may hand back garbage.
    for (int k = 0; k < 300; ++k) {
        std::string key = "wrongk" + std::to_string(100 + k);
        EXPECT_THROW(DESEncryption::Decrypt(good, key), KV::CryptographicError) << key;
    }
    // Damaged last block.
    std::string damaged = good;
    // Picks a digit that surely differs from the present one. Any change to a cipher block
    // scrambles the whole block when it is decrypted, its padding included.
    damaged[damaged.size() - 1] = damaged.back() == '0' ? '1' : '0';
    EXPECT_THROW(DESEncryption::Decrypt(damaged, "12345678"), KV::CryptographicError);
}

// The sum is taken over UTF-8 bytes, so "你好" is hashed as six bytes.
TEST(EncryptionUtils, Md5SumIsLowerCaseHexOfUtf8Bytes) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"你好", "7eca689f0d3389d9dea66ae112e5cfd7"},
    };
    for (auto& [text, digest] : cases) EXPECT_EQ(EncryptionUtils::Md5Sum(text), digest) << text;
}

}  // namespace
