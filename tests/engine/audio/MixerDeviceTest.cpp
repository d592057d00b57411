/*
 * Plays short clips on the mixer through SDL's dummy driver, in real time and without an
 * AudioSource or a World. The tests call Update themselves, about every 5 ms, in place of the
 * frame loop. The fixture skips its tests where the dummy output does not open. The last test,
 * outside the fixture, asks for a driver that does not exist in order to reach the null device.
 */
#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/engine/audio/AudioTestSupport.h"

using namespace engine;
using namespace audio_test;

namespace {

using Clock = std::chrono::steady_clock;

// The mixer on SDL's dummy output, which consumes sound in real time without hardware.
class Mixer : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        AudioClipLoader::SetResourceRoot(root.path().string());
        WriteFile(root.path() / "Sound/short.wav", Wav(22050, 1, 16, 4410));  // 0.2 s
        WriteFile(root.path() / "Sound/long.wav", Wav(22050, 2, 16, 44100));  // 2 s
        // Nothing may be open here, so that the long clip is loaded without a mixer and the short
        // one, below, with it.
        AudioDevice::Close();
        loadedBefore = AudioClipLoader::Load("Sound/long");  // decoded only once the mixer plays it
        // SDL picks its driver from the variable set above, so that must come before this call.
        device = &AudioDevice::Open({.initialChannels = 2});
        // A skip in SetUp keeps the test body from running, but TearDown still does.
        if (device->isNull()) GTEST_SKIP() << "no SDL dummy audio output here";
        loadedAfter = AudioClipLoader::Load("Sound/short");
        ASSERT_TRUE(loadedBefore && loadedAfter);
    }
    void TearDown() override {
        AudioDevice::Close();
        ::unsetenv("SDL_AUDIODRIVER");
    }

    // Polls like the frame loop would until the voice stops; the seconds it took.
    double WaitForEnd(VoiceId v, double limit) {
        auto t0 = Clock::now();
        // Gives up at the limit, so callers check IsPlaying afterwards to tell an end from a
        // timeout.
        while (device->IsPlaying(v) && std::chrono::duration<double>(Clock::now() - t0).count() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            device->Update();
        }
        return std::chrono::duration<double>(Clock::now() - t0).count();
    }

    TempDir root;
    AudioDevice* device = nullptr;
    std::shared_ptr<const AudioClip> loadedBefore, loadedAfter;
};

TEST_F(Mixer, VolumeReachesTheChannelAtOnceAndStopIsImmediate) {
    VoiceId v = device->Play(loadedBefore, 0.5f, false);
    ASSERT_NE(v, 0u);
    EXPECT_TRUE(device->IsPlaying(v));
    EXPECT_FLOAT_EQ(device->Volume(v), 0.5f);
    device->SetVolume(v, 0.25f);
    EXPECT_FLOAT_EQ(device->Volume(v), 0.25f);
    device->Stop(v);
    EXPECT_FALSE(device->IsPlaying(v));
    EXPECT_EQ(device->PlayingCount(), 0);
}

TEST_F(Mixer, ASoundEndsAfterItsLength) {
    VoiceId v = device->Play(loadedAfter, 1, false);
    ASSERT_NE(v, 0u);
    double took = WaitForEnd(v, 3);
    EXPECT_FALSE(device->IsPlaying(v));
    // The clip lasts 0.2 s; the loose bounds leave room for output buffering and a busy machine.
    EXPECT_GT(took, 0.15);
    EXPECT_LT(took, 2.0);
}

TEST_F(Mixer, LoopTurnedOnAfterTheStartKeepsTheOutputPlaying) {
    VoiceId v = device->Play(loadedAfter, 1, false);
    device->SetLoop(v, true);
    auto t0 = Clock::now();
    while (Clock::now() - t0 < std::chrono::milliseconds(500)) {  // two and a half rounds
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        device->Update();
    }
    device->SetLoop(v, false);
    EXPECT_TRUE(device->IsPlaying(v));  // the channel itself is still sounding
    // Only the rest of a 0.2 s round should remain; a sound still looping would run to the 3 s
    // limit.
    EXPECT_LT(WaitForEnd(v, 3), 1.0);
    EXPECT_FALSE(device->IsPlaying(v));
}

TEST_F(Mixer, ChannelsAreAddedWhenEveryOneIsBusy) {
    std::vector<VoiceId> voices;
    // The 2 s clip outlasts the checks, so all six voices must hold a channel at once and the 2
    // channels grow to 8.
    for (int i = 0; i < 6; ++i) voices.push_back(device->Play(loadedBefore, 1, false));
    for (VoiceId v : voices) EXPECT_TRUE(device->IsPlaying(v));
    EXPECT_EQ(device->ChannelCount(), 8);
    EXPECT_EQ(device->PlayingCount(), 6);
}

TEST(MixerFallback, NoUsableOutputGivesTheNullDeviceAndOneInfoLine) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture info(LogKind::Info);
    AudioDevice& d = AudioDevice::Open();
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(info.lines.size(), 1u);
    AudioDevice::Close();
    ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
