/*
 * Ends battles with different results and checks what the result pages show, when the result is
 * posted and what closing a page does. EndWith drives many of the tests: it finishes the fight,
 * lets the test change the settled status and then opens the page that shows it. Normal and
 * training battles share one template, zombie and dare battles another, and online battles have
 * their own. The later tests follow a page through its bring-in, which holds back both the post
 * and the close, and through the hiding of an open pause page.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/gui/UIGrid.h"

#include "tests/game/battle/hud/pages/PagesFixture.h"

namespace {

using pages_test::PagesFixture;

class Results : public PagesFixture {
protected:
    void SetUp() override {
        PagesFixture::SetUp();
        // A fixed reward whatever the battle's figures are, so the 12 medals expected on the
        // online page are known beforehand.
        FightStatusDataMgr::InstallCalcOnlieModeReward([](BattleResult, int, int) {
            return OnlieModeReward{50, 12};
        });
        // Gives the close of a result page a scene to load; its builder adds nothing to the world.
        world_->RegisterScene("Empty", [](engine::World&) {});
    }
    // The battle ended with the result, its status then touched up, and the result page asked for.
    void EndWith(BattleResult result, const std::function<void()>& settle = {}) {
        // The order matters: the fight is finished first, so settle changes figures that are
        // already worked out, and the page opens last, so it shows the changed ones.
        teamA->FinishFight(result, 1);
        if (settle) settle();
        UIUtils::PopupGameResPage();
    }
};

TEST_F(Results, NormalAndTrainingPagesShowTitleSubTasksAndGold) {
    struct Case {
        const char* what;
        GameMode mode;
        const char* level;
        BattleResult result;
        // -1 merges nothing.
        int towerState;  // merged before the end
        std::string title;
        std::vector<std::string> icons, tasks;
    };
    // The Mission1 icon goes with a finished task in white, Mission2 with an unfinished one in
    // grey.
    const std::string g = Grey, w = White, e = End, one = "Icon_Aims_Mission1", two = "Icon_Aims_Mission2";
    // Merging state 1 finishes DestroyMT alone, the second row of "L". Training ignores the
    // sub-tasks: it puts the 9 of the KillCnt row into the main tower text and shows three
    // finished icons, though only the first line has words.
    const std::vector<Case> cases = {
        {"only the second sub-task done",
         GameMode::Normal,
         "L",
         BattleResult::Win,
         1,
         "[00ff00]Won[-]",
         {two, one, two},
         {g + "Kill 9" + e, w + "Main tower 0" + e, g + "Towers 2" + e}},
        {"a surrender shows what the settlement holds",
         GameMode::Normal,
         "L",
         BattleResult::Lose,
         -1,
         "[ff0000]Lost[-]",
         {two, two, two},
         {g + "Kill 9" + e, g + "Main tower 0" + e, g + "Towers 2" + e}},
        {"a level without sub-tasks shows none",
         GameMode::Normal,
         "Nowhere",
         BattleResult::Win,
         -1,
         "[00ff00]Won[-]",
         {},
         {}},
        {"training: the main tower with the first row's value, then empty lines",
         GameMode::Train,
         "L",
         BattleResult::Win,
         -1,
         "[00ff00]Won[-]",
         {one, one, one},
         {w + "Main tower 9" + e, "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != &cases.front()) {
            TearDown();
            SetUp();
        }
        Battle(c.mode, c.level);
        if (c.towerState >= 0) status->MergeTowerState(c.towerState);
        EndWith(c.result);
        TakeErrors();  // the level without sub-tasks says so
        auto* page = Shown<GameOver_NormalOrDare>("GameOver_NormalOrDare");
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->titleText(), c.title);
        EXPECT_EQ(Texts(page->iconList()), c.icons);
        EXPECT_EQ(Texts(page->taskList()), c.tasks);
        // Compared with the status and not with a number, because the settlement works out the
        // gold here.
        EXPECT_EQ(page->RewardGold(), status->RewardGold);
    }
    // status still belongs to the last case, the training one, since the loop takes nothing down
    // after it.
    EXPECT_GT(status->RewardGold, 0) << "training pays";
}

// The title calls a timeout a draw in the green of a win, yet the dare page's target line still
// reads as missed, in grey.
TEST_F(Results, TimedOutBattlesAreDrawsInGreen) {
    for (GameMode mode : {GameMode::Normal, GameMode::Dare}) {
        Battle(mode);
        EndWith(BattleResult::Timeout);
        TakeErrors();
        if (mode == GameMode::Normal) {
            auto* page = Shown<GameOver_NormalOrDare>("GameOver_NormalOrDare");
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->titleText(), "[00ff00]Draw[-]");
        } else {
            auto* page = Shown<GameOver_Zombie>("GameOver_Zombie");
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->titleText(), "[00ff00]Draw[-]");
            EXPECT_EQ(page->zombieresText(), std::string(Grey) + "Missed" + End);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(Results, ZombieAndDarePagesShareATemplate) {
    struct Case {
        const char* what;
        GameMode mode;
        BattleResult result;
        std::string title, line;
    };
    // Zombie battles end in the same red title whether won or lost, and their line gives the waves
    // reached out of the 20 in the table. For a dare battle both the title and the line follow the
    // result.
    const std::vector<Case> cases = {
        {"a zombie win", GameMode::Zombie, BattleResult::Win, "[ff0000]Over[-]", "7/20"},
        {"a zombie loss reads the same", GameMode::Zombie, BattleResult::Lose, "[ff0000]Over[-]", "7/20"},
        {"a dare won", GameMode::Dare, BattleResult::Win, "[00ff00]Won[-]",
         std::string(White) + "Hold" + End},
        {"a dare lost", GameMode::Dare, BattleResult::Lose, "[ff0000]Lost[-]",
         std::string(Grey) + "Missed" + End},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != &cases.front()) {
            TearDown();
            SetUp();
        }
        Battle(c.mode);
        // 7 waves and 420 gold replace the settled figures, so the expected line and sum do not
        // depend on how the reward is calculated.
        EndWith(c.result, [this] {
            status->MaxWave = 7;
            status->RewardGold = 420;
        });
        TakeErrors();  // a dare stage the tables lack
        auto* page = Shown<GameOver_Zombie>("GameOver_Zombie");
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->titleText(), c.title);
        EXPECT_EQ(page->zombieresText(), c.line);
        EXPECT_EQ(page->RewardGold(), 420);
    }
}

TEST_F(Results, OnlineIntelRowOnlyWhenIntelWasWon) {
    struct Case {
        BattleResult result;
        int intel;
        std::string title;
    };
    // Only one case wins intel, so both layouts of the reward rows are met: two rows in three of
    // the cases, three rows in the other.
    const std::vector<Case> cases = {{BattleResult::Win, 0, "[00ff00]Victory[-]"},
                                     {BattleResult::Win, 5, "[00ff00]Victory[-]"},
                                     {BattleResult::Lose, 0, "[ff0000]Defeat[-]"},
                                     {BattleResult::Planish, 0, "[00ff00]Draw[-]"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title + " " + std::to_string(c.intel));
        if (&c != &cases.front()) {
            TearDown();
            SetUp();
        }
        Battle(GameMode::Online);
        // The lambda may refer to c, because EndWith calls it before returning.
        EndWith(c.result, [&] { status->RewardIntel = c.intel; });
        auto* page = Shown<GameOver_Online>("GameOver_Online");
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Title(), c.title);
        EXPECT_EQ(page->RewardGold(), status->RewardGold);
        // The second figure of the reward installed in SetUp, the same for a win, a loss and a
        // draw.
        EXPECT_EQ(page->RewardMedal(), 12);
        EXPECT_EQ(page->RewardIntel(), c.intel);
        EXPECT_EQ(page->rewardIntelObj->activeSelf(), c.intel > 0);
        // The row positions are read only after a frame, which gives the grid time to lay them
        // out.
        Frames(1);
        // The rows close up: the medal row is the last one shown, one cell below gold.
        const float cell = page->rewardGrid->cellHeight;
        engine::Transform* rows = page->rewardGrid->transform();
        EXPECT_FLOAT_EQ(rows->Find("MedalRow")->localPosition().y, -cell);
        if (c.intel > 0) {
            // With 5 intel the third row is shown, two cells below gold.
            EXPECT_FLOAT_EQ(rows->Find("IntelRow")->localPosition().y, -2 * cell);
        }
    }
}

TEST_F(Results, TheBringInReleasesThePostAndThenTheClose) {
    SignedSettings();
    Battle(GameMode::Normal);
    PausePage* pause = nullptr;
    UIUtils::PopupPausePage();
    Frames(20);
    pause = Shown<PausePage>("PausePageEx");
    ASSERT_NE(pause, nullptr);
    pause->OnTapSurrender();
    Frames(30);  // the root's delay
    UIUtils::PopupGameResPage();
    // A single frame leaves the page in the middle of its bring-in. At that point the finish flag
    // is off, nothing has been posted and a close is ignored.
    Frames(1);
    auto* page = Shown<GameOver_NormalOrDare>("GameOver_NormalOrDare");
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(BattleScreen::IsFinishPageCompleted());
    EXPECT_TRUE(requests.empty()) << "no post before the page has come in";
    page->ClickClose();
    Frames(1);
    EXPECT_TRUE(IsShown("GameOver_NormalOrDare")) << "a close during the bring-in does nothing";
    // The pause dates from the pause page; neither the surrender nor the ignored close has lifted
    // it.
    EXPECT_TRUE(TimeEx::IsPaused());

    Frames(30);
    EXPECT_TRUE(BattleScreen::IsFinishPageCompleted());
    ASSERT_EQ(requests.size(), 1u);
    // A search with rfind from position 0 can match only at the very start, so this asks whether
    // the request begins with the prefix.
    EXPECT_EQ(requests[0].rfind("PostResultSig ", 0), 0u);
    page->ClickClose();
    EXPECT_FALSE(TimeEx::IsPaused());
    // Time runs again inside the close itself, but the scene is checked only after two more
    // frames.
    Frames(2);
    EXPECT_EQ(world_->activeScene(), "Empty") << "the run started in no scene";
    // The bring-in has posted the result already, and closing must not post it again.
    EXPECT_EQ(requests.size(), 1u);
}

TEST_F(Results, TheResultPageHidesAnOpenPausePage) {
    Battle(GameMode::Online);
    UIUtils::PopupPausePage();
    Frames(20);
    ASSERT_TRUE(IsShown("PausePage"));
    EXPECT_FALSE(TimeEx::IsPaused()) << "the online battle runs on";
    EndWith(BattleResult::Win);
    // The pause page does not vanish inside the call that opens the result page, so its absence is
    // checked only after these frames.
    Frames(20);
    EXPECT_FALSE(IsShown("PausePage"));
    EXPECT_TRUE(IsShown("GameOver_Online"));
}

// Training has no page of its own and borrows the normal one. None maps to an empty name, and
// asking for its page has to leave the controller without any page.
TEST_F(Results, ModesByPage) {
    EXPECT_EQ(BattlePages::ResultPageName(GameMode::Train), "GameOver_NormalOrDare");
    EXPECT_EQ(BattlePages::ResultPageName(GameMode::None), "");
    LocalUserProfile::inst()->GameMode = GameMode::None;
    UIUtils::PopupGameResPage();
    EXPECT_TRUE(Pages::PageController::inst()->currentPages.empty()) << "a mode without a page opens none";
}

}  // namespace
