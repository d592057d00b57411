/*
 * Shares the tools of the audio tests: writers that build small WAV and Ogg files byte by byte, a
 * capture for log entries, and a fixture with a world, a headless device and two ready clips. The
 * Put helpers append to a byte vector, Wav and OggPage compose files and pages from them, and
 * WriteFile stores the result. AudioWorld does this in SetUp and leaves a silent source for the
 * test to drive with Frames.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/AudioClipLoader.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "tests/support/TestSupport.h"

namespace audio_test {

using test_support::TempDir;

inline constexpr double kFrame = 1.0 / 30.0;

inline void WriteFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Appends the low 16 bits, low byte first as WAV and Ogg store them: 0x1234 becomes 34 12.
inline void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xffff);
    Put16(b, v >> 16);
}
inline void PutText(std::vector<uint8_t>& b, const char* s) {
    while (*s) b.push_back(uint8_t(*s++));
}

// Integer PCM WAV of silence with the given shape.
inline std::vector<uint8_t> Wav(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t frames) {
    const uint32_t block = channels * (bits / 8u);
    const uint32_t data = frames * block;
    std::vector<uint8_t> b;
    PutText(b, "RIFF");
    // The RIFF size leaves out its own 8 bytes of tag and size: the header is 44 bytes, so 36 +
    // data.
    Put32(b, 36 + data);
    PutText(b, "WAVEfmt ");
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, channels);
    Put32(b, rate);
    Put32(b, rate * block);
    Put16(b, block);
    Put16(b, bits);
    PutText(b, "data");
    Put32(b, data);
    // 8-bit samples are unsigned with silence at 0x80; 16-bit ones are signed with silence at 0.
    b.resize(b.size() + data, bits == 8 ? 0x80 : 0);
    return b;
}

// One Ogg page holding one packet (CRC left zero: only the timing is read from it).
inline void OggPage(std::vector<uint8_t>& b, uint8_t type, int64_t granule, uint32_t serial, uint32_t seq,
                    const std::vector<uint8_t>& packet) {
    PutText(b, "OggS");
    b.push_back(0);
    b.push_back(type);
    Put32(b, uint32_t(uint64_t(granule)));
    Put32(b, uint32_t(uint64_t(granule) >> 32));
    Put32(b, serial);
    Put32(b, seq);
    Put32(b, 0);
    std::vector<uint8_t> lacing;
    size_t left = packet.size();
    // A length under 255 closes the packet, so 300 bytes give 255, 45 and 255 bytes give 255, 0.
    // The count must fit one byte, which limits a packet to 65024 bytes.
    do {
        size_t n = left < 255 ? left : 255;
        lacing.push_back(uint8_t(n));
        left -= n;
        if (n < 255) break;
    } while (true);
    b.push_back(uint8_t(lacing.size()));
    b.insert(b.end(), lacing.begin(), lacing.end());
    b.insert(b.end(), packet.begin(), packet.end());
}

// Entries of one kind logged while it lives.
class LogCapture {
public:
    explicit LogCapture(engine::LogKind kind) {
        // The listener holds a pointer to this object, so the capture must stay where it is until
        // the destructor removes the listener.
        id_ = engine::Log::AddListener(
            [this, kind](const std::string& m, const std::string&, engine::LogKind k) {
                if (k == kind) lines.push_back(m);
            });
    }
    ~LogCapture() { engine::Log::RemoveListener(id_); }
    std::vector<std::string> lines;

private:
    int id_;
};

// A world driven frame by frame on the headless clock, the null device attached to it, and a
// resource root holding clips of known lengths: "Sound/half" (0.5 s) and "Sound/one" (1 s).
class AudioWorld : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::AudioClipLoader::SetResourceRoot(root.path().string());
        WriteFile(root.path() / "Sound/half.wav", Wav(8000, 1, 16, 4000));
        WriteFile(root.path() / "Sound/one.wav", Wav(8000, 1, 16, 8000));
        // Opened before it is attached to the world. The source comes last, with play-on-awake
        // off, so that nothing sounds before the test asks.
        engine::AudioDevice::Open({.headless = true});
        engine::AudioDevice::AttachTo(world);
        half = engine::AudioClipLoader::Load("Sound/half");
        one = engine::AudioClipLoader::Load("Sound/one");
        ASSERT_TRUE(half && one);
        object = world.CreateObject("speaker");
        source = object->AddComponent<engine::AudioSource>();
        source->playOnAwake(false);
    }
    // Runs before the members are destroyed, so the device closes while the world still exists.
    void TearDown() override { engine::AudioDevice::Close(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kFrame);
    }

    TempDir root;
    engine::World world;
    std::shared_ptr<const engine::AudioClip> half, one;
    engine::SceneObject* object = nullptr;
    engine::AudioSource* source = nullptr;
};

}  // namespace audio_test
