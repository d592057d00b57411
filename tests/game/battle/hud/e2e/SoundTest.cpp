#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The mixer's output format (engine/audio: 44.1 kHz, 16-bit, stereo).
constexpr int kRate = 44100;

std::string Quote(const std::string& s) {
    return "'" + s + "'";
}

// The left channel of interleaved 16-bit stereo, as -1..1.
std::vector<float> LeftChannel(const std::vector<int16_t>& stereo) {
    std::vector<float> out;
    out.reserve(stereo.size() / 2);
    for (size_t i = 0; i < stereo.size(); i += 2) out.push_back(stereo[i] / 32768.0f);
    return out;
}

std::vector<int16_t> ReadRaw(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// A shipped clip as the mixer plays it: converted by SDL to the output format.
std::vector<float> Clip(const std::string& resource) {
    const std::string path = SK_SOURCE_DIR "/content/resources/" + resource + ".wav";
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &buffer, &length)) return {};
    SDL_AudioCVT cvt;
    SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 2, kRate);
    std::vector<Uint8> work(static_cast<size_t>(length) * (cvt.len_mult > 0 ? cvt.len_mult : 1));
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.len = static_cast<int>(length);
    cvt.buf = work.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return {};
    const int bytes = cvt.needed ? cvt.len_cvt : cvt.len;
    std::vector<int16_t> stereo(static_cast<size_t>(bytes) / 2);
    std::memcpy(stereo.data(), work.data(), stereo.size() * 2);
    return LeftChannel(stereo);
}

// The best normalised correlation of the clip with any stretch of the mix: 1 where it plays alone
// at any volume, well below where only other sounds play.
struct Match {
    double score = 0;
    double at = 0;  // seconds into the mix
};
Match BestMatch(const std::vector<float>& mix, const std::vector<float>& clip) {
    if (clip.empty() || mix.size() < clip.size()) return {};
    double clipEnergy = 0;
    for (float v : clip) clipEnergy += double(v) * v;
    std::vector<double> energy(mix.size() + 1, 0);  // running sum of squares
    for (size_t i = 0; i < mix.size(); ++i) energy[i + 1] = energy[i] + double(mix[i]) * mix[i];
    Match best;
    for (size_t at = 0; at + clip.size() <= mix.size(); ++at) {
        const double e = energy[at + clip.size()] - energy[at];
        if (e < 1e-6 * clipEnergy) continue;  // silence
        double dot = 0;
        for (size_t i = 0; i < clip.size(); ++i) dot += double(mix[at + i]) * clip[i];
        const double score = dot / std::sqrt(e * clipEnergy);
        if (score > best.score) best = {score, static_cast<double>(at) / kRate};
    }
    return best;
}

// The battle of sound.lua in the real window on a virtual X server, its mix written by SDL's
// file-writing audio driver (the headless driver plays nothing).
TEST(BattleSound, TheMixOfABattleHoldsItsBornAndFireSounds) {
    ASSERT_EQ(std::system("command -v xvfb-run >/dev/null 2>&1"), 0)
        << "xvfb-run is missing (scripts/deps.sh installs xvfb)";
    ASSERT_EQ(SDL_Init(0), 0);
    test_support::TempDir dir;
    const fs::path mixFile = dir / "mix.raw";
    // Started away from the source tree: the sounds come from the content the run found.
    const std::string cmd =
        "cd " + Quote(dir.path().string()) +
        " && xvfb-run -a -s '-screen 0 1280x720x24' env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk "
        "SDL_DISKAUDIOFILE=" +
        Quote(mixFile.string()) + " ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " + Quote(SK_SKIRMISH) +
        " --seed 11 --script " + Quote(SK_SOURCE_DIR "/tests/game/battle/hud/e2e/sound.lua") +
        " --user-dir " + Quote((dir / "user").string()) + " >" + Quote((dir / "out.txt").string()) + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

    const std::vector<float> mix = LeftChannel(ReadRaw(mixFile));
    ASSERT_GT(mix.size(), size_t{kRate * 5}) << "about 7 s recorded";
    double sum = 0;
    float peak = 0;
    for (float v : mix) {
        sum += double(v) * v;
        peak = std::max(peak, std::fabs(v));
    }
    EXPECT_GT(peak, 0.05f) << "the mix is silent";
    EXPECT_GT(std::sqrt(sum / mix.size()), 1e-3) << "hardly a sound";

    const struct {
        const char* what;
        const char* clip;
    } sounds[] = {
        {"the J1's born sound", "Sound/2_Build/J1"},
        {"the J1's fire", "Sound/4_Fire/J1"},
        {"the main tower's fire", "Sound/4_Fire/C0"},
    };
    for (const auto& s : sounds) {
        const std::vector<float> clip = Clip(s.clip);
        ASSERT_FALSE(clip.empty()) << s.clip;
        const Match m = BestMatch(mix, clip);
        EXPECT_GT(m.score, 0.95) << s.what << " (" << s.clip << "), best at " << m.at << " s";
        std::printf("%s: %.3f at %.2f s\n", s.clip, m.score, m.at);
    }
    // A sound the battle never plays matches nowhere.
    EXPECT_LT(BestMatch(mix, Clip("Sound/2_Build/T6")).score, 0.8) << "a tank's born sound";
    SDL_Quit();
}

}  // namespace
