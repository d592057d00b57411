/*
 * Plays battles through the two teams and checks how they start, are judged and end. Input comes
 * as frames, broadcast messages or direct calls on a team; the outcome is read from the status
 * data, the created units and a screen that records its calls as text. The first test follows the
 * order of creation in a log that components built from templates also write to. Two tests run
 * TearDown and SetUp by hand between battles, so both must work repeatedly within one test.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/battle/field/scene/BattleSceneModules.h"
#include "game/battle/state/BattlefieldPowerMgr.h"
#include "game/battle/state/FightStatusDataMgr.h"
#include "game/core/layers/LayerMgr.h"
#include "tests/game/battle/field/teams/TeamsFixture.h"

namespace {

using teams_test::TeamsFixture;

// Components made from templates get no arguments, so they reach the running test's log through
// this pointer. They use it unchecked: it must be set before a template with a probe is
// instantiated.
std::vector<std::string>* startLog = nullptr;

// Stands for what runs in frame 1: the training script's count-up clock here.
class FirstFrameProbe : public engine::Behaviour {
    SK_COMPONENT(FirstFrameProbe, engine::Behaviour)
public:
    void Awake() override { startLog->push_back("created"); }
    void Start() override {
        startLog->push_back("first frame");
        FightTimeMgr::Inst()->Timing();
    }
};
SK_REGISTER(FirstFrameProbe) {}

// Rides on the opening flags' templates.
class FlagProbe : public engine::Behaviour {
    SK_COMPONENT(FlagProbe, engine::Behaviour)
public:
    void Awake() override { startLog->push_back("flag"); }
};
SK_REGISTER(FlagProbe) {}

class Teams : public TeamsFixture {
protected:
    void SetUp() override {
        TeamsFixture::SetUp();
        startLog = &log;
        for (std::string flag : {"FlagTall_W", "FlagTall_D"})
            WriteFile("Prefab/Etc/" + flag,
                      R"({"name": ")" + flag +
                          R"(", "components": [{"type": "BattlefieldFlag"}, {"type": "FlagProbe"},
                                                 {"type": "BuildingOutline", "needCeilNum": 2}]})");
        // Logs the side, 1 for the player and -1 for the enemy, and reads the just-entered state
        // inside the callback, so the entry holds its value at creation and not after the frame.
        Messenger<BaseBody*>::AddListener(
            "MSG_CreateUnit", Callback<BaseBody*>([this](BaseBody* b) {
                log.push_back("tower " + std::to_string(b->direction_) + " just " +
                              (status->IsJustEnterBattlefield() ? "yes" : "no"));
            }));
    }
    void TearDown() override {
        startLog = nullptr;
        TeamsFixture::TearDown();
    }
    std::vector<std::string> log;
};

TEST_F(Teams, BattleStartsInOrder) {
    {
        // The probe is created in the same scope as the battle, so its Awake runs here while its
        // Start waits for frame 1, as the towers do.
        engine::World::CreationScope scope;
        StartBattle(GameMode::Train);
        world_->CreateObject("probe")->AddComponent<FirstFrameProbe>();
    }
    EXPECT_EQ(log, std::vector<std::string>{"created"});
    EXPECT_TRUE(BattlefieldPowerMgr::inst()->IsInited()) << "energy starts at creation";
    EXPECT_EQ(status->gameMode(), GameMode::Train);
    EXPECT_TRUE(TeamA::IsExist());
    EXPECT_EQ(teamA->gameObject()->name(), "TeamA");
    EXPECT_NE(BattleManager::Inst(), nullptr) << "added by the player team";
    EXPECT_EQ(BattlefieldFlagMgr::Inst()->playerFlags.size(), 0u);

    Frames(1);
    // Frame 1 runs the probe's Start first, then makes the player's tower, the enemy's tower and
    // both flags.
    EXPECT_EQ(log, (std::vector<std::string>{"created", "first frame", "tower 1 just yes",
                                             "tower -1 just yes", "flag", "flag"}));
    ASSERT_NE(MainTower(1), nullptr);
    ASSERT_NE(MainTower(-1), nullptr);
    // Each main tower stands 380 units from its team towards the other side, hence plus for the
    // player and minus for the enemy.
    EXPECT_FLOAT_EQ(MainTower(1)->transform()->position().x, kTeamAX + 380);
    EXPECT_FLOAT_EQ(MainTower(-1)->transform()->position().x, kTeamBX - 380);
    EXPECT_EQ(MainTower(1)->level_, 1) << "the player's level";
    EXPECT_EQ(MainTower(-1)->level_, 2) << "the level record's";

    BattlefieldFlagMgr* flags = BattlefieldFlagMgr::Inst();
    ASSERT_EQ(flags->playerFlags.size(), 1u) << "the flags come at the end of frame 1 too";
    ASSERT_EQ(flags->enemyFlags.size(), 1u);
    EXPECT_FLOAT_EQ(flags->playerFlagPosX, 1660) << "two cells left of the middle cell 44";
    EXPECT_FLOAT_EQ(flags->enemyFlagPosX, 1820);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
}

TEST_F(Teams, ModesChooseControllerAndEnemyTower) {
    // Controller and tower are separate choices: Train has an enemy tower but no controller,
    // Zombie a controller but no tower, None neither. An empty name stands for no controller.
    struct Case {
        GameMode mode;
        const char* controller;
        bool enemyTower;
    } cases[] = {{GameMode::Train, "", true},
                 {GameMode::Normal, "NormalLevelAICtrl", true},
                 {GameMode::Online, "RobotAICtrl", true},
                 {GameMode::Zombie, "ZombieWaveCtrl", false},
                 {GameMode::Dare, "DareModeAICtrl", true},
                 {GameMode::None, "", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(TeamB::ControllerOf(c.mode), c.controller);
        EXPECT_EQ(TeamB::HasMainTower(c.mode), c.enemyTower);
    }
    RobotDetailInfo robot;
    robot.level = 2;
    LocalUserProfile::inst()->SetRobotDetailInfo(robot);
    StartBattle(GameMode::Online);
    Frames(1);
    EXPECT_EQ(MainTower(-1)->level_, 2) << "the robot's level";
    EXPECT_EQ(Logged(engine::LogKind::Warning, "no RobotAICtrl in this build"), 1);
}

TEST_F(Teams, ZombieAndNoneHaveNoEnemyTower) {
    for (GameMode mode : {GameMode::Zombie, GameMode::None}) {
        // gtest runs SetUp once per test, so the second battle needs a fresh fixture made by hand;
        // the first round uses the one already prepared.
        if (mode != GameMode::Zombie) {
            TearDown();
            SetUp();
        }
        StartBattle(mode);
        Frames(1);
        EXPECT_NE(MainTower(1), nullptr);
        EXPECT_EQ(MainTower(-1), nullptr);
    }
}

TEST_F(Teams, JudgingByTowerBits) {
    // Bits 0 and 1 mark the lost main towers of the player and the enemy, bits 2 and 3 their
    // secondary towers. Main towers decide first, and the player's loss outweighs the enemy's:
    // bits 1 and 2 give 0b110, a Win in spite of the player's lost secondary tower. With no main
    // tower down the secondary ones decide, and both or none lost is a draw, Planish.
    struct Case {
        std::vector<int> bits;
        BattleResult result;
    } cases[] = {{{0}, BattleResult::Lose},       {{0, 1, 2, 3}, BattleResult::Lose},
                 {{1}, BattleResult::Win},        {{1, 2}, BattleResult::Win},
                 {{2}, BattleResult::Lose},       {{3}, BattleResult::Win},
                 {{2, 3}, BattleResult::Planish}, {{}, BattleResult::Planish}};
    StartBattle(GameMode::Normal);
    for (const Case& c : cases) {
        // MergeTowerState adds to the bits already set; without the reset, bit 0 of the first case
        // would turn the later wins into losses.
        status->TowerState = 0;
        for (int b : c.bits) status->MergeTowerState(b);
        EXPECT_EQ(teamA->JudgeResultByTowerState(), c.result) << status->TowerState;
    }
}

// The last word of the screen call is the delay: 4 after a fallen main tower, otherwise the second
// argument of FinishFight. Timeout is not a final result but is judged by the tower bits, so an
// untouched field becomes Planish and a lost enemy secondary tower a Win. Training ends through
// TrainOver instead of FinishGameInTime.
TEST_F(Teams, EndPathsAndTheirDelays) {
    struct Case {
        GameMode mode;
        const char* name;
        std::function<void(TeamA*)> end;
        const char* screenCall;
    } cases[] = {
        {GameMode::Normal, "player main tower",
         [](TeamA*) { Messenger<bool>::Broadcast("MSG_MainTowerDestroy", true); },
         "FinishGameInTime Normal Lose 4"},
        {GameMode::Dare, "enemy main tower",
         [](TeamA*) { Messenger<bool>::Broadcast("MSG_MainTowerDestroy", false); },
         "FinishGameInTime Dare Win 4"},
        {GameMode::Normal, "time-out, nothing lost",
         [](TeamA* a) { a->FinishFight(BattleResult::Timeout, 1); }, "FinishGameInTime Normal Planish 1"},
        {GameMode::Online, "time-out, enemy secondary lost",
         [](TeamA* a) {
             Messenger<bool>::Broadcast("MSG_SecTowerDestroy", false);
             a->FinishFight(BattleResult::Timeout, 0);
         },
         "FinishGameInTime Online Win 0"},
        {GameMode::Dare, "dare time-out", [](TeamA* a) { a->FinishFight(BattleResult::Lose, 1); },
         "FinishGameInTime Dare Lose 1"},
        {GameMode::Zombie, "last wave", [](TeamA* a) { a->FinishFight(BattleResult::Win, 0); },
         "FinishGameInTime Zombie Win 0"},
        {GameMode::Train, "surrender", [](TeamA* a) { a->FinishFight(BattleResult::Lose, 1); },
         "TrainOver Lose 1"},
    };
    for (const Case& c : cases) {
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        std::vector<BattleResult> overs;
        Messenger<BattleResult>::AddListener(
            "GameOver", Callback<BattleResult>([&](BattleResult r) { overs.push_back(r); }));
        StartBattle(c.mode);
        Frames(1);
        screen->calls.clear();
        c.end(teamA);
        ASSERT_FALSE(screen->calls.empty()) << c.name;
        EXPECT_EQ(screen->calls.back(), c.screenCall) << c.name;
        EXPECT_TRUE(teamA->isGameOver) << c.name;
        EXPECT_TRUE(status->IsFinished()) << c.name;
        EXPECT_EQ(overs.size(), 1u) << c.name;
        EXPECT_TRUE(MainTower(1)->isForceStop) << c.name << ": every unit stops";
    }
}

TEST_F(Teams, TheFirstEndDecides) {
    StartBattle(GameMode::Normal);
    Frames(1);
    screen->calls.clear();
    // Both main towers fall in one frame.
    Messenger<bool>::Broadcast("MSG_MainTowerDestroy", false);
    // This message must be dropped whole. If it set bit 0 too, the state would be 0b11, which is
    // judged a Lose, and the enemy would gain a point.
    Messenger<bool>::Broadcast("MSG_MainTowerDestroy", true);
    EXPECT_EQ(status->BattleResult(), BattleResult::Win);
    EXPECT_EQ(status->TowerState, 0b10);
    EXPECT_EQ(status->PlayerScore, 1);
    EXPECT_EQ(status->EnemyScore, 0);
    EXPECT_FALSE(FightTimeMgr::Inst()->IsTimeOut());

    // Read after the first end, so a reward for the win is already in it and the two further calls
    // must add nothing.
    const int gold = UserProfile::inst().Gold();
    teamA->FinishFightWithResult(BattleResult::Win, 1);  // would pay a second time
    teamA->FinishFight(BattleResult::Lose, 1);
    EXPECT_EQ(UserProfile::inst().Gold(), gold);
    EXPECT_EQ(status->BattleResult(), BattleResult::Win);
    EXPECT_EQ(std::count(screen->calls.begin(), screen->calls.end(), "FinishGameInTime Normal Win 4"), 1);

    // A secondary tower after the end still scores and sets its bit.
    Messenger<bool>::Broadcast("MSG_SecTowerDestroy", true);
    EXPECT_EQ(status->EnemyScore, 1);
    EXPECT_EQ(status->TowerState, 0b110);
}

// The message's flag is true for a lost tower of the player, which gives the enemy a point. The
// screen's two numbers are the player's score and then the enemy's.
TEST_F(Teams, EnemySecondaryHintOnlyWhileTheEnemyMainTowerStands) {
    StartBattle(GameMode::Normal);
    Frames(1);
    screen->calls.clear();
    Messenger<bool>::Broadcast("MSG_SecTowerDestroy", true);
    Messenger<bool>::Broadcast("MSG_SecTowerDestroy", false);
    EXPECT_EQ(screen->calls,
              (std::vector<std::string>{"UpdateScore 0 1", "UpdateScore 1 1", "ShowEtcInfo EnemyC4die"}));
    EXPECT_FALSE(teamA->isGameOver) << "a secondary tower never ends the battle";

    // Zero health counts as fallen without sending MSG_MainTowerDestroy, which would end the
    // battle. The score still rises then, but the hint is left out.
    MainTower(-1)->health_ = 0;
    screen->calls.clear();
    Messenger<bool>::Broadcast("MSG_SecTowerDestroy", false);
    EXPECT_EQ(screen->calls, std::vector<std::string>{"UpdateScore 2 1"});
}

TEST_F(Teams, AddMemberNamesParentsAndPairsT6) {
    WriteTemplate("Prefab/Units/T6", "T6", "TestT1");
    StartBattle(GameMode::Normal);
    Frames(1);
    created.clear();
    teamA->AddMember("T6", "pair", "Menu", 1, teamA->GetDefaultInitPosition("T6"), {});
    ASSERT_EQ(created.size(), 1u) << "the first at once";
    // Frames are 1/30 s long: after 29 the second is not yet full, and the 30th completes it.
    Frames(29);
    EXPECT_EQ(created.size(), 1u);
    Frames(1);
    ASSERT_EQ(created.size(), 2u) << "the second a second later";
    for (BaseBody* b : created) {
        EXPECT_EQ(b->gameObject()->name(), "pair");
        EXPECT_EQ(b->transform()->parent(), teamA->transform());
        EXPECT_EQ(b->direction_, 1);
    }

    teamB->AddMember("E1", nullptr, "", 1, {2000, 0, 0}, {});
    BaseBody* e1 = created.back();
    EXPECT_EQ(e1->gameObject()->name(), std::to_string(e1->gameObject()->GetInstanceID()));
    EXPECT_EQ(e1->direction_, -1);
    EXPECT_EQ(teamB->CreateUnitObject("Q9", nullptr, "", 1, {}), nullptr) << "an unknown code";
}

TEST_F(Teams, SecondTeamsRemoveThemselvesAndTheFirstClearsOnDestroy) {
    StartBattle(GameMode::Normal);
    TeamA* first = teamA;
    TeamB* firstB = teamB;
    StartBattle(GameMode::Normal);
    engine::SceneObject* second = teamA->gameObject();  // its TeamA goes at the end of the frame
    Frames(1);
    EXPECT_EQ(TeamA::Inst(), first);
    EXPECT_EQ(TeamB::Inst(), firstB);
    EXPECT_EQ(second->GetComponent<TeamA>(), nullptr) << "the second removed itself";
    // The masks are crossed: TeamA's enemies are on layer B, TeamB's on layer A. Removing the
    // second pair must leave them, and the first pair's place as the instances, untouched.
    EXPECT_EQ(TeamA::enemyLayerMask(), LayerMgr::Inst().LayerMask_B());
    EXPECT_EQ(TeamB::enemyLayerMask(), LayerMgr::Inst().LayerMask_A());

    engine::World::Destroy(first->gameObject());
    Frames(1);
    EXPECT_FALSE(TeamA::IsExist());
    Messenger<bool>::Broadcast("MSG_MainTowerDestroy", true);  // nobody listens any more
    // An unfinished status shows that the destroyed team took its listener away; one left behind
    // would run on a dead object.
    EXPECT_FALSE(status->IsFinished());
}

}  // namespace
