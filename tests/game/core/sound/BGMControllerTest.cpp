/*
 * Checks the background music controller on a real audio source: which track and volume it takes
 * from the audio table, how fades run, and when the source is muted. The fixture writes a small
 * table and silent-or-not test clips, puts source and controller on one object, and runs a frame
 * so that the controller is ready before a test starts. Frames step the time by a thirtieth of a
 * second, so the expected volumes follow from frame counts. The last tests cover a destroyed
 * controller and the temporary one that inst() creates in its place.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/resources/Resource.h"
#include "engine/scene/SceneObject.h"
#include "game/core/events/Messenger.h"
#include "game/core/sound/BGMController.h"
#include "game/core/sound/SoundSettings.h"
#include "game/core/time/TimeEx.h"
#include "tests/game/core/support/ContentFixture.h"

using engine::LogKind;

namespace {

class Music : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        // An entry is a path with an optional volume after the comma. Music_Zombies has no volume
        // and Music_Gone has no clip file, for the tests of those cases.
        WriteResource("Audio/AudioConfig.json", R"({
            "Music_Main": "Music/Main,0.8", "Music_Ingame": "Music/Ingame,0.6",
            "Music_Versus": "Music/Versus,0.5", "Music_Zombies": "Music/Zombies",
            "Music_Challenge": "Music/Challenge,0.4", "Music_Gone": "Music/NotShipped,0.5"
        })");
        for (const char* t : {"Main", "Ingame", "Versus", "Zombies", "Challenge"})
            WriteWav(std::string("Music/") + t, 10.0);
        engine::SceneObject* o = world->CreateObject("BGM");
        source = o->AddComponent<engine::AudioSource>();
        source->loop(true);
        bgm = o->AddComponent<BGMController>();
        // The setting is read through the fixture's field, so a test can flip musicOn without
        // installing the functions again.
        SoundSettings::Install([] { return true; }, [this] { return musicOn; });
        Frame();  // the controller's first frame: it takes its source and listens
    }

    // Empty when no clip is set, so tests can compare it without checking for null.
    std::string Track() const { return source->clip() ? source->clip()->path() : std::string(); }

    engine::AudioSource* source = nullptr;
    BGMController* bgm = nullptr;
    bool musicOn = true;
};

TEST_F(Music, BattleThemeByGameMode) {
    struct Case {
        int mode;
        const char* track;
    };
    // Train 0, Normal 1, Online 2, Zombie 3, Dare 4, None 5, and a value no mode has.
    for (const Case& c :
         {Case{0, "Music/Ingame"}, Case{1, "Music/Ingame"}, Case{2, "Music/Versus"}, Case{3, "Music/Zombies"},
          Case{4, "Music/Challenge"}, Case{5, "Music/Ingame"}, Case{99, "Music/Ingame"}}) {
        // The reader refers to the current row, so each round installs a new one and the last is
        // removed after the loop, before music is asked for again.
        BGMController::InstallGameModeReader([&] { return c.mode; });
        bgm->PlayInGameMusic();
        EXPECT_EQ(Track(), c.track) << c.mode;
        EXPECT_TRUE(source->isPlaying()) << c.mode;
    }
    BGMController::InstallGameModeReader(nullptr);
    // With no reader installed the theme is the same as for modes 0, 1, 5 and 99.
    bgm->PlayInGameMusic();
    EXPECT_EQ(Track(), "Music/Ingame");
    bgm->PlayMainMenuMusic();
    EXPECT_EQ(Track(), "Music/Main");
    EXPECT_FLOAT_EQ(source->volume(), 0.8f);
}

TEST_F(Music, PlayMusicRestartsAtTheTableVolume) {
    bgm->PlayMusic("Music_Zombies");
    EXPECT_FLOAT_EQ(source->volume(), 1.0f);  // no volume in the table
    Frame(60);
    EXPECT_GT(source->time(), 1.5f);
    // Asking for the track that is already playing starts it again: the position drops from about
    // 2 s to the beginning.
    bgm->PlayMusic("Music_Zombies");
    EXPECT_LT(source->time(), 0.1f);
    EXPECT_TRUE(source->isPlaying());
    bgm->DecreaseMainMenuVolume();
    // Music_Zombies is playing at 1.0, yet the result is 0.6 * 0.8 = 0.48, in line with the 0.8
    // the table gives Music_Main. Recovering gives the full 0.8.
    EXPECT_FLOAT_EQ(source->volume(), 0.6f * 0.8f);
    bgm->RecoverMainMenuVolume();
    EXPECT_FLOAT_EQ(source->volume(), 0.8f);
}

TEST_F(Music, UnknownIdsAndMissingClipsPlayNothing) {
    LogCapture log;
    bgm->PlayMusic("Music_Main");
    bgm->PlayMusic("NoSuchMusic");
    // The unknown id also takes away the clip that Music_Main had set.
    EXPECT_EQ(source->clip(), nullptr);
    EXPECT_FLOAT_EQ(source->volume(), 1.0f);
    for (int i = 0; i < 3; ++i) bgm->PlayMusic("Music_Gone");
    EXPECT_EQ(source->clip(), nullptr);
    // The table's volume is applied even though the clip cannot be found.
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
    // Three requests for the same missing clip log one error.
    EXPECT_EQ(log.CountContaining(LogKind::Error, "Music/NotShipped"), 1);
}

TEST_F(Music, FadeRunsOnRealTimeAlsoWhilePaused) {
    bgm->PlayMainMenuMusic();
    TimeEx::PauseTime();
    bgm->FadeOut();
    Frame(30);  // 1 s of real time; the game clock stands still
    // A fade takes 1.5 s, so after 1 s a third of the starting 0.8 is left, about 0.27.
    EXPECT_NEAR(source->volume(), 0.8f / 3, 0.03f);
    Frame(15);
    EXPECT_FLOAT_EQ(source->volume(), 0.0f);
    EXPECT_TRUE(source->isPlaying());  // the track plays on silently
    bgm->PlayMainMenuMusic();
    EXPECT_FLOAT_EQ(source->volume(), 0.8f);
}

TEST_F(Music, AnotherFadeRestartsFromTheVolumeNowAndPlayMusicCancelsIt) {
    bgm->PlayMusic("Music_Zombies");  // volume 1
    bgm->FadeOut();
    Frame(23);  // 0.75 s
    const float half = source->volume();
    EXPECT_NEAR(half, 0.5f, 0.03f);
    bgm->FadeOut();
    Frame(23);
    // If the first fade had simply run on, 46 frames would have brought the volume to 0. Instead
    // the second one starts at half and takes its own full 1.5 s, so 23 frames leave about a
    // quarter.
    EXPECT_NEAR(source->volume(), half / 2, 0.03f);  // again over 1.5 s, from where it was
    // 23 + 22 frames make the 1.5 s of the second fade.
    Frame(22);
    EXPECT_NEAR(source->volume(), 0.0f, 1e-4f);

    bgm->FadeOut();
    Frame(10);
    bgm->PlayMusic("Music_Versus");
    // Two seconds are longer than a whole fade, so one still running would have pulled the 0.5
    // down by now.
    Frame(60);
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
    EXPECT_EQ(bgm->RunningTaskCount(), 0u);
}

TEST_F(Music, MuteFollowsTheMusicSetting) {
    musicOn = false;
    bgm->PlayMainMenuMusic();
    EXPECT_TRUE(source->mute());
    // Music that is off is muted, not stopped, so switching it on later makes the running track
    // audible at once.
    EXPECT_TRUE(source->isPlaying());
    Messenger<bool>::Broadcast("SwitchMusic", true);
    // musicOn is still false here: the handler follows the value in the message, not the setting.
    EXPECT_FALSE(source->mute());
    Messenger<bool>::Broadcast("SwitchMusic", false);
    EXPECT_TRUE(source->mute());

    struct Case {
        bool setting, turnOn, muted;
    };
    for (const Case& c : {Case{true, true, false}, Case{true, false, true}, Case{false, true, true},
                          Case{false, false, true}}) {
        musicOn = c.setting;
        // Set to the opposite of the expected value, so the call has to change it in each row.
        // Only setting and turnOn both true leave the source audible.
        source->mute(!c.muted);
        bgm->TurnOnMusicTemporary(c.turnOn);
        EXPECT_EQ(source->mute(), c.muted) << c.setting << c.turnOn;
    }
}

TEST_F(Music, ADestroyedControllerStopsListening) {
    engine::World::Destroy(bgm->gameObject());
    Frame();
    EXPECT_FALSE(BGMController::Exist());
    // The whole entry is gone from the table, not just the listener in it.
    EXPECT_EQ(MessengerInternal::eventTable().count("SwitchMusic"), 0u);
    EXPECT_NO_THROW(Messenger<bool>::Broadcast("SwitchMusic", false));
}

TEST_F(Music, TheTemporaryInstanceDoesNothingAndWarnsOnce) {
    engine::World::Destroy(bgm->gameObject());
    Frame();
    LogCapture log;
    BGMController* temp = BGMController::inst();
    ASSERT_NE(temp, nullptr);
    // Gives the new controller the first frame in which it would take its source; its object has
    // none.
    Frame();
    BGMController::InstallGameModeReader([] { return 2; });
    temp->PlayMainMenuMusic();
    temp->PlayInGameMusic();
    temp->PlayMusic("Music_Main");
    temp->FadeOut();
    temp->OnSwitchMusic(false);
    temp->TurnOnMusicTemporary(true);
    temp->DecreaseMainMenuVolume();
    temp->RecoverMainMenuVolume();
    Messenger<bool>::Broadcast("SwitchMusic", true);
    Frame(60);
    EXPECT_EQ(temp->audioSource(), nullptr);
    // All the calls above and the broadcast together give a single warning.
    EXPECT_EQ(log.CountContaining(LogKind::Warning, "no audio source"), 1);
    EXPECT_EQ(log.CountContaining(LogKind::Error, ""), 0);
}

}  // namespace
