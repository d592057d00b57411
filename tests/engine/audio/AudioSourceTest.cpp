/*
 * Drives an AudioSource through the AudioWorld fixture on the null device and checks both sides:
 * what the source reports and how many sounds the device still counts as playing. Time moves
 * through Frames in steps of 1/30 s, so a clip's end falls on a known frame: 15 for the 0.5 s clip
 * and 30 for the 1 s one. The clip started by Play has one voice, replaced on restart, while each
 * PlayOneShot adds its own. Parameterised fixtures cover timing, volume and the ways of stopping.
 */
#include <cmath>
#include <limits>

#include "engine/base/Json.h"
#include "tests/engine/audio/AudioTestSupport.h"

using namespace engine;
using audio_test::AudioWorld;

namespace {

// One run of NullDeviceTiming: the state expected after the given number of frames. The time is
// the position within the current round, and 0 once the sound has ended.
struct TimingCase {
    const char* clip;
    bool loop;
    bool paused;  // game time almost stopped: sound still runs on real time
    int frames;
    bool playing;
    float time;
};

// AudioWorld already derives from testing::Test, so only WithParamInterface is added;
// TestWithParam would bring in a second Test base.
class NullDeviceTiming : public AudioWorld, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(NullDeviceTiming, EndsWhenRealTimeReachesTheClipLength) {
    const TimingCase& c = GetParam();
    // Compared as std::string because == on two const char pointers would compare addresses.
    source->clip(std::string(c.clip) == "half" ? half : one);
    source->loop(c.loop);
    if (c.paused) Time::timeScale(0.00001f);
    source->Play();
    Frames(c.frames);
    EXPECT_EQ(source->isPlaying(), c.playing);
    EXPECT_NEAR(source->time(), c.time, 1e-4);
    EXPECT_EQ(AudioDevice::Current().PlayingCount(), c.playing ? 1 : 0);
}

// Frame 14 is 0.467 s and still playing, frame 15 is 0.5 s and over. Looping, 21 frames are 0.7 s,
// which is 0.2 s into the second round of the half clip, and 300 frames are exactly ten rounds of
// the other, hence 0.
INSTANTIATE_TEST_SUITE_P(Cases, NullDeviceTiming,
                         ::testing::Values(TimingCase{"half", false, false, 9, true, 0.3f},
                                           TimingCase{"half", false, false, 14, true, 14 / 30.0f},
                                           TimingCase{"half", false, false, 15, false, 0},
                                           TimingCase{"one", false, false, 29, true, 29 / 30.0f},
                                           TimingCase{"one", false, false, 30, false, 0},
                                           TimingCase{"half", false, true, 15, false, 0},
                                           TimingCase{"half", true, false, 21, true, 0.2f},
                                           TimingCase{"one", true, true, 300, true, 0}));

TEST_F(AudioWorld, PlayRestartsFromTheBeginning) {
    source->clip(half);
    source->Play();
    // 0.333 s in: without the restart the sound would end five frames from here.
    Frames(10);
    source->Play();
    EXPECT_FLOAT_EQ(source->time(), 0);
    EXPECT_EQ(AudioDevice::Current().PlayingCount(), 1);  // the earlier start does not go on beside it
    Frames(14);                                           // well past where the first start would have ended
    EXPECT_TRUE(source->isPlaying());
    Frames(1);
    EXPECT_FALSE(source->isPlaying());
    source->Play();  // and after it has ended
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioWorld, LoopTurnedOnAfterPlayKeepsGoingAndTurnedOffFinishesTheRound) {
    source->clip(half);
    source->Play();
    source->loop(true);
    Frames(20);  // 0.667 s: in the second round
    EXPECT_TRUE(source->isPlaying());
    source->loop(false);
    Frames(9);  // 0.967 s
    EXPECT_TRUE(source->isPlaying());
    Frames(1);  // 1.0 s: the second round is over
    EXPECT_FALSE(source->isPlaying());
}

// A volume as set and as it must read back: clamped to 0..1, with NaN taken as 0.
struct VolumeCase {
    float set;
    float applied;
};

class SourceVolume : public AudioWorld, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(SourceVolume, TakesEffectOnThePlayingSoundAtOnce) {
    source->clip(one);
    source->Play();
    source->volume(GetParam().set);
    // No frame runs between the set and this check, so the change must reach the device inside the
    // setter.
    EXPECT_FLOAT_EQ(AudioDevice::Current().Volume(source->voice()), GetParam().applied);
    EXPECT_FLOAT_EQ(source->volume(), GetParam().applied);
}

INSTANTIATE_TEST_SUITE_P(Cases, SourceVolume,
                         ::testing::Values(VolumeCase{0.25f, 0.25f}, VolumeCase{1.5f, 1},
                                           VolumeCase{-0.5f, 0},
                                           VolumeCase{std::numeric_limits<float>::quiet_NaN(), 0}));

TEST_F(AudioWorld, VolumeAndMuteReachOneShotsScaledByTheirVolumeScale) {
    AudioDevice& d = AudioDevice::Current();
    source->clip(one);
    source->volume(0.8f);
    source->Play();
    // A one-shot sounds at source volume times its own scale: 0.8 * 0.5 = 0.4 here, then 0.2 * 0.5
    // = 0.1 after the change.
    source->PlayOneShot(half, 0.5f);
    ASSERT_EQ(source->oneShotVoices().size(), 1u);
    const VoiceId shot = source->oneShotVoices()[0];
    EXPECT_FLOAT_EQ(d.Volume(shot), 0.4f);
    source->volume(0.2f);
    EXPECT_FLOAT_EQ(d.Volume(source->voice()), 0.2f);
    EXPECT_FLOAT_EQ(d.Volume(shot), 0.1f);
    source->mute(true);
    EXPECT_FLOAT_EQ(d.Volume(source->voice()), 0);
    EXPECT_FLOAT_EQ(d.Volume(shot), 0);
    EXPECT_TRUE(source->isPlaying());  // muted sound keeps its timing
    source->mute(false);
    EXPECT_FLOAT_EQ(d.Volume(shot), 0.1f);
}

TEST_F(AudioWorld, OneShotsOverlapAndEndOnTheirOwn) {
    source->clip(one);
    source->Play();
    source->PlayOneShot(half);
    source->PlayOneShot(half, 0.5f);
    source->PlayOneShot(one);
    EXPECT_EQ(source->playingOneShots(), 3);
    EXPECT_EQ(AudioDevice::Current().PlayingCount(), 4);
    source->Play();  // restarting the clip leaves the one-shots alone
    EXPECT_EQ(source->playingOneShots(), 3);
    Frames(15);
    // After 0.5 s both half clips are over and only the one-shot of the 1 s clip is left.
    EXPECT_EQ(source->playingOneShots(), 1);
    Frames(15);
    EXPECT_EQ(source->playingOneShots(), 0);

    // One-shots alone make the source read as playing.
    source->Stop();
    source->PlayOneShot(half);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0);  // time belongs to the clip
    Frames(15);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioWorld, ChannelsGrowForEverySoundInUseAndAreReused) {
    // Replaces the fixture's device, so d is fetched only afterwards. Five sounds on 2 channels
    // end at 8, as doubling gives: 2, 4, 8.
    AudioDevice::Open({.headless = true, .initialChannels = 2});
    AudioDevice& d = AudioDevice::Current();
    for (int i = 0; i < 5; ++i) source->PlayOneShot(one);
    EXPECT_EQ(source->playingOneShots(), 5);
    EXPECT_EQ(d.ChannelCount(), 8);
    Frames(30);
    EXPECT_EQ(d.PlayingCount(), 0);
    for (int i = 0; i < 8; ++i) source->PlayOneShot(half);
    EXPECT_EQ(source->playingOneShots(), 8);
    EXPECT_EQ(d.ChannelCount(), 8);  // finished sounds gave their channels back
}

