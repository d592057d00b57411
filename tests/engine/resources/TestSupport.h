#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "tests/support/TestSupport.h"

namespace restest {

using test_support::ErrorLog;

std::vector<std::string>& Journal();

inline std::string Fixture(const std::string& name) {
    return std::string(SK_SOURCE_DIR) + "/tests/engine/resources/fixtures/" + name;
}

// A content folder of its own per test, removed afterwards.
class TempContent {
public:
    TempContent() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "sk-resources-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = tmpl;
    }
    ~TempContent() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::string& dir() const { return dir_; }
    // Writes <dir>/<relative>, making folders on the way; returns the full path.
    std::string Write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::path p = std::filesystem::path(dir_) / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }

private:
    std::string dir_;
};

// A world and a content folder for one test; the global content folder is put back afterwards.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsole(false);
        saved_ = engine::Resources::ContentDir();
        engine::Resources::SetContentDir(content.dir());
        Journal().clear();
    }
    void TearDown() override {
        engine::Resources::SetContentDir(saved_);
        engine::Log::SetConsole(true);
    }
    void Frame() { world.Frame(1.0 / 30.0); }

    TempContent content;
    engine::World world;

private:
    std::string saved_;
};

}  // namespace restest
