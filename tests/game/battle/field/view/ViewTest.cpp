/*
 * Checks that BattleView reads the running battle without creating a clock, and that the battle's
 * notices reach listeners registered for their argument types. Before the battle starts the team
 * getters give null; afterwards they give the very objects the battle uses.
 */
#include "game/battle/field/view/BattleView.h"

#include <gtest/gtest.h>

#include "game/battle/state/BattlefieldPowerMgr.h"
#include "game/battle/state/FightTimeMgr.h"
#include "tests/game/battle/field/teams/TeamsFixture.h"

namespace {

using View = teams_test::TeamsFixture;

TEST_F(View, ReadsTheBattleAsItStandsAndMakesNothing) {
    // The world may already hold a clock, so the test compares counts and expects a null clock
    // just when there is none.
    const size_t clocks = world_->FindObjectsOfType<FightTimeMgr>().size();
    EXPECT_EQ(BattleView::PlayerTeam(), nullptr);
    EXPECT_EQ(BattleView::EnemyTeam(), nullptr);
    if (clocks == 0) {
        EXPECT_EQ(BattleView::Clock(), nullptr);
    }
    EXPECT_EQ(world_->FindObjectsOfType<FightTimeMgr>().size(), clocks) << "asking made a clock";

    StartBattle(GameMode::Normal);
    Frames(2);
    EXPECT_EQ(BattleView::PlayerTeam(), teamA);
    EXPECT_EQ(BattleView::EnemyTeam(), teamB);
    EXPECT_EQ(BattleView::Status(), status);
    EXPECT_EQ(BattleView::Registry(), registry);
    FightTimeMgr* clock = FightTimeMgr::Inst();  // the battle scene's clock
    EXPECT_EQ(BattleView::Clock(), clock);
}

// The screen hears changes by typed name: the notice carries the argument list the battle sends.
TEST_F(View, ChangesArriveAsTypedNotices) {
    std::vector<std::string> heard;
    Messenger<BattleResult>::AddListener(
        BattleEvents::GameOver, Callback<BattleResult>([&](BattleResult r) {
            heard.push_back("GameOver " + std::to_string(static_cast<int>(r)));
        }));
    Messenger<bool, float>::AddListener(
        BattleEvents::MainTowerHpUpdate, Callback<bool, float>([&](bool a, float) {
            heard.push_back(std::string("MainTowerHpUpdate ") + (a ? "A" : "B"));
        }));
    StartBattle(GameMode::Normal);
    Frames(2);
    teamA->FinishFight(BattleResult::Win, 1);
    Frames(2);
    ASSERT_FALSE(heard.empty());
    // Win is cast to 0. FinishFight sends GameOver, and the last notice heard must be that one,
    // whatever came before it.
    EXPECT_EQ(heard.back(), "GameOver 0");
}

}  // namespace