// Every way a source can stop sounding, with a looping clip and a one-shot playing.
struct StopCase {
    const char* name;
    void (*act)(AudioSource*, SceneObject*);
};

class SourceStops : public AudioWorld, public ::testing::WithParamInterface<StopCase> {};

TEST_P(SourceStops, SilencesTheClipAndItsOneShots) {
    source->clip(one);
    source->loop(true);
    source->Play();
    source->PlayOneShot(one);
    ASSERT_EQ(AudioDevice::Current().PlayingCount(), 2);
    GetParam().act(source, object);
    // Two of the cases destroy the source or its object, so from here on only the device is asked.
    // The frame gives a stop that waits for the end of the frame the chance to happen.
    Frames(1);
    EXPECT_EQ(AudioDevice::Current().PlayingCount(), 0);
}

// The last argument names each case in the test output; GoogleTest needs such names to be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, SourceStops,
    ::testing::Values(StopCase{"Stop", [](AudioSource* s, SceneObject*) { s->Stop(); }},
                      StopCase{"Disable", [](AudioSource* s, SceneObject*) { s->enabled(false); }},
                      StopCase{"Deactivate", [](AudioSource*, SceneObject* o) { o->SetActive(false); }},
                      StopCase{"DestroyObject", [](AudioSource*, SceneObject* o) { World::Destroy(o); }},
                      StopCase{"DestroySource", [](AudioSource* s, SceneObject*) { World::Destroy(s); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioWorld, StopIsImmediateAndAnotherClipStopsTheOldOne) {
    source->clip(one);
    source->Play();
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0);

    source->Play();
    source->PlayOneShot(half);
    // A new clip ends the old clip's voice but leaves the one-shot running.
    source->clip(half);
    EXPECT_FALSE(AudioDevice::Current().IsPlaying(source->voice()));
    EXPECT_EQ(source->playingOneShots(), 1);
}

TEST_F(AudioWorld, PlayOnAwakePlaysWheneverTheSourceIsEnabled) {
    // Created inactive so that the clip can be set before the source is first enabled; otherwise
    // play-on-awake would find no clip.
    SceneObject* o = world.CreateObject("ambient", nullptr, false);
    auto* s = o->AddComponent<AudioSource>();
    s->clip(one);
    EXPECT_FALSE(s->isPlaying());
    o->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    Frames(30);
    EXPECT_FALSE(s->isPlaying());
    s->enabled(false);
    s->enabled(true);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioWorld, PlayOnADisabledSourceWarnsAndPlaysNothing) {
    audio_test::LogCapture warnings(LogKind::Warning);
    source->clip(one);
    source->enabled(false);
    // Each of the two calls logs its own warning, hence the count of 2.
    source->Play();
    source->PlayOneShot(one);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(AudioDevice::Current().PlayingCount(), 0);
    EXPECT_EQ(warnings.lines.size(), 2u);
}

TEST_F(AudioWorld, ASourceWithoutAClipPlaysNothing) {
    source->Play();
    source->PlayOneShot(nullptr);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->voice(), 0u);
    EXPECT_EQ(AudioDevice::Current().PlayingCount(), 0);
}

