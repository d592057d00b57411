/*
 * Checks how assets get from a server or the data folder into memory, using an HTTP server on
 * loopback. A test puts bytes in the folder or on the server, starts a task, steps frames of a
 * virtual clock so that requests and retry delays run on, then looks at the disk, the request
 * count, the log and the records in memory. Content goes in before the task starts, since a task
 * can finish inside the call that starts it.
 */
#include "game/data/store/FileAssetUtils.h"

#include <gtest/gtest.h>

#include <regex>

#include "engine/storage/DataFolder.h"
#include "engine/storage/Digest.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/crypto/DESEncryption.h"
#include "game/data/store/AssetBundleUtils.h"
#include "tests/game/data/support/StoreTestSupport.h"

namespace {

using engine::LogKind;
using store_test::Bytes;
using store_test::ToBytes;
using store_test::ToText;

// Gives a SHA-1 in lower case. The cast to unsigned char is needed because std::tolower is
// undefined for negative char values.
std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Runs download tasks beside a file server. TearDown shuts HTTP down before these members go, and
// tasks_, declared last, is destroyed before the error text and the server.
class FileAssetUtilsTest : public store_test::StoreTest {
protected:
    // Starts the download-or-cache task; returns a flag that turns true when it has ended.
    std::shared_ptr<bool> Start(const std::string& fileName, const std::string& sha1, bool encrypt = false,
                                const std::string& key = kKey) {
        auto done = std::make_shared<bool>(false);
        auto error = error_;
        // Captures nothing: a coroutine reads captures through the closure, and run is gone when
        // Start returns, while parameters are kept in the coroutine's own frame.
        auto run = [](engine::Task t, std::shared_ptr<std::string> e,
                      std::shared_ptr<bool> d) -> engine::Task {
            // Catching keeps a std::exception from leaving the coroutine, so the flag is set after
            // a failure too; it means ended, not succeeded.
            co_await store_test::Catching(std::move(t), e);
            *d = true;
        };
        tasks_.push_back(engine::Task::Start(
            run(FileAssetUtils::DownloadAssetBundle(server_.Url(fileName), fileName, sha1, encrypt, key),
                error, done)));
        return done;
    }
    std::string Cached(const std::string& fileName, const std::string& sha1) {
        auto bytes = FileAssetUtils::GetFileAsset(fileName, sha1);
        return bytes ? ToText(*bytes) : "<none>";
    }

