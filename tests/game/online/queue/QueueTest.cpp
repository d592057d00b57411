/*
 * Tests how requests are stored, saved to one file per user and handed over in batches, without
 * any network. Requests enter through Client, which keeps them in a list and writes the saved
 * kinds to disk; Server then passes the waiting texts to its sender, which the fixture replaces
 * with a recorder. Sign-in merges the in-flight file "~u1" and the pending file "u1" back into the
 * list. Further tests cover encrypted files, files that cannot be read, user ids unfit as file
 * names, and clearing the list.
 */
#include <gtest/gtest.h>

#include "game/core/crypto/DESEncryption.h"
#include "game/online/client/Client.h"
#include "game/online/queue/PendingFiles.h"
#include "game/online/queue/Server.h"
#include "tests/game/online/support/OnlineTestSupport.h"

namespace {

using engine::LogKind;

// One call of the sender: the item texts in sending order and whether the mask was asked for.
struct Batch {
    std::vector<std::string> texts;
    bool withMask;
};

class QueueTest : public online_test::OnlineTest {
protected:
    void SetUp() override {
        // The base class has to go first: it installs Server and ServerHelper, and the recorder
        // must be what stands in Server::sender afterwards.
        OnlineTest::SetUp();
        *Server::sender = [this](std::vector<std::string> texts, bool withMask) {
            // Nothing ever answers a recorded batch, so saved items stay in the user's file after
            // they were handed over.
            batches.push_back({std::move(texts), withMask});
        };
    }
    std::vector<std::string> StoredTexts() {
        std::vector<std::string> out;
        for (const auto& item : Client::StoredRequests()) out.push_back(item.text);
        return out;
    }
    std::vector<std::string> AsideFiles() {
        std::vector<std::string> out;
        // The directory order is unspecified, so callers check that there is exactly one name
        // before using it.
        for (const auto& e : std::filesystem::directory_iterator(files))
            if (e.path().filename().string().find(".unreadable-") != std::string::npos)
                out.push_back(e.path().filename().string());
        return out;
    }
    std::vector<Batch> batches;
};

// The last parameter is the fixture's clock time, added to the parameters the caller gave: a
// request with ["P1"] is stored as ["P1",1700000000000].
constexpr const char* kProps = R"({"method":"PurchaseProps","params":["P1",1700000000000]})";
constexpr const char* kGold = R"({"method":"GetGold","params":[1700000000000]})";
constexpr const char* kBonus = R"({"method":"ReceiveDailyBonus","params":["{}",1700000000000]})";

TEST_F(QueueTest, LocalFirstIsSavedAndWaitsAndASendAtOnceRequestFlushesEverythingInOrder) {
    EXPECT_TRUE(Client::Request("PurchaseProps", Json::array({"P1"})));
    // A method that is not known is refused and leaves no trace: the file checked next holds the
    // purchase alone.
    EXPECT_FALSE(Client::Request("NoSuchMethod", Json::array()));
    // Plain JSON: an array of strings, each the escaped text of one item.
    EXPECT_EQ(RawFile("u1"), R"(["{\"method\":\"PurchaseProps\",\"params\":[\"P1\",1700000000000]}"])");
    EXPECT_TRUE(batches.empty());
    EXPECT_TRUE(PageController::shown->empty());  // a local-first request never shows the mask

    Server::Flush();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].texts, std::vector<std::string>{kProps});
    EXPECT_FALSE(batches[0].withMask);
    Server::Flush();  // nothing queued: nothing sent
    EXPECT_EQ(batches.size(), 1u);

    EXPECT_TRUE(Client::Request("PurchaseProps", Json::array({"P1"})));
    // The bonus is sent at once and takes the waiting purchase along, in front of it, so this one
    // call yields a batch of two.
    EXPECT_TRUE(Client::RequestWithoutMask("ReceiveDailyBonus", Json::array({"{}"})));
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[1].texts, (std::vector<std::string>{kProps, kBonus}));
    EXPECT_FALSE(batches[1].withMask);
    // Also sent at once, but through the plain Request, so this batch asks for the mask and the
    // page is shown.
    EXPECT_TRUE(Client::Request("GetGold", Json::array()));
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_TRUE(batches[2].withMask);
    ASSERT_EQ(PageController::shown->size(), 1u);
    EXPECT_EQ(PageController::shown->back().pageName, "MaskPage");
    EXPECT_EQ(PageController::shown->back().data, (Json{{"depth", 1000}, {"block", true}}));
    // Saved: the two local-first items and the daily bonus; the gold request lives in memory only.
    EXPECT_EQ(FileItems("u1"), (std::vector<std::string>{kProps, kProps, kBonus}));
}

TEST_F(QueueTest, EncryptedFileIsDesHexOfTheSameArray) {
    UseSettings(true, "secretK8");
    Client::Request("PurchaseProps", Json::array({"P1"}));
    const std::string raw = RawFile("u1");
    EXPECT_EQ(raw.find("PurchaseProps"), std::string::npos);
    // Dumping the item as a JSON string quotes and escapes it, so the expected plain text is an
    // array of one string, just as in the unencrypted file.
    EXPECT_EQ(DESEncryption::Decrypt(raw, "secretK8"), std::string("[") + Json(kProps).dump() + "]");
    EXPECT_EQ(PendingFiles::Read("u1", Wire::Cipher{true, "secretK8"}), std::vector<std::string>{kProps});
}

