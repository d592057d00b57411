/*
 * Checks the result a finished battle sends: which entries it holds in each mode, its exact text
 * and signature, and when it is posted. TeamA builds the map from the battle status, fight time
 * and user profile, then posts it once the fight has finished and the result page has appeared.
 * Requests go to the fixture's recorder instead of a server, so the tests read the posted text
 * directly. Entry order matters, because the signed text is compared character by character.
 */
#include <string>
#include <vector>

#include "game/battle/state/FightStatusDataMgr.h"
#include "game/core/time/TimeManager.h"
#include "game/data/records/UnitRecords.h"
#include "tests/game/battle/field/teams/TeamsFixture.h"

namespace {

using teams_test::TeamsFixture;

// Level "L": sub-tasks 1 DestroyMT, 2 KillCnt, 3 DestroyST paying 10 and 30 the first time; a
// first win pays 100.
class ResultPost : public TeamsFixture {
protected:
    // The base set-up packs tables without rewards, so the set is built afresh from the battle
    // tables and packed again, with the level's entry repeated. The server time is given in
    // milliseconds and posted in seconds, as 1700000000.
    void SetUp() override {
        TeamsFixture::SetUp();
        SignedSettings();
        auto tables = battle_test::kBattleTables;
        tables.push_back({"levelCfgData", R"({"L": {"sc": "1", "mtLev": 2, "ftLv": 1}})"});
        tables.push_back(
            {"levelRewardData", R"({"L": {"1": {"Cond": "DestroyMT", "Val": 0, "Rew1": 10, "Rew2": 1},
                                                       "2": {"Cond": "KillCnt", "Val": 9, "Rew1": 20, "Rew2": 2},
                                                       "3": {"Cond": "DestroyST", "Val": 0, "Rew1": 30, "Rew2": 3}}})"});
        tables.push_back({"levelRewardDataExt", R"({"L": {"tm": 180, "rwd1": 100, "rwd2": 40, "rwdP": 7}})"});
        Repack(tables);
        TimeManager::inst()->ResetServerTime(1700000000000.0);
    }
    // The map's keys in order.
    static std::string Keys(const Json& map) {
        // The expected orders are not alphabetical, so these checks rely on Json keeping its keys
        // in the order they were inserted.
        std::string keys;
        for (auto it = map.begin(); it != map.end(); ++it) keys += (keys.empty() ? "" : " ") + it.key();
        return keys;
    }
};

TEST_F(ResultPost, ExactTextAndSignatureOnceThePageHasAppeared) {
    StartBattle(GameMode::Normal);
    Frames(1);
    status->uKills = 3;
    status->uLost = 2;
    // Sub-tasks 1 and 3 set bits 0 and 2, giving a tMask of 1 + 4 = 5. Gold is then 10 + 30 for
    // them plus 100 for the first win, 140 in total.
    status->MergeTowerState(1);
    status->MergeTowerState(3);
    FightTimeMgr::Inst()->StopTiming();
    // Adds just what is missing to reach 10.5, whatever the first frame contributed. The post
    // shows this as 11.
    FightTimeMgr::Inst()->StorePassedFightTime(10.5f - FightTimeMgr::Inst()->TotalFightTime());
    teamA->FinishFight(BattleResult::Timeout, 1);
    BattleScreen::FinishPageCompleted();  // even at once, the post waits for a later frame
    EXPECT_TRUE(requests.empty());
    Frames(1);
    ASSERT_EQ(requests.size(), 1u);
    // The recorder writes the method name and then the arguments as a JSON array: the result map
    // as text, hence the escaped quotes, and its signature. A changed key order or number format
    // breaks the match. The srvTm entry is added for posting and is not part of the map
    // BuildResultMap returns.
    EXPECT_EQ(
        requests[0],
        R"(PostResultSig ["{\"uKills\":\"3\",\"uLost\":\"2\",\"gameTime\":\"11\",\"gameMode\":\"Normal\",)"
        R"(\"levID\":\"L\",\"rst\":\"1\",\"tMask\":\"5\",\"gold\":\"140\",\"srvTm\":\"1700000000\"}",)"
        R"("f9955b81abf470db5cbec093ef9d0000"])");
    Frames(5);
    EXPECT_EQ(requests.size(), 1u) << "one post per battle";
    // The signing key must not reach the log at any of the three levels, so their counts are added
    // and have to be 0.
    EXPECT_EQ(Logged(engine::LogKind::Info, "smplresult0key1") +
                  Logged(engine::LogKind::Warning, "smplresult0key1") +
                  Logged(engine::LogKind::Error, "smplresult0key1"),
              0);
}

