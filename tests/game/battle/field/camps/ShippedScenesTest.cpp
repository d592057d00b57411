/*
 * Loads the shipped scenes one after another and checks that each comes up with its camps, its
 * level's buildings and its background, without logging errors. For each level row the test sets
 * the profile, lets it choose the scene, loads that and runs a few frames; a listener meanwhile
 * counts the buildings tagged as belonging to camps. That count is compared with the level row
 * plus the camps held from the start. The endless scene is tested separately.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/physics/Physics2D.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/storage/PreferenceStore.h"
#include "game/battle/field/camps/Basecamp.h"
#include "game/battle/field/scene/BattlefieldBGMgr.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/core/base/Json.h"
#include "game/core/events/Messenger.h"
#include "game/core/layers/PhysicsLayerTable.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/data/store/DataPackLoader.h"
#include "game/data/tables/levels/LevelCfgDataMgr.h"
#include "tests/game/battle/support/ShippedPackageFixture.h"

namespace {

// Every level of the package the build makes, in the shipped scene its row names.
class ShippedScenes : public battle_test::ShippedPackageFixture {
protected:
    void SetUp() override {
        SetUpShipped(5);
        // The tag keeps out units created in the same frames by other means, so the count can be
        // compared with the level row.
        Messenger<BaseBody*>::AddListener("MSG_CreateUnit", Callback<BaseBody*>([this](BaseBody* b) {
                                              if (b->initTag_ == "Basecamp") ++placed;
                                          }));
    }
    // Derives the mode from the prefix of the level's name: one starting with "PVP" is played
    // online, and a plain "1" is normal.
    static GameMode ModeOf(const std::string& levID) {
        if (levID.starts_with("PVP")) return GameMode::Online;
        if (levID.starts_with("ZB")) return GameMode::Zombie;
        if (levID.starts_with("CL")) return GameMode::Dare;
        return GameMode::Normal;
    }
    int placed = 0;
};

TEST_F(ShippedScenes, EveryLevelLoadsItsSceneWithItsBackgroundForts) {
    std::ifstream in(std::string(SK_SOURCE_DIR) + "/content/datapack/tables/levelCfgData.json");
    const Json rows = Json::parse(in);
    // Keeps the test from passing on a table so short that the loop checks next to nothing.
    ASSERT_GT(rows.size(), 20u);
    TakeErrors();
    for (const auto& [levID, row] : rows.items()) {
        LocalUserProfile& profile = *LocalUserProfile::inst();
        profile.GameMode = ModeOf(levID);
        profile.LevID = profile.GameMode == GameMode::Online ? "1" : levID;  // the robot's AI level
        // An online game takes its layout from this id and the other modes take theirs from LevID,
        // so setting both lets the row under test apply in either case.
        profile.RobotRandomLevID = levID;
        // Has to follow the mode and the ids, since it works out BattleScene from them.
        profile.RefreshBattleScene();
        ASSERT_EQ(profile.BattleScene, row.at("sc").get<std::string>()) << levID;
        // Reset before the load, because the buildings appear in the frames after it.
        placed = 0;
        ASSERT_TRUE(world_->LoadScene(profile.BattleScene)) << levID;
        Frames(4);  // the scene comes at the start of the next frame
        auto level = LevelCfgDataMgr::Inst().GetLevelCfgData(levID);
        ASSERT_TRUE(level);
        // Counts the registered camps that still exist, passing over empty entries. A camp
        // registers itself while setting up, so a count below the number of children means that
        // one did not.
        int camps = 0;
        for (const auto& [id, node] : BattlefieldUnitsMgr::inst()->GetBasecampTrans())
            if (node) camps += node->gameObject()->GetComponent<Basecamp>() ? 1 : 0;
        const engine::SceneObject* campsRoot = world_->Find("Basecamps");
        EXPECT_EQ(camps, campsRoot ? campsRoot->transform()->childCount() : 0)
            << levID << ": every camp set up";
        // A camp with a side other than 0 raises a tower of its own, which the level row does not
        // list. A row with three forts and two secondary towers in a scene with one held camp
        // gives 3 + 2 + 1 = 6.
        int held = 0;
        if (campsRoot)
            for (engine::Transform* c : campsRoot->transform()->children())
                held += c->gameObject()->GetComponent<Basecamp>()->_direction != 0;
        EXPECT_EQ(placed, static_cast<int>(level->c2c3List.size() + level->fortInfo.size()) + held)
            << levID << ": the row's forts and secondary towers, and the held camps' towers";
        auto* bg = world_->FindObjectOfType<BattlefieldBGMgr>();
        ASSERT_NE(bg, nullptr) << levID;
        // rfind from position 0 asks whether the name starts with the text, so anything after it
        // is allowed. The enum counts from 0 and the names from 1, hence the + 1.
        EXPECT_EQ(
            bg->gameObject()->name().rfind(
                "BG_" + std::to_string(
                            static_cast<int>(BattlefieldBGMgr::GetBattlefieldBG(profile.BattleScene)) + 1),
                0),
            0u)
            << levID << ": " << bg->gameObject()->name();
        for (const auto& e : TakeErrors()) ADD_FAILURE() << levID << ": " << e;
    }
}

// The camps are compared in the order of the scene's children: one for the player, two neutral,
// one for the enemy.
TEST_F(ShippedScenes, TheEndlessSceneHoldsCampsOfBothSides) {
    LocalUserProfile::inst()->GameMode = GameMode::Normal;
    LocalUserProfile::inst()->LevID = "1";
    TakeErrors();
    ASSERT_TRUE(world_->LoadScene("Endless"));
    Frames(4);
    engine::SceneObject* camps = world_->Find("Basecamps");
    ASSERT_NE(camps, nullptr) << "the scene loaded";
    std::vector<int> sides;
    for (engine::Transform* c : camps->transform()->children())
        sides.push_back(c->gameObject()->GetComponent<Basecamp>()->_direction);
    EXPECT_EQ(sides, (std::vector<int>{1, 0, 0, -1}));
    EXPECT_EQ(placed, 2) << "the two held camps' towers; no level forts";
    for (const auto& e : TakeErrors()) ADD_FAILURE() << e;
}

}  // namespace
