/*
 * Checks that DataFolder keeps named files inside one root folder and that its writes either
 * replace a file whole or leave it alone. Fixture tests point the static root at their own
 * temporary folder, then compare what DataFolder reports with what the test helpers read straight
 * from disk. Write failures are produced by a hook that is asked at each step of an atomic write
 * and answers true to make that step fail. The default root is tested apart, through environment
 * variables.
 */
#include "engine/storage/DataFolder.h"

#include "StorageTestSupport.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/AtomicFileFaults.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>

using engine::DataFolder;
using storage_test::ReadFile;
using storage_test::TempDir;
using storage_test::WriteFile;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace faults = engine::atomic_file_faults;
namespace fs = std::filesystem;

namespace {

class DataFolderTest : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override { DataFolder::SetRoot(dir.path()); }
    // Hooks capture test locals by reference, so one left behind by a test that ended early would
    // later touch dead variables.
    void TearDown() override { faults::SetHook(nullptr); }
};

TEST_F(DataFolderTest, RefusesNamesThatAreNotPlainFileNames) {
    struct Case {
        std::string name;
        std::string shown;  // how the message shows it
    };
    // Messages show a backslash doubled and a NUL byte as \x00. The last name needs its explicit
    // length, since a plain literal would stop at the NUL and become "a".
    const Case bad[] = {
        {"", "\"\""},
        {".", "\".\""},
        {"..", "\"..\""},
        {"/etc/passwd", "/etc/passwd"},
        {"/", "\"/\""},
        {"../prefs.db", "../prefs.db"},
        {"sub/file", "sub/file"},
        {"..\\up", "..\\\\up"},
        {"a\\b", "a\\\\b"},
        {std::string("a\0b", 3), "a\\x00b"},
    };
    // Wraps the operations in one signature so that each meets each bad name. Rename appears twice
    // because both of its names have to be checked.
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> ops = {
        {"PathOf", [](const std::string& n) { DataFolder::PathOf(n); }},
        {"ReadBytes", [](const std::string& n) { DataFolder::ReadBytes(n); }},
        {"ReadText", [](const std::string& n) { DataFolder::ReadText(n); }},
        {"WriteText", [](const std::string& n) { DataFolder::WriteText(n, "x"); }},
        {"WriteBytes", [](const std::string& n) { DataFolder::WriteBytes(n, std::vector<std::uint8_t>{1}); }},
        {"Delete", [](const std::string& n) { DataFolder::Delete(n); }},
        {"Exists", [](const std::string& n) { DataFolder::Exists(n); }},
        {"Rename from", [](const std::string& n) { DataFolder::Rename(n, "ok"); }},
        {"Rename to", [](const std::string& n) { DataFolder::Rename("ok", n); }},
    };
    // Gives "Rename to" a real source, so the bad target is the only thing that can be refused.
    DataFolder::WriteText("ok", "still here");
    for (const Case& c : bad) {
        for (const auto& [op, call] : ops) {
            SCOPED_TRACE(std::string(op) + " " + c.shown);
            // Only invalid_argument is caught. Another exception type would leave the loop and
            // fail the test.
            try {
                call(c.name);
                ADD_FAILURE() << "accepted";
            } catch (const std::invalid_argument& e) {
                EXPECT_THAT(e.what(), HasSubstr(c.shown));
            }
        }
    }
    // No refused call may have created, removed or renamed anything on its way to the error.
    EXPECT_THAT(dir.Names(), ElementsAre("ok"));
    EXPECT_EQ(DataFolder::ReadText("ok"), "still here");
}

TEST_F(DataFolderTest, AcceptsUnusualButPlainNames) {
    // Dots are refused only when they are the whole name, so "..a" and "a.." are ordinary files.
    for (const std::string name : {"..a", "a..", ".hidden", "prefs.db", "名字 with space.txt", "-dash"}) {
        SCOPED_TRACE(name);
        DataFolder::WriteText(name, name);
        EXPECT_EQ(DataFolder::ReadText(name), name);
        EXPECT_EQ(DataFolder::PathOf(name), dir.path() / name);
    }
}

TEST_F(DataFolderTest, FileOperations) {
    // Zero, newline and carriage return bytes would expose reading that stops at NUL or translates
    // line ends.
    const std::vector<std::uint8_t> bytes = {0, 255, 10, 13, 0};
    DataFolder::WriteBytes("bin", bytes);
    DataFolder::WriteText("empty", "");
    DataFolder::WriteText("text", "first");
    DataFolder::WriteText("text", "second, longer than the first");
    // A folder inside the root must read as absent and stay out of ListFiles.
    fs::create_directory(dir / "folder");

    EXPECT_EQ(DataFolder::ReadBytes("bin"), bytes);
    EXPECT_EQ(DataFolder::ReadText("empty"), "");
    EXPECT_EQ(DataFolder::ReadText("text"), "second, longer than the first");
    EXPECT_EQ(DataFolder::ReadBytes("missing"), std::nullopt);
    EXPECT_EQ(DataFolder::ReadBytes("folder"), std::nullopt);
    EXPECT_TRUE(DataFolder::Exists("empty"));
    EXPECT_FALSE(DataFolder::Exists("missing"));
    EXPECT_THAT(DataFolder::ListFiles(), ElementsAre("bin", "empty", "text"))
        << "sorted, files only, no temp files";

    DataFolder::Rename("text", "bin");  // replaces
    EXPECT_EQ(DataFolder::ReadText("bin"), "second, longer than the first");
    EXPECT_FALSE(DataFolder::Exists("text"));
    // The source moved away above. A missing source is a runtime_error, distinct from the
    // invalid_argument that bad names give.
    EXPECT_THROW(DataFolder::Rename("text", "other"), std::runtime_error);

    EXPECT_TRUE(DataFolder::Delete("bin"));
    // Deleting what is already gone reports false rather than throwing.
    EXPECT_FALSE(DataFolder::Delete("bin"));
    EXPECT_THAT(DataFolder::ListFiles(), ElementsAre("empty"));
}

