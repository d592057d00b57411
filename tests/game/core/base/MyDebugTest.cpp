/*
 * Checks which messages the debug log lets through at each level and how values of different types
 * turn into text. Every test writes through Debug and counts the entries caught by the fixture's
 * LogCapture.
 */
#include "game/core/base/MyDebug.h"

#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "tests/game/core/support/LogCapture.h"

namespace {

using engine::LogKind;
using MyDebug::Debug;
using MyDebug::LogLevel;

class MyDebugTest : public ::testing::Test {
protected:
    // The level is shared by the whole program; left at ERROR it would break StartsVerbose and
    // silence information in later tests.
    void TearDown() override { Debug::logLevel(LogLevel::ALL); }
    LogCapture log;
};

TEST_F(MyDebugTest, StartsVerbose) {
    EXPECT_EQ(Debug::logLevel(), LogLevel::ALL);
    Debug::Log("hello");
    EXPECT_EQ(log.Count(LogKind::Info, "hello"), 1);
}

TEST_F(MyDebugTest, LevelFiltersInformationAndWarningsButNeverErrors) {
    engine::World world;
    engine::SceneObject* obj = world.CreateObject("Tower");
    struct Case {
        LogLevel level;
        int written;  // info, warning, warning with context
    };
    for (const Case& c : {Case{LogLevel::ALL, 1}, Case{LogLevel::ERROR, 0}}) {
        // Without this the second pass would still count the entries of the first.
        log.entries.clear();
        Debug::logLevel(c.level);
        Debug::Log("info");
        Debug::LogWarning("warn");
        Debug::LogWarning("warn here", obj);
        Debug::LogError("err");
        EXPECT_EQ(log.Count(LogKind::Info, "info"), c.written);
        EXPECT_EQ(log.Count(LogKind::Warning, "warn"), c.written);
        EXPECT_EQ(log.Count(LogKind::Warning, "warn here"), c.written);
        EXPECT_EQ(log.Count(LogKind::Error, "err"), 1);
    }
}

TEST_F(MyDebugTest, AnyValueIsWrittenAsItsText) {
    Debug::Log(42);
    Debug::Log(true);
    Debug::Log(1.5f);
    Debug::Log(Json{{"a", 1}});
    // A null C string has no text to read and must come out as "Null".
    Debug::Log(static_cast<const char*>(nullptr));
    Debug::LogError(std::runtime_error("broken"));
    for (const char* text : {"42", "True", "1.5", "{\"a\":1}", "Null"})
        EXPECT_EQ(log.Count(LogKind::Info, text), 1) << text;
    EXPECT_EQ(log.Count(LogKind::Error, "broken"), 1);
}

TEST_F(MyDebugTest, AValueHoldingBytesThatAreNoUtf8IsLoggedNotThrown) {
    EXPECT_NO_THROW(Debug::LogError(Json{{"name", "\xff"}}));
    // The byte FF can't occur in UTF-8, so it is written as the replacement character U+FFFD,
    // whose UTF-8 form is EF BF BD.
    EXPECT_EQ(log.Count(LogKind::Error, "{\"name\":\"\xEF\xBF\xBD\"}"), 1);
}

}  // namespace
