/*
 * Runs the update check from an update list to its effects, against a file server that the test
 * itself fills. Entry serves bytes and describes them, List puts the entries together, and Check
 * starts the check as a task and runs frames until it ends. The tests then look at what was
 * requested, what the asset managers hold and what the language and word filters make of it.
 * Preferences stay open throughout, because the language update is also recorded there.
 */
#include "game/data/update/AssetBundleManager.h"

#include <gtest/gtest.h>

#include "engine/platform/Platform.h"
#include "engine/storage/Digest.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/json/KVJsonHelper.h"
#include "game/data/filters/InputFilter.h"
#include "game/data/filters/WordFilterManagers.h"
#include "game/data/store/ConfigFileAssetManager.h"
#include "game/data/texts/LanguageFileAssetManager.h"
#include "game/data/texts/LanguageManager.h"
#include "tests/game/data/support/StoreTestSupport.h"

namespace {

using store_test::Bytes;
using store_test::ToBytes;

class UpdateCheckTest : public store_test::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        ASSERT_TRUE(engine::Prefs::Open((dir_ / "prefs.db").string()));
        // The shipped settings: the sample package is enciphered with their asset key.
        GameConfigManager::AssetPath("content/settings/GameConfig.json");
        // List enciphers the word lists with this same key, so the file managers can read them as
        // they read the package.
        key_ = GameConfigManager::Config()->assetPrivateKey;
        engine::Platform::SetSystemLanguage("English");
        package_ = store_test::ReadFile(std::string(SK_DATAPACK_DIR) + "/ConfigFile.zip");
    }
    void TearDown() override {
        StoreTest::TearDown();
        engine::Prefs::Close();
        engine::Platform::Reset();
    }

    // Serves the file and returns its update-list entry.
    Json Entry(const std::string& fileName, const Bytes& bytes) {
        // The SHA-1 is taken from the very bytes served, so an entry built here matches its
        // download. A test that wants a bad entry replaces or edits it afterwards.
        server_.Serve(fileName, bytes);
        return Json{
            {"fileName", fileName}, {"url", server_.Url(fileName)}, {"sha1", engine::Digest::Sha1Hex(bytes)}};
    }
    // The word lists are enciphered while the language file goes out as plain JSON. "Other" holds
    // a string where the rest hold entries, and it must not lead to a request.
    Json List(const std::string& language, const std::string& words, const std::string& names) {
        return Json{{"English", Entry("English_1.json", ToBytes(language))},
                    {"ConfigFile", Entry("ConfigFile.zip", package_)},
                    {"FilterWords", Entry("FilterWords.txt", store_test::Encrypt(ToBytes(words), key_))},
                    {"LeaderNames", Entry("LeaderNames.txt", store_test::Encrypt(ToBytes(names), key_))},
                    {"Other", "ignored"}};
    }
    // Returns false if the check has not ended when RunUntil gives up, so callers assert the
    // result. The flag is shared because the task may still hold it after this function has
    // returned.
    bool Check(const Json& list) {
        auto done = std::make_shared<bool>(false);
        // The list and the flag are parameters, not captures: a coroutine keeps its parameters in
        // its own frame, while captures would die with this lambda when Check returns.
        auto run = [](Json l, std::shared_ptr<bool> d) -> engine::Task {
            engine::Task check = AssetBundleManager::inst()->CheckAssetBundleVersion(std::move(l));
            co_await std::move(check);
            *d = true;
        };
        // The handle is kept in the fixture, so the task is still held after Check returns.
        tasks_.push_back(engine::Task::Start(run(list, done)));
        return RunUntil([&] { return *done; }, 30);
    }

    std::string key_;
    Bytes package_;
    store_test::FileServer server_;
    std::vector<engine::TaskHandle> tasks_;
};

