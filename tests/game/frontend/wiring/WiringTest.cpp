/*
 * Runs the World's wiring against the shipped content and checks what it connects: hooks, sound
 * switches, battle music, rank titles and the log reporter. The fixture gives each test a
 * preference database in a temporary folder and a headless audio device, then creates a World and
 * installs the wiring into it. The tests act through the game's own objects and look for the
 * effect on the far side, such as a settings call read back through SoundSettings. Storage,
 * content roots and audio are ready before the World exists, the wiring comes last, and teardown
 * destroys the World first.
 */
#include "game/frontend/wiring/WorldWiring.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioClipLoader.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/base/Hook.h"
#include "game/core/sound/BGMController.h"
#include "game/core/sound/SoundSettings.h"
#include "game/data/local/LocalSettingManager.h"
#include "game/data/log/LogReporter.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/store/DataPackLoader.h"
#include "game/data/tables/PlayerRecordsView.h"
#include "game/data/texts/LanguageManager.h"
#include "game/data/texts/LocalizeUtils.h"

namespace {

const std::string kContent = std::string(SK_SOURCE_DIR) + "/content";

// A World begun as the game begins one: the shipped content, then the wiring.
class Wiring : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes that run side by side from sharing a
        // folder and its database.
        dir = std::filesystem::temp_directory_path() / ("sk_wiring_" + std::to_string(::getpid()));
        engine::DataFolder::SetRoot(dir);
        std::filesystem::create_directories(dir);
        // A failed assertion here ends SetUp and gtest skips the test body, but TearDown still
        // runs, with world still null.
        ASSERT_TRUE(engine::Prefs::Open((dir / "prefs.db").string()));
        engine::Resources::SetContentDir(kContent);
        engine::AudioClipLoader::SetResourceRoot(kContent + "/resources");
        engine::AudioDevice::Open({.headless = true});
        world = std::make_unique<engine::World>();
        engine::AudioDevice::AttachTo(*world);
        WorldWiring::Install(kContent);
    }
    void TearDown() override {
        world.reset();
        engine::AudioDevice::Close();
        engine::Prefs::Close();
        // The error_code overload reports a failed removal in ec instead of throwing, so leftovers
        // on disk do not fail a test.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) world->Frame(1.0 / 30.0);
    }

    std::filesystem::path dir;
    std::unique_ptr<engine::World> world;
};

// A hook nobody installs silently answers "nobody above": every declared one is installed, except
// those listed as awaiting their layer, and that list names only hooks that exist and are not
// installed, so it cannot go stale.
TEST_F(Wiring, EveryDeclaredHookIsInstalledOrAwaitsItsLayer) {
    std::map<std::string, std::string> awaiting;
    for (const auto& a : WorldWiring::AwaitingHooks()) awaiting[a.hook] = a.installedBy;
    // Strictly greater also rejects an empty registry, with which the loop below would pass
    // without checking anything.
    ASSERT_GT(HookBase::Declared().size(), awaiting.size());
    for (HookBase* hook : HookBase::Declared()) {
        const std::string name(hook->name());
        auto it = awaiting.find(name);
        if (it == awaiting.end()) {
            EXPECT_TRUE(hook->Installed())
                << name << " is declared but the World's wiring does not install it";
        } else {
            EXPECT_FALSE(hook->Installed()) << name << " is installed now: take it off the awaiting list";
            // Each match is struck off, so whatever remains after the loop is a listed name with
            // no declared hook behind it.
            awaiting.erase(it);
        }
    }
    for (const auto& [name, by] : awaiting)
        ADD_FAILURE() << "awaiting hook " << name << " is declared nowhere";
}

// A new World is a new run: what one World installed is gone until its own wiring.
TEST_F(Wiring, EachWorldIsWiredAnew) {
    // Destroyed first on purpose: a plain assignment would build the new World while the old one
    // is still alive.
    world.reset();
    world = std::make_unique<engine::World>();
    EXPECT_FALSE(PlayerRecordsView::playerLevel.Installed());
    WorldWiring::Install(kContent);
    EXPECT_TRUE(PlayerRecordsView::playerLevel.Installed());
}

TEST_F(Wiring, PlayersSwitchesReachTheSound) {
    LocalSettingManager* settings = LocalSettingManager::inst();
    settings->MusicOn(false);
    settings->SoundOn(false);
    EXPECT_FALSE(SoundSettings::MusicOn());
    EXPECT_FALSE(SoundSettings::SoundOn());
    settings->SoundOn(true);
    EXPECT_TRUE(SoundSettings::SoundOn());
}

TEST_F(Wiring, BattleThemeFollowsTheChosenMode) {
    engine::SceneObject* o = world->CreateObject("BGM");
    engine::AudioSource* source = o->AddComponent<engine::AudioSource>();
    BGMController* bgm = o->AddComponent<BGMController>();
    Frame();
    const struct {
        GameMode mode;
        const char* track;
    } cases[] = {{GameMode::Normal, "Music/Ingame"},
                 {GameMode::Online, "Music/Versus"},
                 {GameMode::Zombie, "Music/Zombies"},
                 {GameMode::Dare, "Music/Challenge"}};
    for (const auto& c : cases) {
        // The mode is written to the profile and not passed along, so PlayInGameMusic has to pick
        // it up on each call. All cases share one controller and one source, so a clip left from
        // the previous case fails the path check.
        LocalUserProfile::inst()->GameMode = c.mode;
        bgm->PlayInGameMusic();
        ASSERT_NE(source->clip(), nullptr) << c.track;
        EXPECT_EQ(source->clip()->path(), c.track);
    }
}

TEST_F(Wiring, RankTitlesComeFromTheExperienceTable) {
    ASSERT_TRUE(DataPackLoader::LoadBuiltPackage(std::string(SK_DATAPACK_DIR) + "/ConfigFile.zip"));
    // The shipped table: rank 2 from level 3, rank 3 from level 5, rank 10 from level 24.
    EXPECT_EQ(LocalizeUtils::GetRankTextbyLevel(1), LanguageManager::Text("TITLE_1"));
    // Level 5 is exactly where rank 3 starts, so the threshold is inclusive; level 99 lies far
    // beyond 24 and still gets TITLE_10.
    EXPECT_EQ(LocalizeUtils::GetRankTextbyLevel(5), LanguageManager::Text("TITLE_3"));
    EXPECT_EQ(LocalizeUtils::GetRankTextbyLevel(99), LanguageManager::Text("TITLE_10"));
    // Guards the checks above: if each key gave the same text, they would pass without proving
    // anything.
    EXPECT_NE(LanguageManager::Text("TITLE_3"), LanguageManager::Text("TITLE_1"));
}

TEST_F(Wiring, CrashReporterRunsInEveryWorld) {
    EXPECT_NE(world->FindObjectOfType<LogReporter>(), nullptr);
}

}  // namespace
