/*
 * Checks file and stream digests against known values for small inputs, and what unreadable files
 * and unknown methods give.
 */
#include "game/data/store/FileHashUtils.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/game/data/support/StoreTestSupport.h"

namespace {

TEST(FileHashUtilsTest, DigestsOfFilesAndStreamsAreUpperCaseHex) {
    // The process ID keeps test runs at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("sk-hash-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "abc", std::ios::binary) << "abc";
    // Opening the stream is enough to create a file of no bytes.
    std::ofstream(dir / "empty", std::ios::binary);

    EXPECT_EQ(FileHashUtils::SHA1File(dir / "abc"), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    EXPECT_EQ(FileHashUtils::MD5File(dir / "abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(FileHashUtils::HashFile(dir / "empty", HashMethod::SHA1),
              "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
    EXPECT_EQ(FileHashUtils::HashFile(dir / "missing", HashMethod::SHA1), "");
    EXPECT_EQ(FileHashUtils::HashFile(dir, HashMethod::MD5), "");  // a folder is no file

    std::istringstream stream("abc");
    EXPECT_EQ(FileHashUtils::HashData(stream, HashMethod::MD5), "900150983CD24FB0D6963F7D28E17F72");
    // The first stream has been read to its end, so a fresh one is used. An unknown method gives
    // nullopt, where an unreadable file gives empty text.
    std::istringstream other("abc");
    EXPECT_EQ(FileHashUtils::HashData(other, static_cast<HashMethod>(2)), std::nullopt);
    EXPECT_EQ(FileHashUtils::ByteArrayToHexString(std::vector<std::uint8_t>{0x00, 0xAB, 0x0F}), "00AB0F");
    std::filesystem::remove_all(dir);
}

}  // namespace