TEST_F(DataFolderTest, SetRootCreatesMissingFolders) {
    const fs::path deep = dir / "a" / "b" / "c";
    DataFolder::SetRoot(deep);
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_EQ(DataFolder::Root(), deep);
    DataFolder::WriteText("f", "x");
    EXPECT_EQ(ReadFile(deep / "f"), "x");

    // A plain file can be neither the root itself nor a parent of it.
    WriteFile(dir / "plain", "a file, not a folder");
    EXPECT_THROW(DataFolder::SetRoot(dir / "plain"), std::runtime_error);
    EXPECT_THROW(DataFolder::SetRoot(dir / "plain" / "below"), std::runtime_error);
    EXPECT_EQ(DataFolder::Root(), deep) << "a failed SetRoot keeps the old root";
}

// Sets an environment variable, or unsets it when value is null, and puts the earlier state back
// at scope end. The name is kept as a pointer, so it must outlive the object, as the literals used
// here do.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied at once, because the text getenv points to may change with the setenv below.
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // An empty optional means the variable was not set before, which differs from set but empty.
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataFolderDefaultRoot, FollowsXdgDataHomeThenHome) {
    struct Case {
        const char* xdg;
        const char* expected;
    };
    // Only an absolute XDG_DATA_HOME counts. Unset, empty and relative values fall back to
    // .local/share under HOME.
    const Case cases[] = {
        {"/data/xdg", "/data/xdg/skirmish"},
        {nullptr, "/home/tester/.local/share/skirmish"},
        {"", "/home/tester/.local/share/skirmish"},
        {"relative/dir", "/home/tester/.local/share/skirmish"},  // relative values are not valid
    };
    ScopedEnv home("HOME", "/home/tester");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        // The environment changes between rounds, so DefaultRoot has to read it on each call.
        EXPECT_EQ(DataFolder::DefaultRoot(), fs::path(c.expected));
    }
}

// Writes "new" over a file holding "old" with one step failing.
TEST_F(DataFolderTest, FailedWriteLeavesTheOldFileAndNoTempFile) {
    using Step = faults::Step;
    // SyncFolder is left out because it comes after the rename, when the new content already
    // stands; the next test covers it.
    for (Step failing : {Step::Open, Step::Write, Step::Sync, Step::Close, Step::Rename}) {
        SCOPED_TRACE(static_cast<int>(failing));
        DataFolder::WriteText("save.json", "old");
        int calls = 0;
        // Only the first arrival at the chosen step fails. The && keeps other steps out of the
        // count, so a retry of the step would raise calls to 2 and show below.
        faults::SetHook([&](Step s) { return s == failing && ++calls == 1; });
        EXPECT_THROW(DataFolder::WriteText("save.json", "new"), std::runtime_error);
        faults::SetHook(nullptr);
        EXPECT_EQ(calls, 1) << "the step was reached";
        EXPECT_EQ(ReadFile(dir / "save.json"), "old");
        EXPECT_THAT(dir.Names(), ElementsAre("save.json"));

        // Here the step fails each time it is reached, and there is no earlier file to fall back
        // on.
        faults::SetHook([&](Step s) { return s == failing; });
        EXPECT_THROW(DataFolder::WriteText("brand-new", "x"), std::runtime_error);
        faults::SetHook(nullptr);
        EXPECT_THAT(dir.Names(), ElementsAre("save.json")) << "a new file does not appear half written";
    }
}

TEST_F(DataFolderTest, FailedFolderSyncAfterTheRenameSaysTheContentIsInPlace) {
    DataFolder::WriteText("save.json", "old");
    faults::SetHook([](faults::Step s) { return s == faults::Step::SyncFolder; });
    try {
        DataFolder::WriteText("save.json", "new");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        // Unlike the other failures, this exception does not mean the old content is still there,
        // so the message has to say so.
        EXPECT_THAT(e.what(), HasSubstr("in place"));
    }
    EXPECT_EQ(ReadFile(dir / "save.json"), "new");
    EXPECT_THAT(dir.Names(), ElementsAre("save.json"));
}

TEST_F(DataFolderTest, AtomicWriteFailsCleanlyWhenTheTargetCannotBeReplaced) {
    // A file cannot be renamed over a folder, so this write gets as far as its last step and must
    // then remove its temp file.
    fs::create_directory(dir / "taken");
    WriteFile(dir / "taken" / "inside", "keep");
    EXPECT_THROW(engine::AtomicWriteFile(dir / "taken", "x"), std::runtime_error);
    EXPECT_EQ(ReadFile(dir / "taken" / "inside"), "keep");
    EXPECT_THAT(dir.Names(), ElementsAre("taken"));

    EXPECT_THROW(engine::AtomicWriteFile(dir / "no-such-folder" / "f", "x"), std::runtime_error);

    // 3145735 bytes, seven past a 1 MiB boundary, so the content does not end on a whole block.
    const std::string big(3 * 1024 * 1024 + 7, 'q');
    engine::AtomicWriteFile(dir / "big", big);
    EXPECT_EQ(ReadFile(dir / "big"), big);
}

}  // namespace
