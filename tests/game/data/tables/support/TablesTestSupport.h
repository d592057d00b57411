#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "engine/storage/DataFolder.h"
#include "engine/time/Time.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/data/store/DataPackLoader.h"
#include "tests/game/data/support/StoreTestSupport.h"
#include "tests/support/TestSupport.h"

namespace tables_test {

// Table name -> content; a name without an extension is a JSON table.
using Tables = std::vector<std::pair<std::string, std::string>>;

// A fresh World with an unencrypted data package road: Package() puts tables into the store through
// the store's own package step. The first package of the World reloads every registered manager.
class TablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::DataFolder::SetRoot(dir_ / "data");
        world_ = std::make_unique<engine::World>();
        const auto settings = dir_ / "GameConfig.json";
        std::ofstream(settings) << R"({"assetPrivateKey": "testKey8", "assetEncrypt": false,
                                       "platformConfigs": [{"platform": "Official"}]})";
        GameConfigManager::AssetPath(settings.string());
    }
    void TearDown() override { world_.reset(); }

    void Package(const Tables& tables) {
        std::vector<std::pair<std::string, std::string>> entries;
        for (const auto& [name, content] : tables)
            entries.emplace_back("tables/" + (name.find('.') == std::string::npos ? name + ".json" : name),
                                 content);
        const auto path = dir_ / ("Pack" + std::to_string(++packages_) + ".zip");
        const auto bytes = store_test::MakeZip(entries);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(DataPackLoader::LoadBuiltPackage(path));
    }

    // The errors a reload of Mgr over these tables logs (after the package's own reload).
    template <typename Mgr>
    std::vector<std::string> ReloadErrors(const Tables& tables) {
        Package(tables);
        TakeErrors();
        Mgr::ManualReload();
        return TakeErrors();
    }

    // Errors logged since the last call, then forgotten.
    std::vector<std::string> TakeErrors() {
        std::vector<std::string> errors;
        for (const auto& e : log_.entries)
            if (e.kind == engine::LogKind::Error) errors.push_back(e.message);
        log_.entries.clear();
        return errors;
    }
    int Logged(engine::LogKind kind, const std::string& text) const {
        return log_.CountContaining(kind, text);
    }

    test_support::TempDir dir_;
    std::unique_ptr<engine::World> world_;
    test_support::LogEntries log_;

private:
    int packages_ = 0;
};

}  // namespace tables_test
