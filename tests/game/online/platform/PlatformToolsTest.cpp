/*
 * Checks that platform operations reach the installed native tools under the expected method
 * names, with their arguments turned into strings, and what happens when those tools are switched
 * away or fail. Before each test the fixture installs a recording fake whose log is the fixture's
 * own vector; tests act through the static binding and then compare that log, or the world's quit
 * flag, with what they expect. The last test runs the other way: text handed to the manager
 * component has to come out as events.
 */
#include <gtest/gtest.h>

#include "engine/platform/ChannelSdk.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/online/platform/PlatformTools.h"
#include "tests/game/online/platform/FakeNativeTools.h"

namespace {

class PlatformTools : public ::testing::Test {
protected:
    // The fake keeps a bare pointer to `calls`, so TearDown has to switch to other tools before
    // the fixture and its vector are destroyed.
    void SetUp() override { engine::NativeTools::Install(std::make_unique<FakeNativeTools>(&calls)); }
    void TearDown() override {
        engine::NativeTools::Use("local");
        engine::ChannelSdk::Install(nullptr);
        engine::Platform::Reset();
    }
    std::vector<std::string> Methods() const {
        std::vector<std::string> m;
        for (const auto& c : calls) m.push_back(c.method);
        return m;
    }

    // Never passed to the binding, yet a quit through the application shows up here as
    // quitRequested().
    engine::World world;
    std::vector<FakeNativeTools::Made> calls;
};

TEST_F(PlatformTools, EveryOperationReachesTheToolsClassOrSkipsOffTheDevice) {
    PlatformToolsBinding::GrantPermissions();
    PlatformToolsBinding::ShowAlert("t", "m", "yes", "no");
    PlatformToolsBinding::FullScreen();
    PlatformToolsBinding::Restart();
    PlatformToolsBinding::ShowToast("hello", 2);
    // Answers true without adding a log entry, which is why the list below has five methods for
    // six operations.
    EXPECT_TRUE(PlatformToolsBinding::CheckPermissions());
    EXPECT_EQ(Methods(), (std::vector<std::string>{"GrantPermissions", "ShowAlert", "FullScreen", "Restart",
                                                   "ShowToast"}));
    EXPECT_EQ(calls[1].args, (std::vector<std::string>{"t", "m", "yes", "no"}));
    // Index 4 is the fifth logged call; the number 2 arrives as the text "2" because tools take
    // only strings.
    EXPECT_EQ(calls[4].args, (std::vector<std::string>{"hello", "2"}));

    engine::NativeTools::Use("none");
    calls.clear();
    PlatformToolsBinding::GrantPermissions();
    PlatformToolsBinding::ShowToast("hello", 2);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(PlatformToolsBinding::GetCurrentLanguage(), "en");
}

TEST_F(PlatformTools, TheLocaleCountryIsEnWhenTheDeviceCannotSay) {
    EXPECT_EQ(PlatformToolsBinding::GetCurrentLanguage(), "TW");
    // An empty country makes the fake throw, so the binding has to catch that failure and answer
    // "en" itself.
    engine::NativeTools::Install(std::make_unique<FakeNativeTools>(&calls, ""));
    EXPECT_EQ(PlatformToolsBinding::GetCurrentLanguage(), "en");
    engine::NativeTools::Use("local");
    engine::Platform::SetCurrentLanguage("HK");
    EXPECT_EQ(PlatformToolsBinding::GetCurrentLanguage(), "HK");
}

// Only channel "000020" quits through the tools; every other channel, and a build off the device,
// through the application.
TEST_F(PlatformTools, QuitGoesThroughTheToolsOnlyOnItsChannel) {
    engine::Platform::SetChannelId("000020");
    PlatformToolsBinding::Quit();
    EXPECT_EQ(Methods(), std::vector<std::string>{"quit"});
    EXPECT_FALSE(world.quitRequested());

    engine::Platform::SetChannelId("000084");
    PlatformToolsBinding::Quit();
    // The one entry is left from the first quit, so the second one added nothing to the log.
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(world.quitRequested());
}

TEST_F(PlatformTools, TheLocalToolsQuitTheApplication) {
    engine::NativeTools::Use("local");
    PlatformToolsBinding::InstallQuit();
    engine::Platform::SetChannelId("000020");
    PlatformToolsBinding::Quit();
    EXPECT_TRUE(world.quitRequested());
}

TEST_F(PlatformTools, APromptAnswersOneOrTwoFieldsByItsSeparator) {
    auto* manager = world.CreateObject("x")->AddComponent<PlatformToolsManager>();
    EXPECT_EQ(manager->gameObject()->name(), "PlatformToolsManager");
    std::vector<std::string> one, two;
    int cancelled = 0;
    PlatformToolsManager::promptFinishedWithTextEvent() +=
        Callback<std::string>([&](const std::string& t) { one.push_back(t); });
    PlatformToolsManager::twoFieldPromptFinishedWithTextEvent() += Callback<std::string, std::string>(
        [&](const std::string& a, const std::string& b) { two.push_back(a + "/" + b); });
    PlatformToolsManager::twoFieldPromptCancelledEvent() += Callback<>([&] { ++cancelled; });
    struct Case {
        const char* text;
        std::vector<std::string> one, two;
    };
    // Text without "|||" raises the one-field event, even when empty. Exactly two parts raise the
    // two-field event, so "ends|||" gives "ends" and an empty second field. Three parts, as in
    // "a|||b|||c", raise neither.
    const std::vector<Case> cases = {
        {"alone", {"alone"}, {}}, {"user|||secret", {}, {"user/secret"}},
        {"a|||b|||c", {}, {}},    {"ends|||", {}, {"ends/"}},
        {"", {""}, {}},
    };
    for (const auto& c : cases) {
        one.clear();
        two.clear();
        manager->promptFinishedWithText(c.text);
        EXPECT_EQ(one, c.one) << c.text;
        EXPECT_EQ(two, c.two) << c.text;
    }
    manager->twoFieldPromptCancelled("");
    manager->alertCancelled("");  // no subscriber: nothing
    EXPECT_EQ(cancelled, 1);
}

}  // namespace
