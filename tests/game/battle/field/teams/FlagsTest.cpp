/*
 * Checks how flags set each side's deployment frontier and occupy cells of the building grid. The
 * player may deploy at or left of its frontier, the enemy at or right of its own. Fallen towers
 * add flags, which can move a frontier and hide the flags behind it, and hiding gives cells back.
 * The tests compare flag visibility, frontier positions and grid marks after each step; most need
 * one frame first so that the opening flags exist.
 */
#include <cfloat>
#include <string>
#include <vector>

#include "tests/game/battle/field/teams/TeamsFixture.h"

namespace {

using teams_test::TeamsFixture;

class Flags : public TeamsFixture {
protected:
    // The battle is started before the flag manager is fetched, and no frame is run here, so a
    // test can still look at the state before the opening flags.
    void SetUp() override {
        TeamsFixture::SetUp();
        StartBattle(GameMode::Normal);
        flags = BattlefieldFlagMgr::Inst();
        grid = BuildingGridMgr::inst();
    }
    // Marks of cells first..last.
    std::vector<int> Marks(int first, int last) {
        std::vector<int> m;
        for (int k = first; k <= last; ++k) m.push_back(grid->Mark(k));
        return m;
    }
    bool Shown(const engine::Ref<engine::SceneObject>& f) { return f->activeSelf(); }
    bool ValidPlayer(float x) {
        float boundary = 0;
        return flags->IsValidFlagArea({x, 0, 0}, true, boundary);
    }
    bool ValidEnemy(float x) {
        float boundary = 0;
        return flags->IsValidFlagArea({x, 0, 0}, false, boundary);
    }

