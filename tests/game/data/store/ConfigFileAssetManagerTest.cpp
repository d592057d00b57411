/*
 * Runs whole data packages through ConfigFileAssetManager and reads the result back through
 * ConfigDataHelper. Step() drives LoadFromCacheOrDownload with a file name, an address on a test
 * server and a SHA-1, and the package ends up unpacked in one store of named entries. The first
 * package that unpacks reloads the registered managers in number order; later ones add or replace
 * entries without a reload. The TestMgr classes write their loads to the shared Loads() list,
 * which shows both order and content. A package that cannot be unpacked leaves the store and a due
 * reload as they were.
 */
#include "game/data/store/ConfigFileAssetManager.h"

#include <gtest/gtest.h>

#include "engine/storage/DataFolder.h"
#include "engine/storage/Digest.h"
#include "game/core/singletons/DataMgrSingleton.h"
#include "game/data/store/ConfigDataHelper.h"
#include "game/data/store/ConfigReloadList.h"
#include "game/data/store/DataPackLoader.h"
#include "game/data/store/FileAssetUtils.h"
#include "tests/game/data/support/StoreTestSupport.h"
#include "tests/game/data/support/ZipFixtures.h"

namespace {

using engine::LogKind;
using store_test::Bytes;
using store_test::MakeZip;
using store_test::ToBytes;
using store_test::ToText;

// What every test manager's load saw, in call order.
std::vector<std::string>& Loads() {
    // One list serves all TestMgr types and lives as long as the program, which is why SetUp
    // clears it.
    static std::vector<std::string> loads;
    return loads;
}

// The number makes each instance a separate class, and so a separate singleton.
template <int N>
class TestMgr : public DataMgrSingleton<TestMgr<N>> {
protected:
    // Writes "2:v1" when manager 2 finds unitInfo with the text v1, and "2:-" when there is no
    // such entry.
    void LoadConfig() override {
        Loads().push_back(std::to_string(N) + ":" +
                          ConfigDataHelper::ReadFileContent("unitInfo").value_or("-"));
    }
};

class ConfigFileAssetManagerTest : public store_test::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        Loads().clear();
    }

    // Serves the package and runs the package step until it has ended.
    bool Step(const std::string& fileName, const Bytes& package) {
        server_.Serve(fileName, package);
        // Hashes the same bytes that are served, so a bad package gets past the checksum and fails
        // at the later stage its test is about.
        return Step(fileName, engine::Digest::Sha1Hex(package));
    }
    // True means that the task ended, not that the package was taken: a refused package ends the
    // step too, so tests look at the store or the log for the outcome. Nothing is served here,
    // which lets a test repeat a step for a package already held.
    bool Step(const std::string& fileName, const std::string& sha1) {
        auto* store = ConfigFileAssetManager::inst();
        auto task = store->StartTask(store->LoadFromCacheOrDownload(fileName, server_.Url(fileName), sha1));
        return RunUntil([&] { return task->finished(); });
    }
    static std::string Read(const std::string& name) {
        return ConfigDataHelper::ReadFileContent(name).value_or("<null>");
    }

    store_test::FileServer server_;
    // Registered out of order: the reload goes by number. Numbers past the game's own managers.
    ConfigReloadList::Entry<TestMgr<3>> third_{303, "TestMgr3"};
    ConfigReloadList::Entry<TestMgr<1>> first_{301, "TestMgr1"};
    ConfigReloadList::Entry<TestMgr<2>> second_{302, "TestMgr2"};
};

TEST_F(ConfigFileAssetManagerTest, FirstPackageReloadsManagersOnceInOrderAndALaterOneReloadsNothing) {
    // A manager used before any package loads empty tables.
    TestMgr<2>::Inst();
    EXPECT_EQ(Loads(), (std::vector<std::string>{"2:-"}));
    EXPECT_EQ(log_.Count(LogKind::Error, "unitInfo not exit"), 1);
    // Drops the early load, so the next list holds the reload alone.
    Loads().clear();

    ASSERT_TRUE(
        Step("ConfigFile.zip", MakeZip({{"tables/unitInfo.json", "v1"}, {"tables/slotData.json", "s1"}})));
    // Managers 1 and 3 appear although nothing in this test had used them before, and manager 2,
    // which had loaded empty tables, now sees v1.
    EXPECT_EQ(Loads(), (std::vector<std::string>{"1:v1", "2:v1", "3:v1"}));
    EXPECT_FALSE(ConfigFileAssetManager::inst()->needReload());

    ASSERT_TRUE(Step("ConfigFile2.zip", MakeZip({{"unitInfo.json", "v2"}, {"iapData.json", "p2"}})));
    // Still the three loads of the first package: no manager is told of v2, even though the store
    // already gives it.
    EXPECT_EQ(Loads().size(), 3u);
    EXPECT_EQ(Read("unitInfo"), "v2");
    EXPECT_EQ(Read("slotData"), "s1");  // entries are never removed
    EXPECT_EQ(Read("iapData"), "p2");
    EXPECT_EQ(ConfigFileAssetManager::inst()->fileName(), "ConfigFile2.zip");
    // The file cache keeps only the package now held.
    EXPECT_EQ(FileAssetUtils::inst()->dictFileAssetRefs().size(), 1u);
}