TEST_F(AudioWorld, TemplateFieldsLoadTheClipByPathAndKeepVolumeInRange) {
    const TypeInfo* type = TypeRegistry::Find("AudioSource");
    ASSERT_NE(type, nullptr);
    const FieldInfo* clip = type->FindField("clip");
    const FieldInfo* volume = type->FindField("volume");
    ASSERT_TRUE(clip && volume && type->FindField("loop") && type->FindField("playOnAwake") &&
                type->FindField("pitch"));
    // The field takes the same path as AudioClipLoader::Load and gives it back on get. Further
    // down, null clears the clip and a number throws.
    clip->set(*source, Json("Sound/half"), nullptr);
    ASSERT_NE(source->clip(), nullptr);
    EXPECT_FLOAT_EQ(source->clip()->length(), 0.5f);
    EXPECT_EQ(clip->get(*source), Json("Sound/half"));
    volume->set(*source, Json(3.0), nullptr);
    EXPECT_FLOAT_EQ(source->volume(), 1);
    source->Play();
    EXPECT_FLOAT_EQ(AudioDevice::Current().Volume(source->voice()), 1);
    clip->set(*source, Json(nullptr), nullptr);
    EXPECT_EQ(source->clip(), nullptr);
    EXPECT_THROW(clip->set(*source, Json(5), nullptr), std::invalid_argument);
}

}  // namespace
