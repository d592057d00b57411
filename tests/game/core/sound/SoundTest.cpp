/*
 * Checks the sound manager and its helpers: the audio table, volume by distance, replay intervals,
 * loops, UI one-shots, button sounds, fades and one-shot sound objects. The fixture writes a table
 * and clips of known length, then creates the manager, which keeps one audio source per clip path.
 * Tests send requests by id, step frames of a thirtieth of a second and look at the sources. A
 * changed voice id tells a restart from a request that was dropped. UI sounds are counted on a
 * source of their own, where overlapping shots add up.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Random.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "game/core/events/Messenger.h"
#include "game/core/json/KVJsonHelper.h"
#include "game/core/sound/AudioClipHelper.h"
#include "game/core/sound/AudioSourceExtensions.h"
#include "game/core/sound/So.h"
#include "game/core/sound/Sound.h"
#include "game/core/sound/SoundSettings.h"
#include "game/core/sound/UISound.h"
#include "game/core/sound/xUIBtnSound.h"
#include "game/core/time/TimeEx.h"
#include "game/core/util/Util.h"
#include "tests/game/core/support/ContentFixture.h"
#include "tests/game/core/support/MainCamera.h"

using engine::LogKind;
using engine::Vector3;

namespace {

class Sounds : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        // An entry is a path with an optional volume. The kill and death ids share one clip, so
        // whichever is picked the same file plays. NoClip and Gone have no clip file, and Bad has
        // a volume that is not a number.
        WriteResource("Audio/AudioConfig.json", R"({
            "E1_Fire": "Sound/4_Fire/E1,0.8",
            "Loop": "Sound/Loop,0.5",
            "Quiet": "Sound/Btn,0",
            "Kill1": "Sound/Kill", "Kill2": "Sound/Kill", "Kill3": "Sound/Kill",
            "E_Die1": "Sound/Kill", "E_Die2": "Sound/Kill", "E_Die3": "Sound/Kill",
            "BtnClip01": "Sound/Btn,0.5",
            "Extra": "Sound/X,0.25,ignored",
            "Bad": "Sound/X,loud",
            "NoClip": "Sound/Nothing",
            "Gone": "Sound/MissingOnlyHere"
        })");
        WriteWav("Sound/4_Fire/E1", 1.0);
        WriteWav("Sound/Loop", 1.0);
        WriteWav("Sound/Kill", 3.0);
        WriteWav("Sound/Btn", 0.5);
        manager = world->CreateObject("SoundManager")->AddComponent<So>();
    }

    // The map is keyed by clip path, not by id. A path that was never requested and an entry
    // without an object both give null.
    engine::AudioSource* SourceOf(const std::string& path) {
        auto it = manager->myAudioSource_ht().find(path);
        return it == manager->myAudioSource_ht().end() || !it->second ? nullptr : it->second->audioSource();
    }
    static int UIShots() { return UISound::Source() ? UISound::Source()->playingOneShots() : 0; }

    So* manager = nullptr;
};

TEST_F(Sounds, TheAudioTableGivesPathsAndVolumes) {
    struct Case {
        const char* id;
        const char* path;
        float volume;
    };
    // Without a usable volume the answer is 1, and a third field, as in Extra, is ignored. An
    // unknown id gives an empty path.
    for (const Case& c :
         {Case{"E1_Fire", "Sound/4_Fire/E1", 0.8f}, Case{"NoClip", "Sound/Nothing", 1.0f},
          Case{"Extra", "Sound/X", 0.25f}, Case{"Bad", "Sound/X", 1.0f}, Case{"Unknown", "", 1.0f}}) {
        EXPECT_EQ(AudioClipHelper::GetAudioPath(c.id), c.path) << c.id;
        EXPECT_EQ(AudioClipHelper::GetAudioVolume(c.id), c.volume) << c.id;
    }
    // The entry was read for its path and for its volume, yet it warns once.
    EXPECT_EQ(log.Count(LogKind::Warning, "Audio/AudioConfig: the volume of Bad is not a number: loud"), 1);
    EXPECT_NE(AudioClipHelper::GetAudioClip("BtnClip01"), nullptr);
    EXPECT_EQ(AudioClipHelper::GetAudioClip("Unknown"), nullptr);
}

TEST(ShippedAudioTable, NamesEverySoundTheGamePlays) {
    // Reads the table from the source tree itself, so this test needs no fixture and fails when a
    // shipped entry is removed.
    std::ifstream in(std::string(SK_SOURCE_DIR) + "/content/resources/Audio/AudioConfig.json");
    std::stringstream text;
    text << in.rdbuf();
    Json table = KVJsonHelper::Deserialize(text.str());
    ASSERT_TRUE(table.is_object());
    std::vector<std::string> ids{"C1_Fire",      "J4_Fire",        "T5_Warning",        "C0_Exp2",
                                 "C0_Born",      "C1_Born",        "C2_Born",           "C3_Born",
                                 "Training",     "Levelup_Player", "Achievement",       "Capture_Tower",
                                 "Train_Enemy",  "Train_Our",      "Train_PopupDialog", "Music_Main",
                                 "Music_Ingame", "Music_Versus",   "Music_Zombies",     "Music_Challenge"};
    for (const char* c : {"E1", "E2", "E3", "J1", "J2", "T1", "T2", "T3", "T4", "T5", "F1",
                          "F2", "C0", "C2", "C3", "M1", "M2", "M3", "M4", "M5", "M6"})
        ids.push_back(std::string(c) + "_Fire");
    for (const char* c : {"C0", "C1", "C2", "C3", "C4", "T1", "T2", "T3", "T4", "T5", "T6", "F1", "F2", "F3"})
        ids.push_back(std::string(c) + "_Exp");
    for (const char* c :
         {"E1", "E2", "E3", "J1", "J2", "J3", "J4", "T1", "T2", "T3", "T4", "T5", "T6", "F1", "F2", "F3"})
        ids.push_back(std::string(c) + "_Born");
    for (const char* c : {"E2", "E3", "F2", "C3", "T4", "T5", "M1", "M2", "M3", "M4", "M5"})
        ids.push_back(std::string("Bullet_") + c + "_Exp");
    for (const char* prefix : {"E_Die", "Kill", "Allright"})
        for (int i = 1; i <= 3; ++i) ids.push_back(prefix + std::to_string(i));
    for (int i = 1; i <= 7; ++i) ids.push_back("BtnClip0" + std::to_string(i));
    for (const auto& id : ids) {
        // An assert rather than an expect: the next line would index a key that is not there.
        ASSERT_TRUE(table.contains(id)) << id;
        EXPECT_FALSE(table[id].get<std::string>().empty()) << id;
    }
    // The replay intervals are keyed by these paths.
    EXPECT_EQ(table["E1_Fire"].get<std::string>().substr(0, 15), "Sound/4_Fire/E1");
    // Compared as a whole, so this entry cannot carry a volume, whereas for E1_Fire only the 15
    // characters of the path are compared.
    EXPECT_EQ(table["Training"].get<std::string>(), "Sound/1_Build/Training");
}

TEST_F(Sounds, DistanceVolumeFollowsTheHorizontalDistanceToTheCamera) {
    core_test::MakeMainCamera(*world, 100, 1920);
    struct Case {
        float x;
        float factor;
    };
    // The camera is at x 100, and the upper end of each band belongs to it: a distance of exactly
    // 1000 (x 1100 or -900) still gives 1, while 1000.5 gives 0.5. The further bands end at 2000,
    // 3000, 4000 and 5000, and beyond that nothing is heard.
    const Case cases[] = {{100, 1},        {1100, 1},     {-900, 1},       {1100.5f, 0.5f}, {2100, 0.5f},
                          {2100.5f, 0.3f}, {3100, 0.3f},  {3100.5f, 0.2f}, {4100, 0.2f},    {4100.5f, 0.1f},
                          {5100, 0.1f},    {-4900, 0.1f}, {5100.5f, 0},    {-90000, 0}};
    // The height of 7000 would put every case out of range if it counted, so only the horizontal
    // distance can explain the factors.
    for (const Case& c : cases) EXPECT_EQ(So::CalcSoundValumeScale({c.x, 7000, -300}), c.factor) << c.x;
}

TEST_F(Sounds, AClipInsideItsReplayIntervalIsDroppedButTakesTheNewVolume) {
    manager->PlayClipByID("E1_Fire", {0, 0, 0});
    engine::AudioSource* s = SourceOf("Sound/4_Fire/E1");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->gameObject()->name(), "Sound/4_Fire/E1");
    EXPECT_EQ(s->transform()->parent(), manager->transform());
    // A restart gets a new voice, so comparing ids shows whether the clip was started again.
    const engine::VoiceId first = s->voice();
    ASSERT_NE(first, 0u);
    EXPECT_FLOAT_EQ(s->volume(), 0.8f);

    Frame(3);  // 0.1 s
    // Only 0.1 s have passed, so the clip is not restarted, but the farther position halves the
    // table's 0.8 to 0.4.
    manager->PlayClipByID("E1_Fire", {1500, 0, 0});
    EXPECT_EQ(s->voice(), first);
    EXPECT_FLOAT_EQ(s->volume(), 0.4f);
    // The new volume has to reach the voice that is already sounding, not just the source.
    EXPECT_FLOAT_EQ(engine::AudioDevice::Current().Volume(first), 0.4f);

    // 3 + 4 frames are about 0.23 s.
    Frame(4);  // past 0.2 s
    manager->PlayClipByID("E1_Fire", {0, 0, 0});
    EXPECT_NE(s->voice(), first);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(manager->myAudioSource_ht().size(), 1u);  // one source per clip path
}

TEST_F(Sounds, TheFirstRequestDecidesWhetherAPathLoops) {
    manager->PlayClipLoopByID("E1_Fire", {0, 0, 0});
    engine::AudioSource* s = SourceOf("Sound/4_Fire/E1");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->loop());
    // Asking with false does not turn the existing source into a one-shot. A looping one has no
    // replay interval, so its limit is 0.
    EXPECT_EQ(manager->GetMyAudioSource("Sound/4_Fire/E1", false)->limitTime(), 0.0f);
    const engine::VoiceId v = s->voice();
    manager->PlayClipByID("E1_Fire", {0, 0, 0});  // no interval: restarts at once
    EXPECT_NE(s->voice(), v);
}

TEST_F(Sounds, LoopingRequestsKeepOneLoopUntilOneClipLengthAfterTheLast) {
    manager->PlayClipLoopByID("Loop", {0, 0, 0});
    engine::AudioSource* s = SourceOf("Sound/Loop");
    ASSERT_NE(s, nullptr);
    const engine::VoiceId voice = s->voice();
    for (int i = 0; i < 4; ++i) {
        // Each request comes before the 1 s clip length since the last one is over, so the loop
        // goes on past 2 s without a new voice.
        Frame(15);  // half a clip length
        ASSERT_TRUE(s->isPlaying()) << i;
        manager->PlayClipLoopByID("Loop", {0, 0, 0});
    }
    EXPECT_EQ(s->voice(), voice);
    // 28 frames after the last request are still under the clip length of 30; three more go past
    // it and the loop ends.
    Frame(28);
    EXPECT_TRUE(s->isPlaying());
    Frame(3);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FALSE(s->loop());

    // The same source can loop again after it has ended, and the StopGame message stops it at once
    // instead of after a clip length.
    manager->PlayClipLoopByID("Loop", {0, 0, 0});
    EXPECT_TRUE(s->isPlaying());
    Messenger<>::Broadcast("StopGame");
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(Sounds, PausedGameSkipsLoopsButNotOneShots) {
    TimeEx::PauseTime();
    manager->PlayClipLoopByID("Loop", {0, 0, 0});
    // The request is turned away before a source is made for the path.
    EXPECT_EQ(SourceOf("Sound/Loop"), nullptr);
    manager->PlayClipByID("E1_Fire", {0, 0, 0});
    ASSERT_NE(SourceOf("Sound/4_Fire/E1"), nullptr);
    EXPECT_TRUE(SourceOf("Sound/4_Fire/E1")->isPlaying());
}

TEST_F(Sounds, SoundOffIsReadAtRequestTime) {
    bool on = true;
    // The function is asked on each request, so changing the local variable is enough to switch
    // the sound off.
    SoundSettings::Install([&] { return on; }, [] { return true; });
    manager->PlayClipLoopByID("Loop", {0, 0, 0});
    engine::AudioSource* loop = SourceOf("Sound/Loop");
    ASSERT_NE(loop, nullptr);
    on = false;
    manager->PlayClipByID("E1_Fire", {0, 0, 0});
    manager->PlayBuildClipByID("E1_Fire", {0, 0, 0});
    EXPECT_EQ(manager->PlayeUIClip("BtnClip01"), nullptr);
    // Longer than the longest gap between kill lines, so the silence below comes from the setting
    // and not from the throttle.
    Frame(20 * 30);
    manager->PlayUnitsKill();
    xUIBtnSound::PlayClip(BtnClip::BtnClip01);
    // No source was even created for the refused requests.
    EXPECT_EQ(SourceOf("Sound/4_Fire/E1"), nullptr);
    EXPECT_EQ(UIShots(), 0);
    EXPECT_FALSE(manager->IsSoundOn());
    // The loop that was already going ended by itself one clip length after its request.
    EXPECT_FALSE(loop->isPlaying());
}

TEST_F(Sounds, UISoundsNeedAVolumeAndAClip) {
    engine::AudioSource* s = manager->PlayeUIClip("BtnClip01");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s, UISound::Source());
    EXPECT_EQ(s->playingOneShots(), 1);
    // Three ways to get nothing: a volume of 0, an id that is not in the table, and a path without
    // a clip. The last one also logs an error.
    EXPECT_EQ(manager->PlayeUIClip("Quiet"), nullptr);
    EXPECT_EQ(manager->PlayeUIClip("Unknown"), nullptr);
    EXPECT_EQ(manager->PlayeUIClip("NoClip"), nullptr);
    EXPECT_EQ(log.Count(LogKind::Error, "Error path:Sound/Nothing"), 1);
    manager->PlayDieESound({0, 0, 0});
    // No frame has run since the button clip, so both shots are still playing on the same source.
    EXPECT_EQ(s->playingOneShots(), 2);
}

// Which line or death cry plays is drawn apart from the game's seeded generator: a seeded battle
// goes the same way heard or not.
TEST_F(Sounds, PicksLeaveTheSeededGeneratorAlone) {
    engine::Random::InitState(5);
    const float untouched = engine::Random::Value();
    // Seeded again with the same number, so the next value must equal the one drawn above unless
    // something draws in between.
    engine::Random::InitState(5);
    // Lets the throttle run out, so that the kill line is really picked.
    Frame(20 * 30);
    manager->PlayUnitsKill();
    for (int i = 0; i < 4; ++i) manager->PlayDieESound({0, 0, 0});
    manager->PlayAllrightSound();
    // Makes sure that sounds were picked at all; otherwise the comparison below would prove
    // nothing.
    EXPECT_GT(UIShots(), 0);
    EXPECT_EQ(engine::Random::Value(), untouched);
}

TEST_F(Sounds, AMissingClipWarnsOncePerPathAndPlaysNothing) {
    manager->PlayClipByID("Gone", {0, 0, 0});
    manager->PlayClipByID("Gone", {0, 0, 0});
    EXPECT_EQ(log.Count(LogKind::Warning, "Audio clip not found: Sound/MissingOnlyHere"), 1);
    engine::AudioSource* s = SourceOf("Sound/MissingOnlyHere");
    // The source stays registered under its path even though it has no clip to play.
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(Sounds, KillLinesAreThrottledByARandomBoundOf8To19Seconds) {
    for (int round = 0; round < 3; ++round) {
        // 20 s is above the largest bound of 19 s, so the next line plays whichever bound was
        // drawn.
        Frame(20 * 30);
        const int before = UIShots();
        manager->PlayUnitsKill();
        EXPECT_EQ(manager->lastReportTime1(), engine::Time::time()) << round;
        EXPECT_EQ(UIShots(), before + 1) << round;
        const float played = manager->lastReportTime1();
        // 239 frames are about 7.97 s, below the smallest bound, so the second call must be
        // dropped in every round. The unchanged report time shows it.
        Frame(7 * 30 + 29);  // just under 8 s later
        manager->PlayUnitsKill();
        EXPECT_EQ(manager->lastReportTime1(), played) << round;
    }
}

TEST_F(Sounds, AButtonOnMouseOverPlaysOncePerEntry) {
    WriteResource(
        "Widgets/Button.json",
        R"({"name":"button","components":[{"type":"xUIBtnSound","trigger":"OnMouseOver","volume":0.8}]})");
    auto t = engine::Resources::Load<engine::Template>("Widgets/Button");
    ASSERT_NE(t, nullptr);
    engine::SceneObject* button = engine::Instantiate(*t);
    auto* sound = button->GetComponent<xUIBtnSound>();
    ASSERT_NE(sound, nullptr);
    // The template's 0.8 is scaled to 0.4, which fits the 0.5 the table gives BtnClip01. The
    // template names no clip, yet one is set.
    EXPECT_FLOAT_EQ(sound->volume, 0.4f);
    ASSERT_NE(sound->audioClip, nullptr);

    struct Step {
        bool over;
        int shots;
    };
    // The second true in a row adds nothing because the pointer is already over; the false makes
    // the next entry count again. No frame runs in between, so the shots add up.
    for (const Step& s : {Step{true, 1}, Step{true, 1}, Step{false, 1}, Step{true, 2}}) {
        button->SendMessage("OnHover", s.over);
        EXPECT_EQ(UIShots(), s.shots);
    }
    button->SendMessage("OnClick");  // not its trigger
    sound->enabled(false);
    button->SendMessage("OnHover", false);
    button->SendMessage("OnHover", true);
    // Neither the click nor the new entry while disabled has played anything.
    EXPECT_EQ(UIShots(), 2);
    sound->Play();  // no checks
    EXPECT_EQ(UIShots(), 3);
}

TEST_F(Sounds, FadeOutLowersTheVolumeOverGameTime) {
    engine::AudioSource* s = world->CreateObject("fading")->AddComponent<engine::AudioSource>();
    int done = 0;
    s->volume(0);
    manager->StartTask(AudioSourceExtensions::fadeOut(s, 1.0f, [&] { ++done; }));
    EXPECT_EQ(done, 1);  // nothing to lower: complete at once

    s->volume(0.6f);
    manager->StartTask(AudioSourceExtensions::fadeOut(s, 1.0f, [&] { ++done; }));
    // Half of the 1 s fade, so half of 0.6 is left and the callback has not run again.
    Frame(15);
    EXPECT_NEAR(s->volume(), 0.3f, 0.03f);
    EXPECT_EQ(done, 1);
    // 32 frames in all, just past the end of the fade.
    Frame(17);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(s->volume(), 0.0f);

    manager->StartTask(AudioSourceExtensions::fadeOut(nullptr, 1.0f, [&] { ++done; }));
    EXPECT_EQ(done, 2);  // no source: no completion
}

TEST_F(Sounds, OneShotSoundObjectPlaysAndGoes) {
    Sound sound(manager);
    ASSERT_NE(sound.gameObject(), nullptr);
    EXPECT_EQ(sound.gameObject()->name(), "empty");
    EXPECT_EQ(sound.gameObject()->transform()->parent(), manager->transform());
    // Has the object destroyed once the clip is over, which is why gameObject() is null at the
    // end.
    sound.destroyAfterPlay(true);
    manager->StartTask(sound.playAudioClip(AudioClipHelper::GetAudioClip("BtnClip01"),
                                           AudioRolloffMode::Linear, 0.7f, {30, 40, 0}));
    // Starting the task already takes the sound into use and names its object after the clip path,
    // before a frame has run.
    EXPECT_FALSE(sound.available());
    EXPECT_EQ(sound.gameObject()->name(), "Sound/Btn");
    EXPECT_TRUE(sound.audioSource()->isPlaying());
    Frame(16);  // 0.5 s + 0.1 s is 18 frames
    // After 16 frames, about 0.53 s, the clip itself is over, but the extra 0.1 s still keeps the
    // sound in use.
    EXPECT_FALSE(sound.available());
    Frame(3);
    EXPECT_TRUE(sound.available());
    EXPECT_EQ(sound.gameObject(), nullptr);
}

TEST_F(Sounds, OnlyTheFirstManagerStaysAndPersists) {
    EXPECT_EQ(So::und(), manager);
    EXPECT_TRUE(manager->gameObject()->persistent());
    engine::SceneObject* second = world->CreateObject("second");
    second->AddComponent<So>();
    // The second manager's object is gone right after AddComponent, without waiting for a frame.
    EXPECT_FALSE(second->alive());
    EXPECT_EQ(So::und(), manager);
}

}  // namespace