TEST_F(ConfigFileAssetManagerTest, HeldPackageOrANameThatIsNotPlainDoesNothing) {
    const Bytes package = MakeZip({{"unitInfo.json", "v1"}});
    const std::string sha1 = engine::Digest::Sha1Hex(package);
    ASSERT_TRUE(Step("ConfigFile.zip", package));
    const size_t requests = server_.Count();
    const size_t logged = log_.entries.size();
    // With the cached copy gone, a step that did not stop early would have to ask the server, and
    // the request count below would show it.
    engine::DataFolder::Delete("ConfigFile.zip");

    ASSERT_TRUE(Step("ConfigFile.zip", sha1));
    // Names that are empty, consist of dots or hold a separator end the step with no request, log
    // line or reload.
    for (const char* name :
         {"", ".", "..", "dir/ConfigFile.zip", "/tmp/ConfigFile.zip", "dir\\ConfigFile.zip"})
        ASSERT_TRUE(Step(name, package)) << name;

    EXPECT_EQ(server_.Count(), requests);
    EXPECT_EQ(log_.entries.size(), logged);
    EXPECT_EQ(Loads().size(), 3u);
    EXPECT_EQ(ConfigFileAssetManager::inst()->fileName(), "ConfigFile.zip");
    EXPECT_FALSE(engine::DataFolder::Exists("ConfigFile.zip"));
}

TEST_F(ConfigFileAssetManagerTest, ReadersOfAMissingEntryGetNullAndTheNotExitError) {
    ASSERT_TRUE(Step("ConfigFile.zip", MakeZip({{"unitInfo.json", "v1"}})));
    EXPECT_EQ(ConfigDataHelper::ReadFileContent("aiData"), std::nullopt);
    EXPECT_EQ(ConfigDataHelper::ReadBytes("aiData"), nullptr);
    EXPECT_FALSE(ConfigDataHelper::IsFileExist("aiData"));
    // The two readers log the error once each, and the existence check adds none.
    EXPECT_EQ(log_.Count(LogKind::Error, "aiData not exit"), 2);
    EXPECT_EQ(log_.Count(LogKind::Info, "LoadBytes : aiData"), 1);

    // Names are compared as they are; the bytes reader hands out the stored array itself.
    EXPECT_FALSE(ConfigDataHelper::IsFileExist("unitinfo"));
    EXPECT_TRUE(ConfigDataHelper::IsFileExist("unitInfo"));
    EXPECT_EQ(ConfigDataHelper::ReadBytes("unitInfo"), ConfigDataHelper::ReadBytes("unitInfo"));
    EXPECT_FALSE(ConfigDataHelper::UseLocalFile());
}

TEST_F(ConfigFileAssetManagerTest, ArchiveThatCannotBeReadLeavesTheStoreAndTheReloadDue) {
    const Bytes broken = store_test::Damage(
        MakeZip({{"unitInfo.json", "broken"}, {"aiData.json", "AAAAAAAAAAAAAAAA"}}), "AAAAAAAAAAAAAAAA");
    ASSERT_TRUE(Step("ConfigFile.zip", broken));
    EXPECT_EQ(log_.CountContaining(LogKind::Exception, "data package ConfigFile.zip cannot be read"), 1);
    // unitInfo comes first and is intact, so storing entries while unpacking would leave it
    // behind; the store must stay empty.
    EXPECT_TRUE(ConfigFileAssetManager::inst()->ConfigFileData().empty());
    EXPECT_TRUE(Loads().empty());
    // The reload is still owed, and the first package that does unpack sets it off, as the last
    // check shows.
    EXPECT_TRUE(ConfigFileAssetManager::inst()->needReload());

    // Not taken for the package held: the same one is tried again.
    ASSERT_TRUE(Step("ConfigFile.zip", broken));
    // The count runs over the whole test: one from each try.
    EXPECT_EQ(log_.CountContaining(LogKind::Exception, "data package ConfigFile.zip cannot be read"), 2);

    ASSERT_TRUE(Step("ConfigFile2.zip", MakeZip({{"unitInfo.json", "v2"}})));
    EXPECT_EQ(Loads(), (std::vector<std::string>{"1:v2", "2:v2", "3:v2"}));
}

