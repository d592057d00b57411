/*
 * Runs the packdata tool as a separate process on a small source tree in a temporary folder and
 * judges it by exit code, printed text and the files it leaves. Finished packages are read back
 * with ConfigFileArchive, so the tool is checked against a reader of the format. The tests cover a
 * good run, a clash of entry names, failed runs and output paths that are not regular files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/storage/Digest.h"
#include "game/data/store/ConfigFileArchive.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

struct PackRun {
    // Stays -1 when the process could not be started or did not exit normally, so it matches
    // neither 0 nor 1.
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened gives an empty string, which the failure test takes to mean that it
// was not there before.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class PackdataTest : public ::testing::Test {
protected:
    void SetUp() override {
        Write(dir_ / "GameConfig.json",
              R"({"assetEncrypt": false, "platformConfigs": [{"platform": "Official"}]})");
        Write(dir_ / "src/tables/unitInfo.json", "{\"u\":1}");
        fs::create_directories(dir_ / "out");
    }

    PackRun Pack(const fs::path& out) {
        // The quotes keep paths with spaces together, and 2>&1 sends warnings and errors into the
        // same pipe as the normal output.
        const std::string command =
            std::string("'") + SK_PACKDATA + "' --source '" + (dir_ / "src").string() + "' --settings '" +
            (dir_ / "GameConfig.json").string() + "' --out '" + out.string() + "' 2>&1";
        PackRun r;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return r;
        char buffer[4096];
        // Reads to the end before pclose, so a long output cannot block the tool on a full pipe.
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.output.append(buffer, n);
        const int status = ::pclose(pipe);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }

    std::vector<std::string> OutNames() const {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(dir_ / "out")) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    test_support::TempDir dir_;
    // Initialised from dir_, so it has to be declared after it.
    const fs::path out_ = dir_ / "out/ConfigFile.zip";
};

TEST_F(PackdataTest, WritesThePackageAndItsDigestAndNothingElse) {
    PackRun r = Pack(out_);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(OutNames(), (std::vector<std::string>{"ConfigFile.zip", "ConfigFile.zip.sha1"}));
    const std::string package = Read(out_);
    EXPECT_EQ(Read(out_.string() + ".sha1"), engine::Digest::Sha1Hex(package));
    auto entries = ConfigFileArchive::Unpack(std::vector<std::uint8_t>(package.begin(), package.end()));
    // Checked first because [] on a missing name would insert an empty pointer, which the next
    // line follows.
    ASSERT_EQ(entries.count("unitInfo"), 1u);
    EXPECT_EQ(std::string(entries["unitInfo"]->begin(), entries["unitInfo"]->end()), "{\"u\":1}");
}

TEST_F(PackdataTest, TwoSourcesOfOneEntryNameAreNamedAndTheLaterWinsAsInTheReader) {
    // Folder and extension are dropped from the entry name, so both files become "unitInfo".
    // "late/" sorts before "tables/", so the table comes later and wins.
    Write(dir_ / "src/late/unitInfo.txt", "late");
    PackRun r = Pack(out_);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("warning: late/unitInfo.txt and tables/unitInfo.json both become the entry "
                            "\"unitInfo\"; tables/unitInfo.json wins, late/unitInfo.txt is lost"),
              std::string::npos)
        << r.output;
    const std::string package = Read(out_);
    auto entries = ConfigFileArchive::Unpack(std::vector<std::uint8_t>(package.begin(), package.end()));
    EXPECT_EQ(std::string(entries["unitInfo"]->begin(), entries["unitInfo"]->end()), "{\"u\":1}");
}

TEST_F(PackdataTest, AFailedRunLeavesNeitherThePackageNorItsDigest) {
    ASSERT_EQ(Pack(out_).exitCode, 0);
    const struct {
        const char* what;
        fs::path file;
        const char* content;
        const char* message;
    } cases[] = {
        {"a path the game refuses", dir_ / "src/tables/a\\b.json", "{}", "the game refuses this entry path"},
        {"broken settings", dir_ / "GameConfig.json", "{\"assetEncrypt\": 1}", "\"assetEncrypt\" must be"},
    };
    for (const auto& c : cases) {
        // Each case starts with a good package in place, so an empty folder after the failed run
        // shows that the earlier package was removed too.
        ASSERT_EQ(Pack(out_).exitCode, 0) << c.what;
        const std::string before = Read(c.file);
        Write(c.file, c.content);
        PackRun r = Pack(out_);
        EXPECT_EQ(r.exitCode, 1) << c.what;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.what << ": " << r.output;
        EXPECT_TRUE(OutNames().empty()) << c.what;
        // Puts the inputs back so that the next case can begin with a successful run: the added
        // file is deleted, the changed settings are rewritten.
        if (before.empty())
            fs::remove(c.file);
        else
            Write(c.file, before);
    }
}

TEST_F(PackdataTest, SomethingThatIsNotARegularFileIsNeverReplaced) {
    fs::create_directories(dir_ / "folder");
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    Write(dir_ / "target", "kept");
    fs::create_symlink(dir_ / "target", dir_ / "link");
    // The digest's path matters too: pipe.zip is free, but a pipe sits where its digest would go,
    // so the package is not written either.
    const auto fifoSha1 = dir_ / "out/pipe.zip.sha1";
    ASSERT_EQ(::mkfifo(fifoSha1.c_str(), 0600), 0);
    const std::pair<fs::path, fs::file_type> cases[] = {
        {dir_ / "folder", fs::file_type::directory},
        {dir_ / "fifo", fs::file_type::fifo},
        {dir_ / "link", fs::file_type::symlink},
        {dir_ / "out/pipe.zip", fs::file_type::not_found},  // its digest's place holds a pipe
    };
    for (const auto& [out, type] : cases) {
        PackRun r = Pack(out);
        EXPECT_EQ(r.exitCode, 1) << out;
        EXPECT_NE(r.output.find("is not a regular file; left as it is"), std::string::npos) << r.output;
        // symlink_status looks at the link itself; status would follow it and report the target.
        EXPECT_EQ(fs::symlink_status(out).type(), type) << out;
    }
    EXPECT_EQ(Read(dir_ / "target"), "kept");
    EXPECT_EQ(fs::symlink_status(fifoSha1).type(), fs::file_type::fifo);
    EXPECT_EQ(OutNames(), (std::vector<std::string>{"pipe.zip.sha1"}));
}

}  // namespace