TEST_F(QueueTest, SignInPutsTheInFlightItemsFirstAndNeverDoublesAMergeCutShort) {
    const std::vector<std::string> a = {"A1", "A2"}, b = {"B1"};
    struct Case {
        const char* name;
        std::vector<std::string> inFlight, pending, expected;
    };
    // A pending item that is a copy of an in-flight one is dropped, copy by copy, not by plain
    // uniqueness. In-flight A1, A1 with pending A1, B1 gives A1, A1, B1: the pending A1 matches
    // one of the two, while both in-flight copies stay. With A1, A2 in flight and A1, A2, B1
    // pending, only B1 is added.
    const Case cases[] = {
        {"both files", a, b, {"A1", "A2", "B1"}},
        {"in-flight only", a, {}, {"A1", "A2"}},
        {"pending only", {}, b, {"B1"}},
        {"killed after the merged write", a, {"A1", "A2", "B1"}, {"A1", "A2", "B1"}},
        {"killed while a batch started", {"A1", "A2", "B1"}, b, {"A1", "A2", "B1"}},
        {"two equal requests", {"A1", "A1"}, {"A1", "B1"}, {"A1", "A1", "B1"}},
    };
    for (const auto& c : cases) {
        // Puts an item in the list first, so a load that appended instead of replacing would show
        // it in StoredTexts.
        Client::Request("PurchaseProps", Json::array({"P1"}));  // the stored list is replaced
        PendingFiles::Write("~u1", c.inFlight, {});
        PendingFiles::Write("u1", c.pending, {});
        Server::LoadRPCData();
        EXPECT_EQ(StoredTexts(), c.expected) << c.name;
        EXPECT_EQ(FileItems("u1"), c.expected) << c.name;
        EXPECT_FALSE(FileExists("~u1")) << c.name;
        PendingFiles::Delete("u1");
    }
    // Loading only fills the list and the file; it sends nothing by itself.
    EXPECT_TRUE(batches.empty());
}

TEST_F(QueueTest, AFileThatCannotBeReadIsSetAsideAndNeverOverwritten) {
    // All three are read with the "secretK8" cipher: two plain texts, and a proper array encrypted
    // under a different key.
    const std::pair<const char*, std::string> broken[] = {
        {"not JSON", "garbage"},
        {"not an array", R"({"a": 1})"},
        {"another key", DESEncryption::Encrypt(R"(["x"])", "otherKey")},
    };
    UseSettings(true, "secretK8");
    for (const auto& [why, content] : broken) {
        std::filesystem::remove_all(files);
        std::filesystem::create_directories(files);
        std::ofstream(files / "u1") << content;
        // Drops the errors logged so far, so the single error expected below belongs to this
        // round.
        TakeErrors();
        Client::Request("PurchaseProps", Json::array({"P1"}));
        const auto aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u) << why;
        // The file set aside keeps the old bytes unchanged, while a new "u1" takes the new
        // request.
        EXPECT_EQ(RawFile(aside[0]), content) << why;
        EXPECT_EQ(PendingFiles::Read("u1", Wire::Cipher{true, "secretK8"}), std::vector<std::string>{kProps})
            << why;
        const auto errors = TakeErrors();
        ASSERT_EQ(errors.size(), 1u) << why;
        EXPECT_NE(errors[0].find("request file u1 cannot be read"), std::string::npos) << errors[0];
        EXPECT_EQ(errors[0].find(content), std::string::npos) << why;  // never the content
    }
}

TEST_F(QueueTest, AUserIdThatIsNoPlainFileNameIsRefusedAndOwnsNoFiles) {
    // The explicit length keeps the zero byte in the string; without it the id would end there and
    // be the valid name "u". "~u1" is refused because it is the name of u1's in-flight file.
    const std::string refused[] = {"", ".", "..", "../u2", "a/b", "/abs", std::string("u\0x", 3), "~u1"};
    Client::Request("PurchaseProps", Json::array({"P1"}));
    for (const auto& id : refused) {
        TakeErrors();
        EXPECT_FALSE(Server::SwitchUser(id)) << id;
        EXPECT_EQ(Identifys::UserId(), "u1");
        EXPECT_EQ(Logged(LogKind::Error, "account switch refused"), 1) << id;
    }
    EXPECT_EQ(Client::StoredRequests().size(), 1u);  // a refused switch changes nothing

    EXPECT_TRUE(Server::SwitchUser("u2"));
    EXPECT_EQ(Identifys::UserId(), "u2");
    EXPECT_TRUE(Client::StoredRequests().empty());
    EXPECT_EQ(FileItems("u1"), std::vector<std::string>{kProps});  // the files stay

    // A user id set some other way that is no plain name keeps its requests off the disk.
    Identifys::UserId("../escape");
    TakeErrors();
    // Still accepted, since the request can wait in memory; only the saving is refused, with one
    // error.
    EXPECT_TRUE(Client::Request("PurchaseProps", Json::array({"P1"})));
    EXPECT_EQ(Logged(LogKind::Error, "no plain file name"), 1);
    // Joined to the request folder, "../escape" would land beside that folder, so this is where a
    // stray file would appear.
    EXPECT_FALSE(std::filesystem::exists(files.parent_path() / "escape"));
}

TEST_F(QueueTest, ClearRPCDataEmptiesTheListButKeepsTheFiles) {
    Client::Request("PurchaseProps", Json::array({"P1"}));
    // Only the list in memory goes, so Flush finds nothing to send while the saved item stays on
    // disk for a later load.
    Server::ClearRPCData();
    Server::Flush();
    EXPECT_TRUE(batches.empty());
    EXPECT_EQ(FileItems("u1"), std::vector<std::string>{kProps});
    (void)kGold;
}

}  // namespace
