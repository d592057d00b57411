#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/physics/Physics2D.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/time/Time.h"
#include "game/battle/ai/BasicAIWaveCtrl.h"
#include "game/battle/field/teams/BattlefieldFlagMgr.h"
#include "game/battle/field/teams/Teams.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/core/events/Messenger.h"
#include "game/core/layers/PhysicsLayerTable.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/settings/GameConfigManager.h"
#include "tests/game/data/tables/support/TablesTestSupport.h"

namespace {

// Level 1 of the sample package in the shipped scene "1", with the shipped soldiers and towers.
class ShippedBattle : public tables_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        const std::string content = std::string(SK_SOURCE_DIR) + "/content";
        GameConfigManager::AssetPath(content + "/settings/GameConfig.json");
        PhysicsLayerTable layers = PhysicsLayerTable::Load(content + "/" + PhysicsLayerTable::kSettingsPath);
        engine::Physics2D::Configure(layers.settings());
        PhysicsLayerTable::Install(std::move(layers));
        engine::Resources::SetContentDir(content);
        ASSERT_TRUE(engine::Prefs::Open((dir_ / "prefs.db").string()));
        ASSERT_TRUE(DataPackLoader::LoadBuiltPackage(std::string(SK_DATAPACK_DIR) + "/ConfigFile.zip"));
        engine::Random::InitState(3);
        Messenger<BaseBody*>::AddListener(
            "MSG_CreateUnit", Callback<BaseBody*>([this](BaseBody* b) {
                if (!b->ifA_()) made.push_back({b->UnitCode(), b->transform()->position().x});
            }));
    }
    void TearDown() override {
        TablesTest::TearDown();
        engine::Prefs::Close();
        engine::Resources::SetContentDir("content");
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world_->Frame(1.0 / 30.0);
    }

    struct Made {
        std::string code;
        float x;
    };
    std::vector<Made> made;
};

TEST_F(ShippedBattle, TheEnemySendsItsSoldiersFromBehindItsFrontier) {
    LocalUserProfile::inst()->ChooseGame(GameMode::Normal, "1");
    {
        engine::World::CreationScope scope;
        ASSERT_TRUE(engine::Resources::LoadSceneFile("1"));
    }
    Frames(1);
    auto* ctrl = TeamB::Inst()->gameObject()->GetComponent<BasicAIWaveCtrl>();
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->GetType().name, std::string("NormalLevelAICtrl"));
    const float frontier = BattlefieldFlagMgr::Inst()->GetFlagPosX(false);

    // They walk at the player: the leftmost any of them came, watched frame by frame, since the
    // player's tower shoots down the first ones that arrive.
    float leftMost = 1e9f;
    for (int i = 0; i < 60 * 30; ++i) {
        Frames(1);
        for (BaseBody* b : BattlefieldUnitsMgr::inst()->GetAliveUnits(false))
            if (b->UnitCode()[0] == 'E') leftMost = std::min(leftMost, b->transform()->position().x);
    }
    std::set<std::string> codes;
    int soldiers = 0;
    for (const auto& m : made) {
        if (m.code[0] != 'E') continue;
        ++soldiers;
        codes.insert(m.code);
        EXPECT_GE(m.x, frontier) << m.code;
    }
    EXPECT_GE(soldiers, 4);  // a wave every 7.8 s at 60 % after the first
    for (const auto& code : codes) EXPECT_TRUE(code == "E1" || code == "E2") << code;
    EXPECT_LT(leftMost, frontier);
    EXPECT_NE(BattlefieldUnitsMgr::inst()->FindMainTower(-1), nullptr);
    for (const auto& e : TakeErrors()) ADD_FAILURE() << e;
}

}  // namespace
