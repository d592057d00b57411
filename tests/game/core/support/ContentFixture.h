/*
 * Gives each test a fresh engine world over a throwaway content folder and takes both down again
 * afterwards. The content paths, the random seed and the audio device are process-wide, so SetUp
 * sets them before the world exists, and TearDown drops the world before it closes the device and
 * puts the paths back. A derived fixture therefore calls the base SetUp first and the base
 * TearDown last. In between, a test puts files under resources/ with the Write helpers and moves
 * time on with Frame().
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/AudioClipLoader.h"
#include "engine/audio/AudioDevice.h"
#include "engine/base/Random.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "tests/game/core/support/LogCapture.h"

// A world on the headless clock over a content folder of the test's own, with the null audio
// device. Frame() advances 1/30 s of real time, as the headless driver does.
class ContentFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // Two random draws in the name keep test processes that run at the same time out of each
        // other's folders.
        root = std::filesystem::temp_directory_path() /
               ("sk_core_" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(root / "resources");
        engine::Resources::SetContentDir(root.string());
        engine::AudioClipLoader::SetResourceRoot((root / "resources").string());
        engine::Random::InitState(7);
        engine::AudioDevice::Open({.headless = true});
        world = std::make_unique<engine::World>();  // fresh game state: clocks, tables, pools, hooks
        engine::AudioDevice::AttachTo(*world);
    }

    void TearDown() override {
        // The world is attached to the audio device, so it has to go before the device is closed.
        world.reset();
        engine::AudioDevice::Close();
        engine::Resources::SetContentDir("content");
        engine::AudioClipLoader::SetResourceRoot("content/resources");
        // With an error code, remove_all reports a failure instead of throwing, so a folder that
        // cannot be removed does not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) world->Frame(1.0 / 30.0);
    }

    // A file under resources/ ("Prefab/Probe.json").
    void WriteResource(const std::string& relative, const std::string& text) {
        auto file = root / "resources" / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    // A template with one root object carrying the given component types.
    void WriteTemplate(const std::string& path, const std::string& name,
                       const std::vector<std::string>& types) {
        std::string components;
        // A comma goes before each type but the first. Names are inserted unescaped, so they must
        // hold no quotes or backslashes.
        for (const auto& t : types)
            components += (components.empty() ? "" : ",") + std::string("{\"type\":\"") + t + "\"}";
        WriteResource(path + ".json", "{\"name\":\"" + name + "\",\"components\":[" + components + "]}");
    }

    // A silent 8 kHz 8-bit mono WAV of the given length.
    void WriteWav(const std::string& path, double seconds) {
        const uint32_t rate = 8000;
        // The fraction of a sample is cut off: 0.5 s gives 4000 samples, of one byte each.
        const auto samples = static_cast<uint32_t>(seconds * rate);
        std::vector<uint8_t> f;
        auto text = [&](const char* s) { f.insert(f.end(), s, s + 4); };
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) f.push_back(static_cast<uint8_t>(v >> (8 * i)));
        };
        auto u16 = [&](uint16_t v) {
            f.push_back(static_cast<uint8_t>(v));
            f.push_back(static_cast<uint8_t>(v >> 8));
        };
        text("RIFF");
        // The RIFF size leaves out its own eight-byte head: 4000 samples give 4036 in a file of
        // 4044 bytes.
        u32(36 + samples);
        text("WAVE");
        text("fmt ");
        u32(16);
        u16(1);
        u16(1);
        u32(rate);
        // The byte rate equals the sample rate because one mono 8-bit sample is one byte.
        u32(rate);
        u16(1);
        u16(8);
        text("data");
        u32(samples);
        // 8-bit WAV samples are unsigned, so silence is the midpoint 128, not 0.
        f.insert(f.end(), samples, 128);
        auto file = root / "resources" / (path + ".wav");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
    }

    std::filesystem::path root;
    std::unique_ptr<engine::World> world;
    LogCapture log;
};
