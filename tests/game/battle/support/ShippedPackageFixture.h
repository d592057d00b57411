/*
 * Points the process-wide settings, layers, resources and preferences at the shipped files for a
 * test, then closes the preferences and resets the content folder when it ends.
 */
#pragma once
#include <string>

#include "engine/base/Random.h"
#include "engine/physics/Physics2D.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/layers/PhysicsLayerTable.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/data/store/DataPackLoader.h"
#include "tests/game/data/tables/support/TablesTestSupport.h"

namespace battle_test {

// The shipped content (settings, layers, templates, scenes, which the World can load by name) with
// the data package the build made (SK_DATAPACK_DIR), and a seeded generator.
class ShippedPackageFixture : public tables_test::TablesTest {
protected:
    // A derived fixture calls this itself, and since ASSERT_TRUE returns only from this function,
    // a failed step skips the seeding but does not stop the caller.
    void SetUpShipped(unsigned seed) {
        TablesTest::SetUp();
        const std::string content = std::string(SK_SOURCE_DIR) + "/content";
        GameConfigManager::AssetPath(content + "/settings/GameConfig.json");
        PhysicsLayerTable layers = PhysicsLayerTable::Load(content + "/" + PhysicsLayerTable::kSettingsPath);
        // The settings are read here, before the std::move below gives the table away.
        engine::Physics2D::Configure(layers.settings());
        PhysicsLayerTable::Install(std::move(layers));
        engine::Resources::Install(*world_, content);
        ASSERT_TRUE(engine::Prefs::Open((dir_ / "prefs.db").string()));
        ASSERT_TRUE(DataPackLoader::LoadBuiltPackage(std::string(SK_DATAPACK_DIR) + "/ConfigFile.zip"));
        engine::Random::InitState(seed);
    }
    void TearDown() override {
        TablesTest::TearDown();
        engine::Prefs::Close();
        engine::Resources::SetContentDir("content");
    }
    void Frames(int n) {
        // Steps of 1/30 s, so 30 frames make one second.
        for (int i = 0; i < n; ++i) world_->Frame(1.0 / 30.0);
    }
};

}  // namespace battle_test
