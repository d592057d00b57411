/*
 * Tests the client's store of requests and the import of server data into the records. A request,
 * made directly or by a record that changes, passes a local handler that decides whether it is
 * stored, and the server time is added as its last parameter. The import runs the other way: keys
 * of a reply fill the records, and its ServerTime sets the clock. The fixture fixes the clock, so
 * the added times can be compared exactly.
 */
#include <gtest/gtest.h>

#include "game/core/json/KVJsonHelper.h"
#include "game/core/time/TimeManager.h"
#include "game/data/records/LevelRecords.h"
#include "game/data/records/UnitRecords.h"
#include "game/data/records/UserProfile.h"
#include "game/online/client/Client.h"
#include "tests/game/data/records/RecordsTestSupport.h"

namespace {

using engine::LogKind;

class ClientTest : public records_test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        Client::Install();
        clock = world_->CreateObject("TimeManager")->AddComponent<TimeManager>();
        // The 123 milliseconds at the end would reveal any rounding to seconds in the stored
        // requests.
        clock->ResetServerTime(1700000000123.0);
    }
    TimeManager* clock = nullptr;
};

TEST_F(ClientTest, LocalHandlersDecideWhatIsStoredAndEveryItemEndsWithTheServerTime) {
    // Without this mark a rise in level makes no request, as the import test below shows with the
    // same Exp of 100.
    UserProfile::inst().ProfileImported();
    UserProfile::inst().Exp(100);  // rise to 2: the handler credits 200 gold
    EXPECT_EQ(UserProfile::inst().Gold(), 200);
    PropRecordMgr::inst().PurchaseProps("P1", 1);
    TSRecordMgr::inst().SetStageComplete(ToturialStage::TS_Main_01);
    Client::Request("NoSuchMethod", Json::array({1}));
    EXPECT_EQ(Logged(LogKind::Error, "request NoSuchMethod dropped: no local handler"), 1);
    Client::Request("GetGold", Json::array());

    const auto& stored = Client::StoredRequests();
    // Has to end the test on a mismatch, since the loop below runs over stored but indexes
    // expected, which has four entries.
    ASSERT_EQ(stored.size(), 4u);
    const std::pair<const char*, Json> expected[] = {
        {"PlayerUpgradeByExpAdd", Json::array({2, 1700000000123})},
        {"PurchaseProps", Json::array({"P1", 1700000000123})},
        {"HandleToturialStageData", Json::array({1, 1700000000123})},
        {"GetGold", Json::array({1700000000123})},
    };
    for (size_t i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(stored[i].method, expected[i].first);
        EXPECT_EQ(stored[i].params, expected[i].second) << stored[i].method;
    }
    // Requests are stored in the order of the calls, so index 2 is the tutorial step and index 3
    // is GetGold.
    EXPECT_FALSE(stored[2].withMask);
    EXPECT_TRUE(stored[3].sendAtOnce);
    EXPECT_EQ(Client::FlushMethods().size(), 58u);

    // The list lives with the World, not the scene; taking it empties it once.
    EXPECT_EQ(Client::TakeStoredRequests().size(), 4u);
    EXPECT_TRUE(Client::StoredRequests().empty());
}

TEST_F(ClientTest, ImportWalksThePropertiesInOrderAndLogsAWrongValue) {
    UnitRecordMgr::inst();
    // PurchasedUnits, UserAliasData and LevelRecord are strings that hold JSON themselves and need
    // a second parse. Gold is text where a number belongs: it keeps its value of 0, and the keys
    // after it are still imported.
    const Json profile = KVJsonHelper::Deserialize(R"({
        "CreateAt": "2020", "Gold": "lots", "id": 7, "Exp": 100, "Level": 9,
        "PurchasedUnits": "[\"T1\"]", "UserAliasData": "{\"changed\": 2}", "ADShow": 1,
        "LevelRecord": "{\"win\": {\"1\": 1}}"})");
    RPCModelServer::ImportUserData(profile);
    auto& p = UserProfile::inst();
    EXPECT_EQ(p.id(), 7);
    EXPECT_EQ(p.Gold(), 0);
    EXPECT_EQ(Logged(LogKind::Error, "Exception :"), 1);
    EXPECT_EQ(Logged(LogKind::Error, "数据格式错误:Gold >>>>> excepted type:int realType :string value:lots"),
              1);
    EXPECT_EQ(p.Exp(), 100);
    EXPECT_EQ(p.Level(), 2);  // from Exp, never from the "Level" key
    EXPECT_EQ(p.CreateAt(), "2020");
    EXPECT_EQ(p.ADShow(), 1);
    EXPECT_FALSE(UserAliasRecordMgr::inst().CanUserAliasChange());
    EXPECT_TRUE(UnitRecordMgr::inst().IsUnlock("T1"));
    EXPECT_TRUE(LevelRecordMgr::inst().IsNormalLevelPassed("1"));
    EXPECT_TRUE(Client::StoredRequests().empty());  // not imported yet: no rise
}

TEST_F(ClientTest, GameTimeIsTakenFromTheReplyAsMilliseconds) {
    RPCModelServer::InportGameTime(Json{{"Other", 1}});
    EXPECT_EQ(clock->ServerTime_MS(), 1700000000123.0);
    RPCModelServer::InportGameTime(Json{{"ServerTime", "1800000000000"}});
    EXPECT_EQ(clock->ServerTime_MS(), 1800000000000.0);
    // The value may be a number or numeric text, as above. ServerTime() counts in seconds, so
    // 1900000000000 ms reads as 1900000000.
    RPCModelServer::InportGameTime(Json{{"ServerTime", 1900000000000}});
    EXPECT_EQ(clock->ServerTime(), 1900000000.0);
    // Text that is no number leaves the clock where it was, just as a reply without the key does.
    RPCModelServer::InportGameTime(Json{{"ServerTime", "soon"}});
    EXPECT_EQ(clock->ServerTime(), 1900000000.0);
}

}  // namespace
