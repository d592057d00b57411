/*
 * Follows the settings file from disk to the cached configuration. Tests point AssetPath at a
 * file, often one written to a temporary directory, then call Config(), which yields a shared
 * record or null. A missing file gives null silently and is looked for again on the next call. An
 * unusable one gives null and a log line that leaves out its values.
 */
#include "game/data/settings/GameConfigManager.h"

#include <fstream>

#include "engine/scene/World.h"
#include "game/data/settings/BaseData.h"
#include "tests/game/data/support/DataTestSupport.h"
#include "tests/support/HostileJson.h"

namespace {

class GameConfigManagerTest : public data_test::PrefsTest {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (dir_.path() / name).string();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the caller reads it.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    const std::string defaultPath_ = GameConfigManager::AssetPath();
    data_test::TempDir dir_;
};

TEST_F(GameConfigManagerTest, LoadsTheShippedAssetOnceAndPersists) {
    auto config = GameConfigManager::Config();
    ASSERT_TRUE(config);
    EXPECT_EQ(GameConfigManager::Config(), config) << "cached";
    EXPECT_EQ(config->platformConfigs.size(), 5u);
    // Loading also hands values on to static members of PlatformConfig and BaseData, so these
    // getters must agree with the record just loaded.
    EXPECT_EQ(PlatformConfig::productionEnvironmentURL(), config->productionEnvironmentURL);
    EXPECT_EQ(BaseData::iap_secret(), config->iap_secret);
    ASSERT_TRUE(GameConfigManager::Exist());
    EXPECT_TRUE(GameConfigManager::inst()->gameObject()->persistent());
}

TEST_F(GameConfigManagerTest, MissingAssetIsRetriedQuietly) {
    const std::string path = (dir_.path() / "GameConfig.json").string();
    GameConfigManager::AssetPath(path);
    data_test::LogLines log;
    EXPECT_FALSE(GameConfigManager::Config());
    EXPECT_FALSE(GameConfigManager::Config());
    EXPECT_FALSE(GameConfigManager::IsChinaRegion());
    EXPECT_TRUE(log.lines.empty());

    // The record at index 3 is the one for China: it has no "platform" field and takes the
    // platform of its position.
    Write("GameConfig.json",
          R"({"currentPlatform":"China","platformConfigs":[{},{},{},{"serverRegion":"China_Region"},{}]})");
    auto config = GameConfigManager::Config();
    ASSERT_TRUE(config);
    EXPECT_EQ(config->CurrentConfig().platform, Platform::China);
    EXPECT_TRUE(GameConfigManager::IsChinaRegion());
}

TEST_F(GameConfigManagerTest, AssetThatIsNotSettingsIsRefusedWithoutShowingItsKeys) {
    int n = 0;
    // The first text parses but has a string where encrypt needs a boolean; the second is cut off
    // and fails in the parser. Both routes must keep the key out of the log.
    for (const char* text :
         {R"({"privateKey":"topsecret-1", "encrypt": "topsecret-2"})", "{\"privateKey\":\"topsecret-3\""}) {
        GameConfigManager::AssetPath(Write("bad" + std::to_string(++n) + ".json", text));
        data_test::LogLines log;
        EXPECT_FALSE(GameConfigManager::Config()) << text;
        EXPECT_TRUE(log.Contains("cannot be used")) << text;
        EXPECT_FALSE(log.Contains("topsecret")) << text;
    }
}

TEST_F(GameConfigManagerTest, HostileJsonIsRefusedNotThrown) {
    int n = 0;
    for (const std::string& text : test_support::HostileJsonTexts()) {
        GameConfigManager::AssetPath(Write("hostile" + std::to_string(++n) + ".json", text));
        data_test::LogLines log;
        // Declared outside the macro, which wraps its statement in a block of its own, so the
        // result can be checked afterwards.
        std::shared_ptr<const GameConfig> config;
        ASSERT_NO_THROW(config = GameConfigManager::Config()) << text.substr(0, 40);
        EXPECT_FALSE(config) << text.substr(0, 40);
        EXPECT_TRUE(log.Contains("cannot be used")) << text.substr(0, 40);
    }
}

}  // namespace