TEST_F(UpdateCheckTest, FourFilesInOrderThenNothingForTheSameList) {
    // Fetched before the check, so the reads below show an existing manager taking in the update.
    LanguageManager* languages = LanguageManager::inst();
    const Json list = List(R"({"TIP_1": "updated tip", "NEW_KEY": "new"})", "bad\nworse", "admin");
    ASSERT_TRUE(Check(list));
    const auto arrivals = server_.Arrivals();
    ASSERT_EQ(arrivals.size(), 4u);
    EXPECT_EQ(arrivals[0].path, "English_1.json");
    EXPECT_EQ(arrivals[1].path, "ConfigFile.zip");
    EXPECT_EQ(arrivals[2].path, "FilterWords.txt");
    EXPECT_EQ(arrivals[3].path, "LeaderNames.txt");
    // The language update is merged at once, over the built-in file.
    EXPECT_EQ(languages->GetValue("TIP_1"), "updated tip");
    EXPECT_EQ(languages->GetValue("NEW_KEY"), "new");
    // This key is not in the update, so its text shows that the merge keeps what it does not
    // replace.
    EXPECT_EQ(languages->GetValue("DIALOG_OK"), "OK");
    const Json stored = KVJsonHelper::Deserialize(engine::Prefs::GetString("LanguageUpdate"));
    EXPECT_EQ(stored["English"]["fileName"], "English_1.json");
    EXPECT_TRUE(ConfigFileAssetManager::inst()->IsFileExist("etcData"));
    EXPECT_EQ(AssetBundleManager::inst()->Progress(), 1.0f);

    // The word lists feed the filters.
    SensitiveWordManager::inst()->Init();
    NameManager::inst()->Init();
    // Both filters must be ready before the next check, since "admin" comes from the name list and
    // the other two words from the sensitive list.
    SensitiveWordManager::inst()->filter().Wait();
    NameManager::inst()->filter().Wait();
    // Each listed word becomes as many asterisks as it has letters, the spaces between words stay
    // and the outer ones go.
    EXPECT_EQ(InputFilter::Filter(" bad admin worse ", 24, true), "*** ***** *****");

    // The same list again adds no request, so the count stays at the four from the first check.
    ASSERT_TRUE(Check(list));
    EXPECT_EQ(server_.Count(), 4u);
    EXPECT_EQ(AssetBundleManager::inst()->progress, 80);
}

TEST_F(UpdateCheckTest, DamagedFileLeavesItsManagerAndTheCheckGoesOn) {
    ASSERT_TRUE(Check(List(R"({"A": "1"})", "bad", "admin")));
    // The file names are the same as before but the contents and their SHA-1 values differ. The
    // language file must still be fetched again, which the value "2" for A shows below.
    Json list = List(R"({"A": "2"})", "worse", "boss");
    // Matches its SHA-1 but is no enciphered text.
    list["FilterWords"] = Entry("FilterWords_2.txt", ToBytes("plain words"));
    list["LeaderNames"]["fileName"] = "../LeaderNames.txt";
    ASSERT_TRUE(Check(list));
    EXPECT_EQ(log_.CountContaining(engine::LogKind::Error, "Update of FilterWords_2.txt failed"), 1);
    EXPECT_EQ(FilterWordsFileAssetManager::inst()->fileName(), "FilterWords.txt");
    // The failed update leaves the earlier words in use, not just the earlier file name.
    EXPECT_EQ(FilterWordsFileAssetManager::inst()->GetFiileAsset(), "bad");
    // A name with a path separator ends its step without a download or a change.
    EXPECT_EQ(LeaderNamesFileAssetManager::inst()->fileName(), "LeaderNames.txt");
    EXPECT_EQ(LanguageManager::inst()->GetValue("A"), "2");
    EXPECT_EQ(AssetBundleManager::inst()->progress, 80);
}

TEST_F(UpdateCheckTest, NextStartTakesTheStoredLanguageUpdateFromTheCache) {
    ASSERT_TRUE(Check(List(R"({"A": "cached"})", "bad", "admin")));
    engine::Prefs::Save();
    // The restart is played by replacing the world while the preferences and the downloaded files
    // stay. An unchanged request count then proves that the text came from the cache.
    const size_t before = server_.Count();
    tasks_.clear();
    world_.reset();
    world_ = std::make_unique<engine::World>();
    // The hook went away with the old world, and without it no request would be polled.
    world_->AddHook(engine::FramePhase::Network, [] { engine::Http::Poll(); });
    LanguageManager* languages = LanguageManager::inst();
    Frame();
    EXPECT_EQ(languages->GetValue("A"), "cached");
    EXPECT_EQ(server_.Count(), before);
    // Another language has no stored update: nothing starts.
    languages->ChangeLanguage(SupportedLanguage::Japanese);
    Frame();
    EXPECT_EQ(server_.Count(), before);
    // The file manager keeps the entry it had, since the switch to Japanese found nothing to
    // replace it with.
    EXPECT_EQ(LanguageFileAssetManager::inst()->key(), "English");
}

TEST_F(UpdateCheckTest, ManagersWithoutAFileHaveNoText) {
    EXPECT_EQ(FilterWordsFileAssetManager::inst()->GetFiileAsset(), std::nullopt);
    EXPECT_EQ(LanguageFileAssetManager::inst()->GetFiileAsset(), std::nullopt);
    // An incomplete list is logged per missing entry and the rest is still checked.
    ASSERT_TRUE(Check(Json{{"FilterWords", Entry("W.txt", store_test::Encrypt(ToBytes("x"), key_))}}));
    EXPECT_EQ(log_.CountContaining(engine::LogKind::Error, "UpdateList: no complete entry ConfigFile"), 1);
    EXPECT_EQ(FilterWordsFileAssetManager::inst()->GetFiileAsset(), "x");
}

}  // namespace
