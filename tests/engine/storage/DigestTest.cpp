/*
 * Checks the SHA-1 and MD5 functions against published digests, then checks that the text, byte
 * and file forms agree with one another.
 */
#include "engine/storage/Digest.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using engine::Digest;
using storage_test::TempDir;
using storage_test::WriteFile;

namespace {

TEST(Digest, KnownVectors) {
    struct Case {
        std::string input;
        const char* sha1;
        const char* md5;
    };
    const Case cases[] = {
        {"", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709", "D41D8CD98F00B204E9800998ECF8427E"},
        {"abc", "A9993E364706816ABA3E25717850C26C9CD0D89D", "900150983CD24FB0D6963F7D28E17F72"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983E441C3BD26EBAAE4AA1F95129E5E54670F1", "8215EF0796A20BCAAAE116D3876C664A"},
        {std::string(1000000, 'a'), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F",
         "7707D6AE4E027C70EEA2A935C2296F21"},
    };
    for (const Case& c : cases) {
        // Shortened so that a failure does not print a million characters.
        SCOPED_TRACE(c.input.substr(0, 20));
        EXPECT_EQ(Digest::Sha1Hex(c.input), c.sha1);
        EXPECT_EQ(Digest::Md5Hex(c.input), c.md5);
        EXPECT_EQ(Digest::Hex(Digest::Sha1(c.input)), c.sha1);
        EXPECT_EQ(Digest::Hex(Digest::Md5(c.input)), c.md5);
    }
}

TEST(Digest, ByteAndTextFormsAgreeOnEveryByteValue) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<std::uint8_t>(i));
    // Values from 128 up turn negative where char is signed, so the text form must still hash them
    // as plain bytes.
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(Digest::Sha1Hex(bytes), Digest::Sha1Hex(text));
    EXPECT_EQ(Digest::Md5Hex(bytes), Digest::Md5Hex(text));
    EXPECT_EQ(Digest::Sha1(bytes), Digest::Sha1(text));
}

TEST(Digest, FileDigestEqualsBytesDigestAcrossReadChunks) {
    TempDir dir;
    // One below, at and one above 65536, then 196613 bytes, which leaves a short last read of 5.
    for (std::size_t size : {0u, 1u, 65535u, 65536u, 65537u, 3u * 65536u + 5u}) {
        SCOPED_TRACE(size);
        std::string content(size, '\0');
        // i * 31 alone repeats every 256 bytes and would make all 64 KiB blocks equal. Adding i /
        // 251 tells them apart: byte 0 is 0, byte 65536 is 261 & 0xFF = 5.
        for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>((i * 31 + i / 251) & 0xFF);
        WriteFile(dir / "f", content);
        EXPECT_EQ(Digest::Sha1HexOfFile(dir / "f"), Digest::Sha1Hex(content));
    }
    // An absent file gives no digest, not the digest of empty content.
    EXPECT_EQ(Digest::Sha1HexOfFile(dir / "missing"), std::nullopt);
    EXPECT_EQ(Digest::Sha1HexOfFile(dir.path()), std::nullopt) << "a folder is not readable as a file";
}

}  // namespace
