/*
 * Exercises the static logger through what its three outputs receive: listeners, a file and
 * stderr. Log's state is shared by the whole process, so the fixture resets it around each test,
 * turns the console off and registers a listener that copies what it hears into a vector. Tests
 * then log and inspect that vector, or point Log at a temporary file and search its text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/base/Log.h"

using engine::Log;
using engine::LogKind;

namespace {

struct Entry {
    std::string message, stack;
    LogKind kind;
};

class LogTest : public testing::Test {
protected:
    void SetUp() override {
        Log::Reset();
        Log::SetConsole(false);
        // The lambda holds this, so it must not be called once the fixture is gone; TearDown
        // resets Log for that.
        Log::AddListener([this](const std::string& m, const std::string& s, LogKind k) {
            entries.push_back({m, s, k});
        });
    }
    void TearDown() override { Log::Reset(); }
    std::vector<Entry> entries;
};

TEST_F(LogTest, ListenerGetsMessageStackAndKind) {
    Log::Info("hello");
    Log::Warning("careful");
    Log::Error("broken");
    Log::Exception("Update of Hero", "bad cast");
    Log::Write(LogKind::Warning, "custom", "my stack");
    // Asserts rather than expects, because the indexing below would run past a shorter vector.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].message, "hello");
    EXPECT_EQ(entries[0].kind, LogKind::Info);
    EXPECT_EQ(entries[0].stack, "");
    EXPECT_EQ(entries[1].kind, LogKind::Warning);
    EXPECT_EQ(entries[1].stack, "");
    EXPECT_EQ(entries[2].kind, LogKind::Error);
    // An error arrives with a stack of its own, whereas info and warning entries carry an empty
    // one.
    EXPECT_FALSE(entries[2].stack.empty());
    EXPECT_EQ(entries[3].message, "bad cast");
    EXPECT_EQ(entries[3].kind, LogKind::Exception);
    // rfind with position 0 can match only at the start, so this is a prefix test: the stack's
    // first line is built from the first argument of Exception.
    EXPECT_EQ(entries[3].stack.rfind("at Update of Hero", 0), 0u) << entries[3].stack;
    EXPECT_EQ(entries[4].stack, "my stack");
}

TEST_F(LogTest, ThrowingListenerDoesNotBreakLogging) {
    // Drops the fixture's listener so that the throwing one is registered first and the counter
    // after it.
    Log::Reset();
    Log::SetConsole(false);
    int after = 0;
    Log::AddListener(
        [](const std::string&, const std::string&, LogKind) { throw std::runtime_error("listener"); });
    Log::AddListener([&](const std::string&, const std::string&, LogKind) { ++after; });
    EXPECT_NO_THROW(Log::Info("one"));
    EXPECT_NO_THROW(Log::Error("two"));
    EXPECT_EQ(after, 2);
}

TEST_F(LogTest, ListenerThatLogsDoesNotRecurse) {
    int calls = 0;
    Log::AddListener([&](const std::string& m, const std::string&, LogKind) {
        ++calls;
        // Logs from inside a listener. The counts of 1 below show that the nested warning reaches
        // neither this listener nor the fixture's.
        Log::Warning("echo of " + m);
    });
    Log::Info("first");
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(entries.size(), 1u);
    Log::Info("second");  // still works after a nested entry
    EXPECT_EQ(calls, 2);
}

TEST_F(LogTest, RemovedListenerHearsNothing) {
    int calls = 0;
    int id = Log::AddListener([&](const std::string&, const std::string&, LogKind) { ++calls; });
    Log::Info("a");
    Log::RemoveListener(id);
    Log::Info("b");
    EXPECT_EQ(calls, 1);
    // The fixture's listener stays registered and hears both entries, so removal affects just the
    // given id.
    EXPECT_EQ(entries.size(), 2u);
}

TEST_F(LogTest, FileGetsEveryEntryAndGuardLogs) {
    std::string path = testing::TempDir() + "skirmish_log_test.log";
    // Text left by an earlier run could otherwise satisfy the searches below.
    std::remove(path.c_str());
    ASSERT_TRUE(Log::SetFile(path));
    Log::Info("to file");
    // Guard must catch the throw, or the test would fail here; it logs what() as the message and
    // its first argument as the place.
    engine::Guard("Start of Camp", [] { throw std::logic_error("boom"); });
    ASSERT_TRUE(Log::SetFile(""));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("[info] to file"), std::string::npos);
    EXPECT_NE(text.str().find("[exception] boom"), std::string::npos);
    EXPECT_NE(text.str().find("at Start of Camp"), std::string::npos);
    EXPECT_FALSE(Log::SetFile("/nonexistent-dir/x/y.log"));
    std::remove(path.c_str());
}

TEST_F(LogTest, ConsoleShowsBacktracesOnlyWhenAsked) {
    std::string path = testing::TempDir() + "skirmish_log_console.log";
    std::remove(path.c_str());
    ASSERT_TRUE(Log::SetFile(path));
    Log::SetConsole(true);
    // Runs the same four entries with backtraces off and then on, so the two captures can be
    // compared.
    auto console = [] {
        testing::internal::CaptureStderr();
        Log::Error("broken");
        Log::Exception("Update of Hero", "bad cast");
        Log::Write(LogKind::Warning, "custom", "object Hero");
        Log::Record(LogKind::Error, "said already", "details");
        return testing::internal::GetCapturedStderr();
    };
    // The message and what the caller says about where, once each; no backtrace, no recorded entry.
    EXPECT_EQ(console(),
              "[error] broken\n[exception] bad cast\n  at Update of Hero\n[warning] custom\n  object Hero\n");
    Log::SetConsoleBacktraces(true);
    std::string verbose = console();
    // The plain output has 5 lines, so more than 6 means at least two lines of backtrace were
    // added.
    EXPECT_GT(std::count(verbose.begin(), verbose.end(), '\n'), 6) << verbose;
    EXPECT_EQ(verbose.find("said already"), std::string::npos);
    ASSERT_TRUE(Log::SetFile(""));

    // The file has every entry whole, the recorded one with its details.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string file = text.str();
    // The newline and indent after the message show that a backtrace line follows it in the file.
    EXPECT_NE(file.find("[error] broken\n  "), std::string::npos) << file;
    EXPECT_NE(file.find("[exception] bad cast\n  at Update of Hero\n  "), std::string::npos) << file;
    EXPECT_NE(file.find("[error] said already\n  details\n"), std::string::npos) << file;
    // The listener hears the recorded entry too.
    EXPECT_EQ(entries.back().message, "said already");
    EXPECT_EQ(entries.back().stack, "details");
    std::remove(path.c_str());
}

TEST_F(LogTest, ConcurrentWritersLoseNothing) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            // The vector has no lock of its own, so the total of 4 * 200 = 800 also depends on Log
            // calling listeners one at a time.
            for (int i = 0; i < 200; ++i) Log::Info("x");
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(entries.size(), 800u);
}

}  // namespace
