/*
 * Builds tiny WAV and Ogg files in a temporary resource root and checks what AudioClipLoader makes
 * of them: length, rate, channels, lookup order and refusal of what cannot play. The byte builders
 * write headers and filler, so the expected lengths follow from header fields and page positions,
 * not from real sound. Clips opens a headless device before each test and closes it afterwards. A
 * refused path gives null and a warning, and the last test hands such a null to an AudioSource.
 */
#include <algorithm>

#include "tests/engine/audio/AudioTestSupport.h"

using namespace engine;
using namespace audio_test;

namespace {

class Clips : public ::testing::Test {
protected:
    void SetUp() override {
        // The root is a subfolder so that a test can put a real file beside it, outside the root
        // but reachable through "..".
        std::filesystem::create_directories(root.path() / "res");
        AudioClipLoader::SetResourceRoot((root.path() / "res").string());
        AudioDevice::Open({.headless = true});
    }
    void TearDown() override { AudioDevice::Close(); }
    void Put(const std::string& name, const std::vector<uint8_t>& bytes) {
        WriteFile(root.path() / "res" / name, bytes);
    }
    TempDir root;
};

std::vector<uint8_t> VorbisHeader(uint32_t rate) {
    std::vector<uint8_t> p{1};
    PutText(p, "vorbis");
    Put32(p, 0);  // version
    p.push_back(2);
    Put32(p, rate);
    p.resize(30, 0);
    return p;
}

std::vector<uint8_t> OpusHeader(uint16_t preSkip) {
    std::vector<uint8_t> p;
    PutText(p, "OpusHead");
    p.push_back(1);
    p.push_back(2);
    Put16(p, preSkip);
    Put32(p, 44100);  // the input rate, which does not count
    p.resize(19, 0);
    return p;
}

// First stream of 44.1 kHz Vorbis ending at 1.5 s, with a page that ends no packet (granule -1)
// after it and a second stream's later page that must not count.
std::vector<uint8_t> VorbisFile() {
    std::vector<uint8_t> f;
    OggPage(f, 2, 0, 7, 0, VorbisHeader(44100));
    OggPage(f, 0, 44100, 7, 1, std::vector<uint8_t>(300, 9));
    // 66150 / 44100 = 1.5 s is the length expected; taking the second stream's last page instead
    // would give 80000 / 8000 = 10 s.
    OggPage(f, 4, 66150, 7, 2, std::vector<uint8_t>(40, 9));
    OggPage(f, 0, -1, 7, 3, std::vector<uint8_t>(255, 9));
    OggPage(f, 2, 0, 8, 0, VorbisHeader(8000));
    OggPage(f, 4, 80000, 8, 1, std::vector<uint8_t>(10, 9));
    return f;
}

std::vector<uint8_t> OpusFile() {
    std::vector<uint8_t> f;
    OggPage(f, 2, 0, 3, 0, OpusHeader(312));
    // Opus positions count at 48 kHz and include the pre-skip: (96312 - 312) / 48000 = 2 s.
    OggPage(f, 4, 96312, 3, 1, std::vector<uint8_t>(20, 9));
    return f;
}

struct InfoCase {
    const char* file;
    std::vector<uint8_t> bytes;
    const char* path;
    float length;
    int frequency, channels;
};

TEST_F(Clips, LengthAndFormatComeFromTheFileItself) {
    const InfoCase cases[] = {
        {"Sound/mono16.wav", Wav(8000, 1, 16, 4000), "Sound/mono16", 0.5f, 8000, 1},
        {"Sound/stereo16.wav", Wav(44100, 2, 16, 22050), "Sound/stereo16", 0.5f, 44100, 2},
        {"Sound/mono8.wav", Wav(22050, 1, 8, 33075), "Sound/mono8", 1.5f, 22050, 1},
        {"Sound/long.wav", Wav(48000, 2, 16, 144000), "Sound/long", 3.0f, 48000, 2},
        {"Music/theme.ogg", VorbisFile(), "Music/theme", 1.5f, 44100, 2},
        {"Music/voice.ogg", OpusFile(), "Music/voice", 2.0f, 48000, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Put(c.file, c.bytes);
        auto clip = AudioClipLoader::Load(c.path);
        ASSERT_NE(clip, nullptr);
        EXPECT_NEAR(clip->length(), c.length, 1e-6);
        EXPECT_EQ(clip->frequency(), c.frequency);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->path(), c.path);
        EXPECT_EQ(clip->file(), (root.path() / "res" / c.file).string());
    }
}

TEST_F(Clips, WavIsFoundBeforeOgg) {
    Put("Sound/both.wav", Wav(8000, 1, 16, 800));
    // The Ogg lasts 2 s and the WAV 800 / 8000 = 0.1 s, so the length tells which file was opened.
    Put("Sound/both.ogg", OpusFile());
    EXPECT_NEAR(AudioClipLoader::Load("Sound/both")->length(), 0.1f, 1e-6);
}

// The warning is once per path and World.
TEST_F(Clips, EachUnplayablePathWarnsOnceAndGivesNothing) {
    World world;
    Put("Sound/garbage.wav", std::vector<uint8_t>(64, 0x5a));
    Put("Sound/empty.wav", Wav(8000, 1, 16, 0));
    Put("Sound/no-stream.ogg", std::vector<uint8_t>{'O', 'g', 'g', 'S'});
    // A playable clip, so the null for "../outside" must come from where it lies and not from its
    // contents.
    WriteFile(root.path() / "outside.wav", Wav(8000, 1, 16, 800));
    LogCapture warnings(LogKind::Warning);
    const char* paths[] = {"Sound/not-there", "Sound/garbage", "Sound/empty",
                           "Sound/no-stream", "../outside",    "",
                           "/etc/passwd"};
    // Three rounds over seven paths make 21 failing loads but must leave seven warnings, in the
    // order of the first round.
    for (int round = 0; round < 3; ++round)
        for (const char* p : paths) EXPECT_EQ(AudioClipLoader::Load(p), nullptr) << p;
    ASSERT_EQ(warnings.lines.size(), std::size(paths));
    for (size_t i = 0; i < std::size(paths); ++i)
        EXPECT_NE(warnings.lines[i].find(paths[i]), std::string::npos) << warnings.lines[i];
}

TEST_F(Clips, AMissingClipPlaysNothingOnASource) {
    World world;
    LogCapture warnings(LogKind::Warning);
    auto* source = world.CreateObject("speaker")->AddComponent<AudioSource>();
    source->clip(AudioClipLoader::Load("Sound/missing-for-source"));
    source->Play();
    // The second load of the same path stays quiet and neither play call warns about the null
    // clip, hence the single warning below.
    source->PlayOneShot(AudioClipLoader::Load("Sound/missing-for-source"));
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(AudioDevice::Current().PlayingCount(), 0);
    EXPECT_EQ(warnings.lines.size(), 1u);
}

}  // namespace