    store_test::FileServer server_;
    std::shared_ptr<std::string> error_ = std::make_shared<std::string>();
    std::vector<engine::TaskHandle> tasks_;
};

TEST_F(FileAssetUtilsTest, MatchingCacheFileInOtherLetterCaseIsUsedWithoutDownload) {
    engine::DataFolder::WriteText("Words.txt", "cached");
    const std::string sha1 = Lower(engine::Digest::Sha1Hex(std::string("cached")));
    server_.Serve("Words.txt", ToBytes("served"));

    auto done = Start("Words.txt", sha1);
    EXPECT_TRUE(*done);  // nothing to wait for
    EXPECT_EQ(server_.Count(), 0u);
    EXPECT_EQ(Cached("Words.txt", sha1), "cached");
    // On a cache hit the record keeps the SHA-1 as the caller spelled it; its key is name and
    // SHA-1 joined without a separator.
    EXPECT_EQ(FileAssetUtils::inst()->dictFileAssetRefs().at("Words.txt" + sha1).sha1, sha1);
}

TEST_F(FileAssetUtilsTest, MissingCacheFileIsDownloadedWithTheTimeInTheAddress) {
    const Bytes content = ToBytes("fresh words");
    const std::string sha1 = Lower(engine::Digest::Sha1Hex(content));
    server_.Serve("Words.txt", content);

    Frame();  // so the real clock is past zero
    auto done = Start("Words.txt", sha1);
    ASSERT_TRUE(RunUntil([&] { return *done; }));
    ASSERT_EQ(server_.Count(), 1u);
    // The whole query must match, so t=12 and t=0.5 pass, while a second parameter or an exponent
    // such as t=1e-05 fails.
    EXPECT_TRUE(std::regex_match(server_.Arrivals()[0].query, std::regex(R"(t=[0-9]+(\.[0-9]+)?)")))
        << server_.Arrivals()[0].query;
    EXPECT_EQ(log_.Count(LogKind::Warning, "Words.txt Need Update"), 1);
    EXPECT_EQ(engine::DataFolder::ReadBytes("Words.txt"), content);
    EXPECT_EQ(Cached("Words.txt", sha1), "fresh words");
    // After a download the record carries the SHA-1 of the written file.
    EXPECT_EQ(FileAssetUtils::inst()->dictFileAssetRefs().at("Words.txt" + sha1).sha1,
              engine::Digest::Sha1Hex(content));
}

TEST_F(FileAssetUtilsTest, MismatchingDownloadIsNeverWrittenAndIsRequestedAgain) {
    engine::DataFolder::WriteText("Words.txt", "stale");
    const Bytes right = ToBytes("right words");
    const std::string sha1 = engine::Digest::Sha1Hex(right);
    server_.Serve("Words.txt", ToBytes("tampered words"));

    auto done = Start("Words.txt", sha1);
    Frame();
    // A frame waits for the transfers pending at its end, so the task sees the answer in the next
    // one. Two frames are only 1/15 s, too short for a retry.
    Frame();
    ASSERT_EQ(server_.Count(), 1u);
    EXPECT_FALSE(*done);
    EXPECT_EQ(engine::DataFolder::ReadText("Words.txt"), "stale");
    EXPECT_EQ(Cached("Words.txt", sha1), "<none>");
    EXPECT_EQ(log_.CountContaining(LogKind::Error, "does not match the listed " + sha1), 1);

    server_.Serve("Words.txt", right);
    ASSERT_TRUE(RunUntil([&] { return *done; }));
    EXPECT_EQ(server_.Count(), 2u);
    EXPECT_EQ(engine::DataFolder::ReadBytes("Words.txt"), right);
    EXPECT_EQ(Cached("Words.txt", sha1), "right words");
}

TEST_F(FileAssetUtilsTest, ErrorIsLoggedOnceAndTheDownloadRepeatedAfterADelay) {
    const Bytes content = ToBytes("words");
    const std::string sha1 = engine::Digest::Sha1Hex(content);
    server_.Serve("Words.txt", content);
    server_.FailNext("Words.txt", 1);

    auto done = Start("Words.txt", sha1);
    Frame();
    Frame();
    ASSERT_EQ(server_.Count(), 1u);
    ASSERT_EQ(log_.entries.size(), 2u);  // "Need Update", then the error
    const auto& error = log_.entries[1];
    EXPECT_EQ(error.kind, LogKind::Error);
    EXPECT_TRUE(error.message.starts_with(server_.Url("Words.txt") + "?t=")) << error.message;
    EXPECT_TRUE(error.message.ends_with("\nHTTP 500")) << error.message;

    // No request storm: nothing more until the delay has passed.
    RunUntil([] { return false; }, FileAssetUtils::kFirstRetryDelay - 0.1);
    // The run above stops 0.1 s, or three frames, short of the delay, which leaves room for
    // RunUntil to pass its end by up to one frame.
    EXPECT_EQ(server_.Count(), 1u);
    ASSERT_TRUE(RunUntil([&] { return *done; }));
    EXPECT_EQ(server_.Count(), 2u);
    EXPECT_EQ(log_.CountContaining(LogKind::Error, "HTTP 500"), 1);
    EXPECT_EQ(Cached("Words.txt", sha1), "words");
}

TEST_F(FileAssetUtilsTest, RepeatedFailuresWaitLongerEachTimeUpToTheCeiling) {
    server_.FailNext("Words.txt", 1000);
    Start("Words.txt", engine::Digest::Sha1Hex(std::string("words")));
    std::vector<double> starts;
    // The expected gaps add up to 91 s, so the 200 s limit is reached only when retries come far
    // too late.
    while (starts.size() < 8 && engine::Time::realtimeAsDouble() < 200) {
        size_t before = server_.Count();
        double now = engine::Time::realtimeAsDouble();
        Frame();
        if (server_.Count() > before) starts.push_back(now);
    }
    ASSERT_EQ(starts.size(), 8u);
    // Each delay doubles the one before until 32 would pass the ceiling of 30, which then repeats.
    const double expected[] = {1, 2, 4, 8, 16, 30, 30};
    for (size_t i = 0; i < std::size(expected); ++i) {
        double gap = starts[i + 1] - starts[i];
        EXPECT_GE(gap, expected[i]) << "gap " << i;
        EXPECT_LE(gap, expected[i] + 0.15) << "gap " << i;
    }
}

TEST_F(FileAssetUtilsTest, EncryptedFilesAreDecryptedInMemoryOnly) {
    const Bytes cipher = store_test::Encrypt(ToBytes("secret words"), kKey);
    // The listed SHA-1 is that of the encrypted bytes, so the file can be checked before it is
    // decrypted.
    const std::string sha1 = engine::Digest::Sha1Hex(cipher);
    engine::DataFolder::WriteBytes("Words.txt", cipher);

    EXPECT_TRUE(*Start("Words.txt", sha1, true));
    EXPECT_EQ(Cached("Words.txt", sha1), "secret words");
    EXPECT_EQ(engine::DataFolder::ReadBytes("Words.txt"), cipher);

    // Without this the held record would end the next Start before the key is used.
    FileAssetUtils::Unload("Words.txt", sha1);
    EXPECT_TRUE(*Start("Words.txt", sha1, true, "wrongKey-other"));
    EXPECT_NE(error_->find("Words.txt"), std::string::npos) << *error_;
    EXPECT_EQ(error_->find("wrongKey"), std::string::npos) << "the key must not be shown";
    EXPECT_EQ(Cached("Words.txt", sha1), "<none>");
}

TEST_F(FileAssetUtilsTest, RecordsAreKeyedByNameAndSha1) {
    EXPECT_EQ(FileAssetUtils::GetFileAsset("Words.txt", "ABC"), nullptr);
    engine::DataFolder::WriteText("Words.txt", "v1");
    const std::string sha1 = engine::Digest::Sha1Hex(std::string("v1"));
    Start("Words.txt", sha1);
    const auto first = FileAssetUtils::GetFileAsset("Words.txt", sha1);
    ASSERT_NE(first, nullptr);

    // A held key is left alone, even when the file on disk changed.
    engine::DataFolder::WriteText("Words.txt", "v2");
    // The text v2 does not match the listed SHA-1, so without the held record this call would go
    // to the server and not end at once.
    EXPECT_TRUE(*Start("Words.txt", sha1));
    EXPECT_EQ(log_.Count(LogKind::Warning, "Words.txt" + sha1 + " exit! "), 1);
    EXPECT_EQ(FileAssetUtils::GetFileAsset("Words.txt", sha1), first);

    FileAssetUtils::Unload("Words.txt", sha1);
    EXPECT_EQ(log_.Count(LogKind::Info, "Unload Words.txt" + sha1), 1);
    EXPECT_EQ(FileAssetUtils::GetFileAsset("Words.txt", sha1), nullptr);
    FileAssetUtils::Unload("Words.txt", sha1);
    EXPECT_EQ(log_.Count(LogKind::Info, "Unload Words.txt" + sha1), 1);
}

}  // namespace