TEST_F(ConfigFileAssetManagerTest, DownloadedPackageThatInflatesPastTheCapChangesNothing) {
    ASSERT_TRUE(Step("ConfigFile.zip", MakeZip({{"unitInfo.json", "v1"}})));
    // 2.6 MB on the wire, 2.5 GiB inflated.
    const Bytes bomb =
        zip_fixture::Archive({zip_fixture::Zeros(std::uint64_t{2560} << 20)}, {{"unitInfo.json", 0}});
    ASSERT_TRUE(Step("Bomb.zip", bomb));
    EXPECT_EQ(log_.CountContaining(LogKind::Exception,
                                   "data package Bomb.zip cannot be read: the data package "
                                   "entry unitInfo.json inflates to more than 64 MiB"),
              1);
    EXPECT_EQ(Read("unitInfo"), "v1");
    // The three loads date from the first package; the refused one adds none.
    EXPECT_EQ(Loads().size(), 3u);
}

TEST_F(ConfigFileAssetManagerTest, EncryptedPackageThatCannotBeDecipheredNamesTheFileAndChangesNothing) {
    // Comes before the first step, so that the packages below are deciphered with kKey.
    WriteSettings(true);
    ASSERT_TRUE(Step("ConfigFile.zip", store_test::Encrypt(MakeZip({{"unitInfo.json", "v1"}}), kKey)));
    EXPECT_EQ(Read("unitInfo"), "v1");

    // The checksum is taken over the enciphered bytes and matches, so the wrong key is noticed
    // only when deciphering.
    ASSERT_TRUE(Step("Other.zip", store_test::Encrypt(MakeZip({{"unitInfo.json", "v2"}}), "anotherKey")));
    EXPECT_EQ(log_.CountContaining(LogKind::Exception, "Other.zip cannot be decrypted"), 1);
    EXPECT_EQ(Read("unitInfo"), "v1");
    EXPECT_EQ(Loads().size(), 3u);
}

TEST_F(ConfigFileAssetManagerTest, PackageBuiltFromTheDatapackFolderUnpacksIntoTheStore) {
    // Uses the settings of the source tree for the built package instead of the fixture's own.
    GameConfigManager::AssetPath(std::string(SK_SOURCE_DIR) + "/content/settings/GameConfig.json");
    const std::filesystem::path package = std::string(SK_DATAPACK_DIR) + "/ConfigFile.zip";
    const Bytes bytes = store_test::ReadFile(package);
    // The side file must hold the hex digest and nothing else: a trailing line break would fail
    // here.
    EXPECT_EQ(ToText(store_test::ReadFile(package.string() + ".sha1")), engine::Digest::Sha1Hex(bytes));

    ASSERT_TRUE(DataPackLoader::LoadBuiltPackage(package));
    EXPECT_EQ(Loads().size(), 3u);
    const std::filesystem::path source = std::string(SK_SOURCE_DIR) + "/content/datapack";
    size_t files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(source)) {
        if (!e.is_regular_file()) continue;
        ++files;
        // Store keys have no folder or extension, so the source name is cut in the same way before
        // the lookup.
        const std::string name = ConfigFileArchive::EntryName(e.path().filename().string());
        auto stored = ConfigDataHelper::ReadBytes(name);
        ASSERT_NE(stored, nullptr) << name;
        EXPECT_EQ(*stored, store_test::ReadFile(e.path())) << name;
    }
    // Comparing the counts catches what the loop can miss: an entry with no source file, or two
    // identical source files with one bare name, which would share a key and make the store
    // smaller.
    EXPECT_EQ(ConfigFileAssetManager::inst()->ConfigFileData().size(), files);
    EXPECT_EQ(server_.Count(), 0u);
}

}  // namespace

namespace {

TEST_F(ConfigFileAssetManagerTest, StoreAndFileCacheSurviveSceneLoads) {
    ASSERT_TRUE(Step("ConfigFile.zip", MakeZip({{"unitInfo.json", "v1"}})));
    // Both pointers are taken before the switch, so a manager rebuilt by the scene load would show
    // up as a different object.
    auto* store = ConfigFileAssetManager::inst();
    auto* cache = FileAssetUtils::inst();
    world_->RegisterScene("Level2", [](engine::World& w) { w.CreateObject("Menu"); });
    world_->LoadScene("Level2");
    // Gives the requested switch time to take place. The ASSERT below confirms it, as otherwise
    // the remaining checks would pass with the old scene still active.
    Frame();
    Frame();
    ASSERT_EQ(world_->activeScene(), "Level2");
    EXPECT_TRUE(ConfigFileAssetManager::Exist());
    EXPECT_EQ(ConfigFileAssetManager::inst(), store);
    EXPECT_EQ(FileAssetUtils::inst(), cache);
    EXPECT_EQ(Read("unitInfo"), "v1");
}

}  // namespace
