/*
 * Plays whole zombie battles against small wave tables and checks when waves are announced,
 * spawned, cleared and paid. A test starts with Battle(), moves game time with Seconds() and
 * destroys the enemies itself, then reads the calls the wave screen recorded and the battle's
 * status. A wave is cleared once its spawning has ended and no enemy unit is left alive; about six
 * seconds later the next wave is announced, or the battle is won after the last one. Waits add up
 * within a test, so changing one moves the checks after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/battle/port/BattleEvents.h"
#include "game/battle/waves/ZombieWaveCtrl.h"
#include "tests/game/battle/waves/WavesFixture.h"

namespace {

// Waves 1..3 of two J1 each, one second apart, paying 10, 20 and 30.
constexpr const char* kThreeWaves = R"({
    "1": {"lv": 1, "num": 2, "itvlMin": 1, "itvlMax": 1, "rwd": 10, "units": "J1", "prob": "1"},
    "2": {"lv": 2, "num": 2, "itvlMin": 1, "itvlMax": 1, "rwd": 20, "units": "J1", "prob": "1"},
    "3": {"lv": 3, "num": 2, "itvlMin": 1, "itvlMax": 1, "rwd": 30, "units": "J1", "prob": "1"}})";

class ZombieWaves : public waves_test::WavesFixture {
protected:
    // The tables are packed before the battle starts, as its waves come from them. Errors logged
    // up to then are dropped, so a test's own TakeErrors() holds those of its battle. The
    // controller sits on the enemy team's object.
    ZombieWaveCtrl* Battle(const std::string& waves = kThreeWaves) {
        Repack(waves_test::WaveTables(waves));
        TakeErrors();
        StartBattle(GameMode::Zombie);
        Frames(1);
        return teamB->gameObject()->GetComponent<ZombieWaveCtrl>();
    }
    // Compares the whole recorded text, so "ShowWaveCompeleteInfo 1 2.05" checks the delay along
    // with the wave number.
    int Count(const std::string& call) const {
        return static_cast<int>(std::count(waves->calls.begin(), waves->calls.end(), call));
    }
    // Waits out a wave's spawning and clears it.
    void ClearWave(float spawnSeconds) {
        // The wait must reach past the last spawn: a kill made earlier leaves the wave open, and
        // the waits that follow would no longer fit.
        Seconds(spawnSeconds);
        KillEnemies();
    }
};

TEST_F(ZombieWaves, WavesFollowTheBannerTimingsAndTheLastClearWins) {
    ZombieWaveCtrl* ctrl = Battle();
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(MainTower(-1), nullptr) << "no enemy main tower";
    EXPECT_FALSE(FightTimeMgr::Inst()->IsCountDown());
    EXPECT_EQ(waves->calls.front(), "UpdateWaveTitle 0");

    Seconds(2.1f);
    EXPECT_NEAR(TimeOf("ShowWaveInfo 1 0"), 2, 0.05);
    Seconds(2.1f);                       // equal bounds: one unit each second after the banner
    ASSERT_EQ(created.size(), 2u + 1u);  // the player's main tower first
    EXPECT_NEAR(engine::Time::time(), 4.2, 0.05);
    EXPECT_EQ(Enemies().size(), 2u);

    const float clearedAt = engine::Time::time();
    KillEnemies();
    EXPECT_EQ(Count("ShowWaveCompeleteInfo 1 2.05"), 1) << "shown 1.3 + 0.75 s later";
    EXPECT_EQ(status->MaxWave, 1);
    EXPECT_EQ(status->RewardGold, 10);
    Seconds(6);
    // Six seconds are 180 frames, just past the 5.95 s between the clear and the next banner.
    EXPECT_NEAR(TimeOf("ShowWaveInfo 2 0") - clearedAt, 5.95, 0.05) << "1.3 + 0.75 + 1.9 + 2 s";

    ClearWave(2.1f);
    Seconds(6);
    ClearWave(2.1f);
    EXPECT_EQ(Count("ShowWaveCompeleteInfo 3 2.05"), 1);
    EXPECT_FALSE(status->IsFinished()) << "the win comes with the next wave's call";
    Seconds(6);
    EXPECT_EQ(Count("FinishGameInTime Zombie Win 0"), 1);
    EXPECT_EQ(ctrl->currentWave, 3);
    EXPECT_EQ(status->MaxWave, 3);
    EXPECT_EQ(status->RewardGold, 60);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(ZombieWaves, AWaveClearsOnlyOnceItsSpawningHasEnded) {
    Battle(R"({"1": {"lv": 1, "num": 3, "itvlMin": 1, "itvlMax": 1, "rwd": 10, "units": "J1", "prob": "1"},
               "2": {"lv": 1, "num": 1, "itvlMin": 1, "itvlMax": 1, "rwd": 10, "units": "J1", "prob": "1"}})");
    // Units come at about 3, 4 and 5 s, so each wait in this test lets one more out.
    Seconds(3.1f);  // the first of three is out
    KillEnemies();
    Seconds(1);
    KillEnemies();
    EXPECT_EQ(Count("ShowWaveCompeleteInfo 1 2.05"), 0) << "still spawning";
    Seconds(1);  // the last one is out
    EXPECT_EQ(Count("ShowWaveCompeleteInfo 1 2.05"), 0) << "one alive at the end of the spawning";
    KillEnemies();
    EXPECT_EQ(Count("ShowWaveCompeleteInfo 1 2.05"), 1);
    // A building of the enemy falling after the clear pays nothing more.
    BaseBody* fort = Spawn<battle_test::TestC2>(-1, 2500);
    fort->SelfDestroy();
    EXPECT_EQ(Count("ShowWaveCompeleteInfo 1 2.05"), 1);
    EXPECT_EQ(status->RewardGold, 10);
}

// Waves that could never clear by a death count as cleared when their spawning ends.
TEST_F(ZombieWaves, MissingAndEmptyWavesClearWhenTheirSpawningEnds) {
    Battle(R"({"1": {"lv": 1, "num": 0, "rwd": 10, "units": "J1", "prob": "1"},
               "3": {"lv": 1, "num": 1, "itvlMin": 1, "itvlMax": 1, "rwd": 30, "units": "J1", "prob": "1"}})");
    Seconds(2.1f);
    EXPECT_EQ(Count("ShowWaveCompeleteInfo 1 2.05"), 1) << "a wave of none";
    EXPECT_EQ(status->RewardGold, 10);
    // Wave 1 ends at about 2 s, which puts wave 2 at about 7.95 s, within the 8.1 s run by the end
    // of this wait.
    Seconds(6);
    EXPECT_EQ(Count("ShowWaveCompeleteInfo 2 2.05"), 1) << "a wave the table lacks";
    EXPECT_EQ(status->RewardGold, 10) << "without gold";
    const auto errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no wave 2"), std::string::npos) << errors[0];
    Seconds(6);
    ClearWave(1.1f);
    Seconds(6);
    EXPECT_EQ(Count("FinishGameInTime Zombie Win 0"), 1);
    EXPECT_EQ(status->MaxWave, 3);
}

TEST_F(ZombieWaves, WeightsPastTheCodesSkipTheirUnitsWithOneError) {
    // J1 has weight 0 and the weight 1 belongs to no code, so all three picks miss, yet a single
    // error is logged.
    Battle(
        R"({"1": {"lv": 1, "num": 3, "itvlMin": 0.5, "itvlMax": 0.5, "rwd": 10, "units": "J1", "prob": "0,1"}})");
    Seconds(4);
    EXPECT_TRUE(Enemies().empty()) << "nothing placed";
    const auto errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("more weights than unit codes"), std::string::npos) << errors[0];
    EXPECT_EQ(Count("ShowWaveCompeleteInfo 1 2.05"), 1) << "the wave still ends";
}

TEST_F(ZombieWaves, ALossDuringAWaveKeepsTheWaveBeforeAndStopsTheWaves) {
    ZombieWaveCtrl* ctrl = Battle();
    ClearWave(4.2f);
    Seconds(6.5f);  // wave 2 has one unit out
    // Taken before the loss, so that any later spawn would change the count.
    const std::size_t made = created.size();
    Messenger<bool>::Broadcast(BattleEvents::MainTowerDestroy, true);
    EXPECT_EQ(status->BattleResult(), BattleResult::Lose);
    EXPECT_EQ(status->MaxWave, 1);
    EXPECT_FALSE(ctrl->enabled());
    // With the waves stopped, neither these kills nor the 10 s after them may clear wave 2 or pay
    // its 20 gold.
    KillEnemies();
    Seconds(10);
    EXPECT_EQ(created.size(), made) << "the spawn task stopped";
    EXPECT_EQ(Count("ShowWaveCompeleteInfo 2 2.05"), 0);
    EXPECT_EQ(Count("ShowWaveInfo 3 0"), 0);
    EXPECT_EQ(status->RewardGold, 10);
}

}  // namespace
