#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/storage/PreferenceStore.h"
#include "game/data/Identifys.h"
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

// An empty preference store in a temp folder, no cached identifiers, no platform overrides.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::Prefs::Open(PrefsPath()));
        Identifys::ForgetCached();
        engine::Platform::Reset();
    }
    void TearDown() override {
        engine::Prefs::Close();
        Identifys::ForgetCached();
        engine::Platform::Reset();
    }
    std::string PrefsPath() const { return (dir_.path() / "prefs.db").string(); }
    // What a later run sees: only what was saved, nothing cached.
    void Restart() {
        engine::Prefs::Close();
        ASSERT_TRUE(engine::Prefs::Open(PrefsPath()));
        Identifys::ForgetCached();
    }

private:
    TempDir dir_;
};

}  // namespace data_test
