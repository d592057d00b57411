/*
 * Loads the real battle scene "1" and runs it for 300 frames to check that its content works with
 * the battle code. Set-up removes the fixture's own field objects and copies shipped content into
 * the temporary folder, where the fixture's tables and test towers already are. The test then
 * chooses mode and level, loads the scene, and checks positions after the first frame and
 * stability after the rest.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "engine/resources/Resources.h"
#include "game/battle/state/FightStatusDataMgr.h"
#include "game/battle/units/common/BaseBodyMaker.h"
#include "tests/game/battle/field/teams/TeamsFixture.h"

namespace {

namespace fs = std::filesystem;
using teams_test::TeamsFixture;

// The shipped battle scene "1" with its flags and art, over the fixture's tables and test towers.
class SceneOne : public TeamsFixture {
protected:
    void SetUp() override {
        TeamsFixture::SetUp();
        // The fixture's own terrain, grid and singletons give way to the scene's.
        const std::vector<engine::SceneObject*> roots = world_->roots();
        // Walks a copy of the root list, because destroying a root changes the world's own list
        // during the loop.
        for (engine::SceneObject* root : roots)
            if (root->name() == "Terrain" || root->name() == "Grid" ||
                root->GetComponent<BattlefieldUnitsMgr>() || root->GetComponent<FightStatusDataMgr>())
                engine::World::DestroyImmediate(root);
        const fs::path shipped = fs::path(SK_SOURCE_DIR) / "content";
        const fs::path content = dir_ / "content";
        // The folder has to exist first, since copy_file does not create missing parents.
        fs::create_directories(content / "scenes");
        fs::copy_file(shipped / "scenes" / "1.json", content / "scenes" / "1.json");
        // Without options, copy takes the files directly in the folder and leaves out its
        // subfolders.
        fs::copy(shipped / "resources" / "Atlas", content / "resources" / "Atlas");
        fs::copy(shipped / "resources" / "Prefab" / "Etc", content / "resources" / "Prefab" / "Etc",
                 fs::copy_options::overwrite_existing);
        fs::copy(shipped / "resources" / "Prefab" / "BattlefieldBG",
                 content / "resources" / "Prefab" / "BattlefieldBG");
        fs::copy(shipped / "resources" / "Prefab" / "GUI", content / "resources" / "Prefab" / "GUI",
                 fs::copy_options::recursive);
        // The screen's message list announces the battle's start in the player's language.
        fs::copy(shipped / "resources" / "Languages", content / "resources" / "Languages",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // Drops errors raised so far, so that the check at the end sees only those of the scene
        // and its battle.
        TakeErrors();
    }
};

TEST_F(SceneOne, RunsABattleWithBothMainTowersAtTheirPlaces) {
    // Mode and level are set before loading, as StartBattle does, because here the scene creates
    // the teams.
    LocalUserProfile::inst()->GameMode = GameMode::Normal;
    LocalUserProfile::inst()->LevID = "L";
    {
        engine::World::CreationScope scope;
        ASSERT_TRUE(engine::Resources::LoadSceneFile("1"));
    }
    Frames(1);
    // Fetched anew, since set-up destroyed the fixture's managers.
    BattlefieldUnitsMgr* units = BattlefieldUnitsMgr::inst();
    BaseBody* player = units->FindMainTower(1);
    BaseBody* enemy = units->FindMainTower(-1);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(enemy, nullptr);
    // Main towers stand 380 inward from their team, to the right for the player and to the left
    // for the enemy.
    EXPECT_FLOAT_EQ(player->transform()->position().x, TeamA::Inst()->transform()->position().x + 380);
    EXPECT_FLOAT_EQ(enemy->transform()->position().x, TeamB::Inst()->transform()->position().x - 380);
    EXPECT_NEAR(player->transform()->position().y, BaseBodyMaker::inst().GetCfgBornOffset("C0").y, 2)
        << "standing on the scene's terrain, whose top is at y 0";
    EXPECT_EQ(BuildingGridMgr::inst()->GetMaxCeilIdx(), 100);
    // The opening frontiers are 160 apart, the same gap as on the fixture's field.
    EXPECT_EQ(BattlefieldFlagMgr::Inst()->playerFlagPosX, 1900);
    EXPECT_EQ(BattlefieldFlagMgr::Inst()->enemyFlagPosX, 2060);

    // With the first frame this makes 300. Getting the same pointer back shows that the player's
    // tower was neither lost nor replaced.
    Frames(299);
    EXPECT_EQ(units->FindMainTower(1), player);
    EXPECT_FALSE(FightStatusDataMgr::inst()->IsFinished());
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
}

}  // namespace