    static constexpr int E = BuildingGridMgr::EmptyCeil;
    BattlefieldFlagMgr* flags = nullptr;
    BuildingGridMgr* grid = nullptr;
};

TEST_F(Flags, FrontiersBeforeAndWithoutFlags) {
    EXPECT_TRUE(ValidPlayer(0));
    EXPECT_FALSE(ValidPlayer(0.5f));
    EXPECT_TRUE(ValidEnemy(0));
    EXPECT_FALSE(ValidEnemy(-0.5f));

    // With no flags to compare, the player's frontier drops to -FLT_MAX and the enemy's rises to
    // FLT_MAX, closing the field to both. Even x -1e30 is right of the player's frontier, about
    // -3.4e38.
    flags->RefreshFlagPosX();  // over empty lists
    for (float x : {-1e30f, 0.0f, 1e30f}) {
        float boundary = 0;
        EXPECT_FALSE(flags->IsValidFlagArea({x, 0, 0}, true, boundary)) << x;
        EXPECT_EQ(boundary, -FLT_MAX);
        EXPECT_FALSE(flags->IsValidFlagArea({x, 0, 0}, false, boundary)) << x;
        EXPECT_EQ(boundary, FLT_MAX);
    }
}

TEST_F(Flags, OpeningFlagsHoldCellsAndBoundDeployment) {
    Frames(1);
    ASSERT_EQ(flags->playerFlags.size(), 1u);
    EXPECT_FLOAT_EQ(flags->playerFlags[0]->transform()->position().z, 4.9f);
    // Player cells carry 1 and enemy cells -1. The flag at 1660 holds cells 41 and 42, the one at
    // 1820 holds 45 and 46. Between the two frontiers, as at x 1700, neither side may deploy.
    EXPECT_EQ(Marks(40, 47), (std::vector<int>{E, 1, 1, E, E, -1, -1, E}));
    EXPECT_TRUE(ValidPlayer(1660)) << "at the frontier";
    EXPECT_FALSE(ValidPlayer(1661));
    EXPECT_TRUE(ValidEnemy(1820));
    EXPECT_FALSE(ValidEnemy(1819));
    EXPECT_EQ(flags->GetFlagPosX(true), 1660);
    EXPECT_EQ(flags->GetFlagPosX(false), 1820);
}

TEST_F(Flags, CaptureMovesTheFrontierAndHidesFlagsBehindIt) {
    Frames(1);
    auto& player = flags->playerFlags;
    // The second argument names the side that lost the tower, so false adds a flag to the player's
    // list.
    flags->RefreshFlagOnC4Destroy({2400, 0, 0}, false);  // an enemy secondary tower falls
    ASSERT_EQ(player.size(), 2u);
    EXPECT_EQ(flags->playerFlagPosX, 2400);
    // Finding the text at position 0 tests for a prefix, so anything following it in the name is
    // accepted.
    EXPECT_EQ(player[1]->name().rfind("FlagShort_W", 0), 0u);
    EXPECT_FALSE(Shown(player[0]));
    EXPECT_TRUE(Shown(player[1]));
    EXPECT_EQ(Marks(41, 42), (std::vector<int>{E, E})) << "a hidden flag frees its cells";
    EXPECT_EQ(Marks(60, 61), (std::vector<int>{1, 1}));

    // A second capture behind the frontier: hidden at once, its cells free, the frontier stays.
    flags->RefreshFlagOnC4Destroy({2000, 0, 0}, false);
    // The player's frontier is its rightmost flag: 2000 is less than 2400, so it does not move
    // back.
    EXPECT_EQ(flags->playerFlagPosX, 2400);
    EXPECT_FALSE(Shown(player[2]));
    EXPECT_EQ(Marks(50, 51), (std::vector<int>{E, E}));

    // A flag at exactly the frontier stays shown with the older one.
    flags->RefreshFlagOnC4Destroy({2400, 0, 0}, false);
    EXPECT_TRUE(Shown(player[1]));
    EXPECT_TRUE(Shown(player[3]));

    // A player secondary tower left of the player frontier: the zones overlap, both foremost shown.
    flags->RefreshFlagOnC4Destroy({1000, 0, 0}, true);
    // The enemy's frontier is its leftmost flag, so 1000 replaces 1820. Position 1500 then lies
    // within both zones, 1000 and up for the enemy and up to 2400 for the player.
    EXPECT_EQ(flags->enemyFlagPosX, 1000);
    EXPECT_TRUE(Shown(flags->enemyFlags[1]));
    EXPECT_FALSE(Shown(flags->enemyFlags[0]));
    EXPECT_TRUE(Shown(player[1]));
    EXPECT_TRUE(ValidPlayer(1500) && ValidEnemy(1500));
}

TEST_F(Flags, ShowingAgainMarksOnlyWhenTheStateChanges) {
    Frames(1);
    flags->RefreshFlagOnC4Destroy({2400, 0, 0}, false);
    // A fort now stands where the hidden opening flag was.
    grid->MarkCeil(-1, 1660, 2);
    // If a flag that is already hidden released its cells again, this call would wipe the fort's
    // marks.
    flags->SwitchFlagState();  // the hidden flag stays hidden: the fort's cells stay its own
    EXPECT_EQ(Marks(41, 42), (std::vector<int>{-1, -1}));
}

TEST_F(Flags, FlagsWithoutOutlineOrTemplate) {
    WriteFile("Prefab/Etc/Bare", R"({"name": "Bare", "components": [{"type": "BattlefieldFlag"}]})");
    // No frame has run, so this is the first player flag. Lacking a BuildingOutline it marks no
    // cells, yet it still joins the list.
    engine::SceneObject* bare = flags->CreateFlag("Prefab/Etc/Bare", 1000, true);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(Marks(24, 25), (std::vector<int>{E, E}));
    TakeErrors();
    EXPECT_EQ(flags->CreateFlag("Prefab/Etc/Missing", 1000, true), nullptr);
    EXPECT_EQ(TakeErrors().size(), 1u);
    EXPECT_EQ(flags->CreateFlag("Prefab/Etc/Missing", 1000, true), nullptr);
    // The bare flag is the one entry; the two failed creations added nothing.
    EXPECT_EQ(flags->playerFlags.size(), 1u);
}

}  // namespace