TEST_F(ResultPost, WaitsForTheResultPage) {
    StartBattle(GameMode::Normal);
    Frames(1);
    teamA->FinishFight(BattleResult::Lose, 1);
    // Finishing the fight is not enough: sixty frames pass without a post until the page reports
    // itself complete.
    Frames(60);
    EXPECT_TRUE(requests.empty());
    BattleScreen::FinishPageCompleted();
    Frames(1);
    EXPECT_EQ(requests.size(), 1u);
}

TEST_F(ResultPost, EntriesByMode) {
    // The first five entries are common to every mode; the rest depend on it. In Online, intel
    // appears for the win but not for the loss. A draw is posted as rst 0, a win as 1 and a loss
    // as -1.
    struct Case {
        GameMode mode;
        BattleResult result;
        const char* keys;
        std::vector<std::pair<const char*, const char*>> values;
    } cases[] = {
        {GameMode::Normal,
         BattleResult::Planish,
         "uKills uLost gameTime gameMode levID rst tMask gold",
         {{"rst", "0"}, {"tMask", "0"}, {"gameTime", "10"}}},
        {GameMode::Online,
         BattleResult::Win,
         "uKills uLost gameTime gameMode levID intel rst eMedal medal gold",
         {{"intel", "0"}, {"rst", "1"}, {"eMedal", "12"}, {"medal", "0"}}},
        {GameMode::Online,
         BattleResult::Lose,
         "uKills uLost gameTime gameMode levID rst eMedal medal gold",
         {{"rst", "-1"}}},
        {GameMode::Dare,
         BattleResult::Lose,
         "uKills uLost gameTime gameMode levID isVic stage gold",
         {{"isVic", "0"}, {"stage", "2"}}},
        {GameMode::Zombie,
         BattleResult::Win,
         "uKills uLost gameTime gameMode levID wave gold",
         {{"wave", "4"}}},
        {GameMode::Train,
         BattleResult::Win,
         "uKills uLost gameTime gameMode levID stage gold",
         {{"stage", "0"}, {"gold", "200"}, {"gameMode", "Train"}}},
        {GameMode::None,
         BattleResult::Win,
         "uKills uLost gameTime gameMode levID gold",
         {{"gameMode", "None"}}},
    };
    for (const Case& c : cases) {
        // The test framework has already set up the first case. Each later one rebuilds the
        // fixture by hand, so that no finished battle or profile value carries over.
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        RobotDetailInfo robot;
        robot.medal = 12;
        LocalUserProfile::inst()->SetRobotDetailInfo(robot);
        LocalUserProfile::inst()->FightDareStage = 2;
        StartBattle(c.mode);
        FightTimeMgr::Inst()->StorePassedFightTime(10);
        status->MaxWave = 4;
        // Finishing through the status alone avoids the post, and the map is then built directly.
        status->FinishBattle(c.result);
        const Json map = TeamA::BuildResultMap();
        EXPECT_EQ(Keys(map), c.keys) << static_cast<int>(c.mode);
        // A missing key reads as empty text, so it fails the comparison under its own name.
        for (const auto& [key, value] : c.values) EXPECT_EQ(map.value(key, ""), value) << key;
    }
}

TEST_F(ResultPost, ChosenPropsComeAfterTheLevel) {
    PropRecordMgr::inst().LoadPurchasedProps(R"({"PA": 2, "PS": 1})");
    LocalUserProfile::inst()->ConfPropList({"PA", "PS"});
    StartBattle(GameMode::Zombie);
    status->FinishBattle(BattleResult::Win);
    const Json map = TeamA::BuildResultMap();
    EXPECT_EQ(Keys(map), "uKills uLost gameTime gameMode levID usedProps wave gold");
    EXPECT_EQ(map.value("usedProps", ""), "PA,PS");
}

TEST_F(ResultPost, NoSigningKeyNoPost) {
    std::ofstream(dir_ / "GameConfig.json") << R"({"assetPrivateKey": "testKey8", "assetEncrypt": false,
        "platformConfigs": [{"platform": "Official"}], "resultSignKey": "Short"})";
    // Removing the live manager makes the next access read the file just written instead of
    // keeping settings loaded earlier.
    engine::World::DestroyImmediate(GameConfigManager::inst()->gameObject());
    StartBattle(GameMode::Normal);
    TakeErrors();
    // Calls the request directly, without a finished fight or result page, so that the signing key
    // alone decides. Refusal gives one error and no request.
    teamA->RequestFightResult("{}");
    EXPECT_TRUE(requests.empty());
    const auto errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].find("Short"), std::string::npos) << "the key is never logged";
}

}  // namespace
