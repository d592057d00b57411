/*
 * Checks the file helpers against a real file system: what they return, and the exact error text
 * for folders, missing files, links that lead nowhere, devices, pipes and full disks. ErrorOf
 * turns the thrown error into a string, so that each failure is one comparison. The tests need a
 * system with /dev/zero and /dev/full, and one of them changes a process-wide limit and must put
 * it back.
 */
#include "engine/base/FileIO.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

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

// Catches runtime_error only; an exception of another kind leaves the function and fails the test.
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
    // The temporary stream closes at the end of this statement, so the text is written out before
    // it is read.
    std::ofstream(dir / "a.txt", std::ios::binary) << "\xEF\xBB\xBFtext\r\n";
    EXPECT_EQ(ReadFileText((dir / "a.txt").string()), "\xEF\xBB\xBFtext\r\n");  // as stored
    const std::string folder = dir.path().string(), missing = (dir / "none").string();
    EXPECT_EQ(ErrorOf([&] { ReadFileText(folder); }), folder + ": is a folder, not a file");
    EXPECT_EQ(ErrorOf([&] { ReadFileText(missing); }), missing + ": No such file or directory");
}

// Files named from outside: only regular files, up to the size asked, are read; a device, a pipe
// or a folder is refused without reading (or waiting for) anything.
TEST(FileIO, RegularFilesOnlyUpToTheirCap) {
    test_support::TempDir dir;
    std::ofstream(dir / "ten.txt", std::ios::binary) << "0123456789";
    const std::string ten = (dir / "ten.txt").string(), folder = dir.path().string();
    const std::string fifo = (dir / "fifo").string(), gone = (dir / "gone").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(gone, dir / "link");
    const std::string link = (dir / "link").string();
    // The cap is inclusive: ten bytes pass with 10 and are refused with 9.
    EXPECT_EQ(engine::ReadRegularFile(ten, 10), "0123456789");
    struct Case {
        std::string path;
        std::size_t cap;
        std::string error;
    };
    // /dev/zero never ends, and a plain open of a pipe nobody writes to would block, so these two
    // must be recognised by their type.
    const Case cases[] = {
        {ten, 9, ten + ": is larger than 9 bytes"},
        {"/dev/zero", std::size_t{4} << 20, "/dev/zero: is not a regular file"},
        {fifo, 100, fifo + ": is not a regular file"},
        {folder, 100, folder + ": is a folder, not a file"},
        {link, 100, link + ": is a symbolic link to '" + gone + "', which does not exist"},
        {gone, 100, gone + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorOf([&] { engine::ReadRegularFile(c.path, c.cap); }), c.error);
        // The check on its own must give the same verdict and words as the read.
        EXPECT_EQ(ErrorOf([&] { engine::CheckRegularFile(c.path, c.cap); }), c.error);
    }
    EXPECT_EQ(engine::SizeText(std::size_t{256} << 20), "256 MiB");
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
    // A link to a place that is not there says where it points.
    const std::string link = (dir / "shot.png").string(), target = (dir / "nowhere" / "x.png").string();
    fs::create_symlink(target, link);
    EXPECT_EQ(ErrorOf([&] { WriteFileBytes(link, bytes); }),
              link + ": is a symbolic link to '" + target + "', which does not exist");

    // A disk that fills up half way: the part written is removed, also over an older file.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default; ignored, it lets the
    // write fail with "File too large".
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit drops, to 1000 of the 4096 bytes, because a lowered hard limit could not
    // be raised again without privileges.
    struct rlimit small = old;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string error = ErrorOf([&] { WriteFileBytes(file, bytes); });
    // Restored before the checks, so that neither their output nor later tests run under the small
    // limit.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(error, file + ": File too large");
    EXPECT_FALSE(fs::exists(file));
}

}  // namespace