namespace {

TEST_F(FileAssetUtilsTest, BundlesAreCachedByAddressAndVersionAndABrokenOneDropsTheUpdateList) {
    ASSERT_TRUE(engine::Prefs::Open((dir_ / "prefs.db").string()));
    engine::Prefs::SetString("UpdateList", "{}");
    // The entry ui/MainPage.json is later found as MainPage, without folder and extension.
    server_.Serve("ui.bundle", store_test::Encrypt(store_test::MakeZip({{"ui/MainPage.json", "{}"}}), kKey));
    server_.Serve("broken.bundle", ToBytes("no archive"));

    // Runs one bundle download to its end and returns what it threw, or empty text on success.
    // Only ui.bundle is served encrypted, so only it asks for decryption.
    auto run = [&](const std::string& name, int version) {
        auto error = std::make_shared<std::string>();
        auto task = engine::Task::Start(store_test::Catching(
            AssetBundleUtils::DownloadAssetBundle(server_.Url(name), version, name == "ui.bundle", kKey),
            error));
        EXPECT_TRUE(RunUntil([&] { return task->finished(); }));
        return *error;
    };
    EXPECT_EQ(run("ui.bundle", 3), "");
    auto bundle = AssetBundleUtils::GetAssetBundle(server_.Url("ui.bundle"), 3);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(ToText(*bundle->at("MainPage")), "{}");
    EXPECT_EQ(AssetBundleUtils::GetAssetBundle(server_.Url("ui.bundle"), 4), nullptr);
    EXPECT_TRUE(server_.Arrivals()[0].query.starts_with("t="));
    EXPECT_TRUE(engine::Prefs::HasKey("UpdateList"));

    EXPECT_NE(run("broken.bundle", 1), "");
    // A bundle that cannot be opened also removes the stored update list, which the successful one
    // above left alone.
    EXPECT_FALSE(engine::Prefs::HasKey("UpdateList"));
    EXPECT_EQ(AssetBundleUtils::GetAssetBundle(server_.Url("broken.bundle"), 1), nullptr);

    AssetBundleUtils::Clear();
    EXPECT_EQ(AssetBundleUtils::GetAssetBundle(server_.Url("ui.bundle"), 3), nullptr);
    // Closed here because TearDown removes the folder the store lives in.
    engine::Prefs::Close();
}

}  // namespace
