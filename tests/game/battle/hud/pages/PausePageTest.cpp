/*
 * Opens the pause page in battles of different modes and checks its targets, its surrender button
 * and what it does to game time. Opening goes through UIUtils, which picks the page by mode.
 * Resuming or closing restarts time, while surrendering or hiding leaves it paused. Surrender is
 * followed as far as the recorded screen call and the battle's result. Tests that need several
 * battles call TearDown and SetUp themselves, in step with googletest's own calls.
 */
#include <gtest/gtest.h>

#include "engine/time/Time.h"
#include "tests/game/battle/hud/pages/PagesFixture.h"

namespace {

using pages_test::PagesFixture;

class Pause : public PagesFixture {
protected:
    // Null if the mode opened a page of another name, so the callers' null checks also test the
    // choice of page. The bring-in ends within these frames even where the page has paused game
    // time.
    PausePage* Open(const std::string& name) {
        UIUtils::PopupPausePage();
        Frames(20);  // past the bring-in
        return Shown<PausePage>(name);
    }
    // Looks at the collider and not at the button's text, because the collider is what receives
    // taps.
    bool SurrenderTakesTaps(PausePage& page) {
        return page.transSurrenderBtn->gameObject()->GetComponent<engine::UICollider>()->enabled();
    }
};

TEST_F(Pause, EachModeShowsItsPageTargetsAndClock) {
    struct Case {
        const char* what;
        GameMode mode;
        const char* level;
        const char* page;
        std::string hint;
        std::vector<std::string> targets, icons;
        bool surrender, paused;
    };
    const std::string g = Grey, e = End;
    // Targets are grey with the Mission2 icon, the look of an unfinished task. "Nowhere" is in
    // none of the tables, so it has neither targets nor a heading.
    const std::vector<Case> cases = {
        {"a normal level lists its sub-tasks as targets, not progress",
         GameMode::Normal,
         "L",
         "PausePageEx",
         "Targets",
         {g + "Kill 9" + e, g + "Main tower 0" + e, g + "Towers 2" + e},
         {"Icon_Aims_Mission2", "Icon_Aims_Mission2", "Icon_Aims_Mission2"},
         true,
         true},
        {"two reward rows, two targets",
         GameMode::Normal,
         "L2",
         "PausePageEx",
         "Targets",
         {g + "Within 01:30" + e, g + "Main tower 0" + e},
         {"Icon_Aims_Mission2", "Icon_Aims_Mission2"},
         true,
         true},
        {"a level without sub-tasks shows no heading over nothing",
         GameMode::Normal,
         "Nowhere",
         "PausePageEx",
         "",
         {},
         {},
         true,
         true},
        {"a dare battle has its main target and no icons",
         GameMode::Dare,
         "L",
         "PausePage",
         "Targets",
         {g + "Hold" + e},
         {},
         true,
         true},
        {"zombie battles have no targets", GameMode::Zombie, "L", "PausePage", "", {}, {}, true, true},
        {"online battles run on behind the page",
         GameMode::Online,
         "L",
         "PausePage",
         "",
         {},
         {},
         true,
         false},
        {"training cannot be given up", GameMode::Train, "L", "PausePage", "", {}, {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // googletest has already set up the first case and will take down the last one. The cases
        // between need a fresh battle.
        if (&c != &cases.front()) {
            TearDown();
            SetUp();
        }
        Battle(c.mode, c.level);
        PausePage* page = Open(c.page);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->TargetHint(), c.hint);
        EXPECT_EQ(Texts(page->TargetDescList()), c.targets);
        EXPECT_EQ(Texts(page->TargetIconList()), c.icons);
        EXPECT_EQ(SurrenderTakesTaps(*page), c.surrender);
        // An enabled button is pure white, [ffffff], which is not the fixture's White; a disabled
        // one has the fixture's Grey.
        EXPECT_EQ(page->surrendbtnText(), (c.surrender ? "[ffffff]" : Grey) + std::string("Give up") + End);
        EXPECT_EQ(TimeEx::IsPaused(), c.paused);
        EXPECT_EQ(page->titleText(), "");
    }
}

TEST_F(Pause, StopGameOnceTheBringInHasFinished) {
    Battle(GameMode::Normal);
    UIUtils::PopupPausePage();
    // After one frame the page already counts as shown although it is still moving in, so being
    // shown is no sign that StopGame has gone out.
    Frames(1);
    EXPECT_TRUE(IsShown("PausePageEx"));
    EXPECT_EQ(stopGame, 0) << "still coming in";
    Frames(20);
    EXPECT_EQ(stopGame, 1);
}

TEST_F(Pause, ResumeAndCloseRunTheClockAgain) {
    for (const char* way : {"resume", "close"}) {
        SCOPED_TRACE(way);
        Battle(GameMode::Zombie);
        PausePage* page = Open("PausePage");
        ASSERT_NE(page, nullptr);
        const float before = engine::Time::time();
        Frames(30);
        EXPECT_NEAR(engine::Time::time(), before, 0.01f) << "game time stands";
        if (std::string(way) == "resume")
            page->OnTapResume();
        else
            page->ClickClose();
        EXPECT_FALSE(TimeEx::IsPaused());
        // 30 frames make about 1 s at normal scale, well over the 0.5 s asked for below.
        Frames(30);
        EXPECT_FALSE(IsShown("PausePage"));
        EXPECT_GT(engine::Time::time(), before + 0.5f);
        // Coming at the end of the round, this pair leaves a fixture that is set up, which
        // googletest's own TearDown after the loop relies on.
        TearDown();
        SetUp();
    }
}

TEST_F(Pause, SurrenderEndsTheBattleLostOnceWithTimeStillPaused) {
    Battle(GameMode::Normal);
    PausePage* page = Open("PausePageEx");
    ASSERT_NE(page, nullptr);
    page->OnTapSurrender();
    // The whole list is compared, so a second finish call would fail here as well as a wrong mode
    // or result.
    EXPECT_EQ(screen->calls, std::vector<std::string>{"FinishGameInTime Normal Lose 1"});
    EXPECT_EQ(status->BattleResult(), BattleResult::Lose);
    EXPECT_TRUE(TimeEx::IsPaused()) << "the result page resumes time";
    Frames(20);
    EXPECT_FALSE(IsShown("PausePageEx"));

    // The page again while the battle ends: a second surrender does nothing.
    UIUtils::PopupPausePage();
    Frames(20);
    // The battle already has its result, so this tap is dropped: no further call is recorded, and
    // the page stays open where the first tap closed it.
    page->OnTapSurrender();
    EXPECT_EQ(screen->calls.size(), 1u);
    EXPECT_TRUE(IsShown("PausePageEx"));
}

TEST_F(Pause, SurrenderWithoutAPlayerTeamIsIgnored) {
    // Battle is not called, so there is no player team. The mode is set by hand because the opener
    // needs it to choose the page.
    LocalUserProfile::inst()->GameMode = GameMode::Normal;
    PausePage* page = Open("PausePageEx");
    ASSERT_NE(page, nullptr);
    page->OnTapSurrender();
    EXPECT_TRUE(screen->calls.empty());
    EXPECT_TRUE(IsShown("PausePageEx"));
}

TEST_F(Pause, HidingLeavesTimePausedAndHidesOnlyWhatIsOpen) {
    Battle(GameMode::Normal);
    Open("PausePageEx");
    // Hiding only takes the page away. Time has to be restarted elsewhere, as closing the result
    // page does.
    UIUtils::HidePausePage();
    Frames(20);
    EXPECT_FALSE(IsShown("PausePageEx"));
    EXPECT_TRUE(TimeEx::IsPaused());
    UIUtils::HidePausePage();  // nothing open: nothing to do
    EXPECT_FALSE(IsShown("PausePage"));
}

}  // namespace
