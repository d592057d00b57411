#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/scene/World.h"
#include "engine/storage/PreferenceStore.h"
#include "tests/support/TestSupport.h"

namespace data_test {

using test_support::TempDir;

// Every entry logged while it lives, console muted.
class LogLines {
public:
    LogLines() {
        engine::Log::SetConsole(false);
        id_ = engine::Log::AddListener(
            [this](const std::string& m, const std::string&, engine::LogKind) { lines.push_back(m); });
    }
    ~LogLines() {
        engine::Log::RemoveListener(id_);
        engine::Log::SetConsole(true);
    }
    bool Contains(const std::string& text) const {
        for (auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    int id_;
};

// An empty preference store in a temp folder, a fresh World (no cached identifiers), no platform
// overrides.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::Prefs::Open(PrefsPath()));
        world_ = std::make_unique<engine::World>();
        engine::Platform::Reset();
    }
    void TearDown() override {
        world_.reset();
        engine::Prefs::Close();
        engine::Platform::Reset();
    }
    std::string PrefsPath() const { return (dir_.path() / "prefs.db").string(); }
    // A new World over the same store: nothing cached, unsaved changes kept.
    void NewWorld() {
        world_.reset();
        world_ = std::make_unique<engine::World>();
    }
    // What a later run sees: only what was saved, nothing cached.
    void Restart() {
        engine::Prefs::Close();
        world_.reset();
        ASSERT_TRUE(engine::Prefs::Open(PrefsPath()));
        world_ = std::make_unique<engine::World>();
    }

    std::unique_ptr<engine::World> world_;  // the run: identifiers are cached for its life

private:
    TempDir dir_;
};

}  // namespace data_test
