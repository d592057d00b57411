#include "engine/base/FileIO.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::ReadFileText;
using engine::WriteFileBytes;

std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(FileIO, ReadSaysWhatIsWrong) {
    test_support::TempDir dir;
    std::ofstream(dir / "a.txt", std::ios::binary) << "\xEF\xBB\xBFtext\r\n";
    EXPECT_EQ(ReadFileText((dir / "a.txt").string()), "\xEF\xBB\xBFtext\r\n");  // as stored
    const std::string folder = dir.path().string(), missing = (dir / "none").string();
    EXPECT_EQ(ErrorOf([&] { ReadFileText(folder); }), folder + ": is a folder, not a file");
    EXPECT_EQ(ErrorOf([&] { ReadFileText(missing); }), missing + ": No such file or directory");
}

TEST(FileIO, FailedWritesSayWhyAndLeaveNoPartialFile) {
    test_support::TempDir dir;
    const std::vector<std::uint8_t> bytes(4096, 7);
    const std::string file = (dir / "out.bin").string();
    WriteFileBytes(file, bytes);
    EXPECT_EQ(fs::file_size(file), bytes.size());

    EXPECT_EQ(ErrorOf([&] { WriteFileBytes("/dev/full", bytes); }), "/dev/full: No space left on device");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));  // a device is left alone
    const std::string under = file + "/x";
    EXPECT_EQ(ErrorOf([&] { WriteFileBytes(under, bytes); }), under + ": Not a directory");

    // A disk that fills up half way: the part written is removed, also over an older file.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string error = ErrorOf([&] { WriteFileBytes(file, bytes); });
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(error, file + ": File too large");
    EXPECT_FALSE(fs::exists(file));
}

}  // namespace
