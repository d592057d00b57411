/*
 * Gives the text tests a fixture whose content folder and preference database lie in a temporary
 * directory, with a world made anew for each test. Setup points the process-wide content path,
 * preferences and platform state at that run, and teardown undoes this. A test writes its language
 * files first and then makes a manager, so the manager finds them when it loads.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/platform/Platform.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/storage/PreferenceStore.h"
#include "game/data/texts/LanguageManager.h"
#include "tests/support/TestSupport.h"

// A fresh run over a content folder and preference store of the test's own.
class TextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_.path() / "content" / "resources" / "Languages");
        engine::Resources::SetContentDir((dir_.path() / "content").string());
        ASSERT_TRUE(engine::Prefs::Open((dir_.path() / "prefs.db").string()));
        engine::Platform::Reset();
        world_ = std::make_unique<engine::World>();
    }
    void TearDown() override {
        world_.reset();
        engine::Prefs::Close();
        engine::Platform::Reset();
        // The content path is static and outlives the fixture, so it goes back to the default.
        engine::Resources::SetContentDir("content");
    }
    void WriteLanguage(const std::string& name, const std::string& json) {
        std::ofstream(dir_.path() / "content" / "resources" / "Languages" / (name + ".json")) << json;
    }
    // A manager as the scene makes it: fields set before its creation step.
    LanguageManager* MakeManager(bool autoDetect = true,
                                 SupportedLanguage defaultLanguage = SupportedLanguage::English,
                                 bool fixedLanguage = false) {
        // The scope stays open until the return, so the three fields below are set while it still
        // holds back the creation step.
        engine::World::CreationScope scope;
        auto* m = world_->CreateObject("Language")->AddComponent<LanguageManager>();
        m->autoDetect = autoDetect;
        m->defaultLanguage = defaultLanguage;
        m->fixedLanguage = fixedLanguage;
        return m;
    }

    test_support::TempDir dir_;
    std::unique_ptr<engine::World> world_;
    test_support::LogEntries log_;
};
