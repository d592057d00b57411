/*
 * Checks which AI controller the opposing team gets in each game mode, and how the battle clock
 * counts and ends the battle. Battles run on the fixture's table rows and get one frame first, in
 * which the controller is set up. The tests then read the controller, the clock and the calls
 * recorded by the screen.
 */
#include <gtest/gtest.h>

#include "game/battle/state/FightTimeMgr.h"
#include "tests/game/battle/ai/AIFixture.h"

namespace {

class ModeCtrl : public ai_test::AIFixture {};

TEST_F(ModeCtrl, TheOpposingTeamAddsTheControllerOfTheMode) {
    struct Case {
        GameMode mode;
        const char* controller;
    };
    for (const Case& c : {Case{GameMode::Normal, "NormalLevelAICtrl"}, Case{GameMode::Online, "RobotAICtrl"},
                          Case{GameMode::Dare, "DareModeAICtrl"}, Case{GameMode::Train, nullptr},
                          Case{GameMode::None, nullptr}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // The framework has already run SetUp once and will run TearDown after the last case, so
        // this order keeps the pairs matched while each case gets a new battle.
        TearDown();
        SetUp();
        LocalUserProfile::inst()->FightDareStage = 1;
        BasicAIWaveCtrl* ctrl = Battle(c.mode);
        if (!c.controller) {
            EXPECT_EQ(ctrl, nullptr);
            continue;
        }
        ASSERT_NE(ctrl, nullptr);
        // The lookup asks for the base class, so the type name is what tells the modes'
        // controllers apart.
        EXPECT_EQ(ctrl->GetType().name, std::string(c.controller));
    }
}

// The clock's limit by mode; the time-out ends the battle once with the mode's result and delay.
TEST_F(ModeCtrl, EachModeTimesOutOnceWithItsResult) {
    struct Case {
        GameMode mode;
        int dareStage;
        float limit;
        const char* finish;  // what the screen is told
        bool score;
    };
    const Case cases[] = {
        {GameMode::Normal, 0, 120, "FinishGameInTime Normal Planish 1", true},  // no tower lost
        {GameMode::Online, 0, 90, "FinishGameInTime Online Planish 0", true},
        {GameMode::Dare, 1, 60, "FinishGameInTime Dare Lose 1", false},  // the first LimitTime of the stage
        {GameMode::Dare, 2, 0, nullptr, false},                          // none: counts up, no time-out
    };
    for (const auto& c : cases) {
        // The stage is added so that the two Dare rows have different traces.
        SCOPED_TRACE(static_cast<int>(c.mode) * 10 + c.dareStage);
        TearDown();
        SetUp();
        LocalUserProfile::inst()->FightDareStage = c.dareStage;
        BasicAIWaveCtrl* ctrl = Battle(c.mode);
        ASSERT_NE(ctrl, nullptr);
        FightTimeMgr* clock = FightTimeMgr::Inst();
        EXPECT_EQ(clock->IsCountDown(), c.limit > 0);
        EXPECT_EQ(std::count(screen->calls.begin(), screen->calls.end(), "UpdateScore 0 0"), c.score ? 1 : 0);
        // Runs 30 frames past the limit, at 30 frames a second: 120 gives 3630 frames. Without a
        // limit 100 stands in, giving 3030.
        Frames(static_cast<int>((c.limit > 0 ? c.limit : 100) * 30) + 30);
        const auto finishes =
            std::count_if(screen->calls.begin(), screen->calls.end(),
                          [](const std::string& s) { return s.rfind("FinishGameInTime", 0) == 0; });
        if (!c.finish) {
            EXPECT_EQ(finishes, 0);
            EXPECT_TRUE(ctrl->enabled());
            continue;
        }
        // The count goes by prefix, so a second finish with another result would fail here; the
        // next check wants the exact text.
        EXPECT_EQ(finishes, 1);
        EXPECT_NE(std::find(screen->calls.begin(), screen->calls.end(), c.finish), screen->calls.end());
        EXPECT_FALSE(ctrl->enabled());
        EXPECT_TRUE(teamA->isGameOver);
    }
}

TEST_F(ModeCtrl, ANormalLevelWithoutATimeLimitRowCountsUp) {
    auto tables = ai_test::AITables(ai_test::LevelRow());
    for (auto& [name, content] : tables)
        if (name == "levelRewardDataExt") content = "{}";
    // Battle would pack the unchanged tables again, so its steps are repeated here by hand with
    // the emptied one.
    Repack(tables);
    TakeErrors();
    StartBattle(GameMode::Normal);
    Frames(1);
    EXPECT_EQ(Logged(engine::LogKind::Error, "level L has no time limit"), 1);
    EXPECT_FALSE(FightTimeMgr::Inst()->IsCountDown());
}

}  // namespace
