/*
 * Checks the bars that show how long a unit still takes to deploy, from binding a unit to handing
 * the bar back to the pool. The panel keeps a list of bound units; frames of a quarter second
 * advance the progress and move the bars to their units. The last tests cover the way from the
 * units' call to the panel, and the UI camera that turns world positions into HUD positions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/gui/UIControls.h"
#include "engine/scene/World.h"
#include "game/battle/hud/bars/DeployTimingPanel.h"
#include "game/battle/hud/bars/HudPlacement.h"
#include "game/battle/hud/root/BattlefieldScreen.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "tests/game/battle/hud/bars/BarsFixture.h"

namespace {

using Hud::DeployTimingPanel;

class DeployBars : public bars_test::BarsFixture {
protected:
    void SetUp() override {
        BarsFixture::SetUp();
        panel = AddToUI("Prefab/GUI/Battlefield/DeployTimingPanel")->GetComponent<DeployTimingPanel>();
        ASSERT_NE(panel, nullptr);
    }
    engine::Transform* Unit(float x) {
        engine::SceneObject* o = world_->CreateObject("unit");
        o->transform()->position({x, 100, 0});
        return o->transform();
    }
    // Reads the list without a bounds check, so the tests assert its size first wherever it may
    // have changed.
    float Value(size_t i) const { return panel->List()[i].progressBar->value(); }
    DeployTimingPanel* panel = nullptr;
};

TEST_F(DeployBars, NoBarWithoutDeployTime) {
    for (float sustain : {0.0f, -1.0f}) {
        panel->BindObject(Unit(0), sustain);
        EXPECT_TRUE(panel->List().empty()) << sustain;
    }
}

TEST_F(DeployBars, FillsWithGameTimeAndGoesBackToThePool) {
    engine::Transform* unit = Unit(200);
    panel->BindObject(unit, 2);
    ASSERT_EQ(panel->List().size(), 1u);
    // A reference of its own lets the test tell, once the bar has left the list, a pooled object
    // from a destroyed one.
    engine::Ref<engine::SceneObject> bar = panel->List()[0].uiObj;
    EXPECT_FLOAT_EQ(Value(0), 0);
    EXPECT_EQ(bar->transform()->parent(), panel->transform());

    // Four quarters are 1 s of the 2 s bound above, so the bar is half full.
    Quarters(4);
    EXPECT_FLOAT_EQ(Value(0), 0.5f);
    const engine::Vector3 at = bar->transform()->position();
    const engine::Vector3 expected = Hud::HudPlacement::WorldToHud(unit->position());
    EXPECT_FLOAT_EQ(at.x, expected.x);
    EXPECT_FLOAT_EQ(at.y, expected.y);

    // Eight quarters make 2 / 2 = 1 exactly. A bar leaves once its progress is above 1, which
    // takes the ninth quarter.
    Quarters(4);
    ASSERT_EQ(panel->List().size(), 1u) << "progress exactly 1 stays";
    Quarters(1);
    EXPECT_TRUE(panel->List().empty());
    ASSERT_TRUE(bar) << "the bar is pooled, not destroyed";
    EXPECT_TRUE(ObjectPoolManager::instance()->IsIdle(bar.get()));

    panel->BindObject(Unit(0), 1);
    ASSERT_EQ(panel->List().size(), 1u);
    EXPECT_EQ(panel->List()[0].uiObj.get(), bar.get()) << "the pool hands the same bar out again";
    EXPECT_FLOAT_EQ(Value(0), 0);
}

TEST_F(DeployBars, BarsEndingTogetherGoInOneFrameAndTheOthersFollow) {
    engine::Transform* gone = Unit(0);
    panel->BindObject(Unit(-100), 1);
    panel->BindObject(gone, 5);
    panel->BindObject(Unit(100), 1);
    engine::Transform* stays = Unit(300);
    panel->BindObject(stays, 5);

    // With this unit's bar gone, the two 1 s bars are neighbours in the list and both run out at
    // 1.25 s. A loop that skipped the entry after a removed one would leave one of them behind.
    engine::World::Destroy(gone->gameObject());
    Quarters(1);
    ASSERT_EQ(panel->List().size(), 3u) << "a unit gone loses its bar in the next frame";
    Quarters(4);
    ASSERT_EQ(panel->List().size(), 1u);
    stays->position({400, 100, 0});
    Quarters(1);
    EXPECT_FLOAT_EQ(panel->List()[0].uiObj->transform()->position().x,
                    Hud::HudPlacement::WorldToHud(stays->position()).x);
}

TEST_F(DeployBars, NothingMovesOrFillsWithoutARegistry) {
    panel->BindObject(Unit(0), 2);
    // The registry goes at once, before the first frame, so a second of frames must leave the bar
    // bound but empty.
    engine::World::DestroyImmediate(registry->gameObject());
    Quarters(4);
    EXPECT_FLOAT_EQ(Value(0), 0);
}

TEST_F(DeployBars, TheScreenHandsDeployBarsToThePanel) {
    // Install connects the global DeployTimingPanel, which units call, with the HUD's class of the
    // same name; the leading :: below picks the global one.
    BattlefieldScreen::Install();
    battle_test::TestE1* unit = Spawn<battle_test::TestE1>(1, 50);
    ::DeployTimingPanel::BindObject(unit, 3);  // the port's forwarder, as the units call it
    ASSERT_EQ(panel->List().size(), 1u);
    EXPECT_EQ(panel->List()[0].bindUnit.get(), unit->transform());
    EXPECT_FLOAT_EQ(panel->List()[0].sustain, 3);
}

}  // namespace

namespace {

using Placement = bars_test::BarsFixture;

// The UI root hands its camera over; until then the first UI camera places the bars.
TEST_F(Placement, BarsGoThroughTheUICameraHandedOver) {
    engine::UICamera* first = engine::UICamera::First();
    engine::UIRoot* other = engine::UIRoot::Create();
    // The second root is moved far away so that the two cameras give different HUD positions;
    // otherwise the comparisons below could not tell which camera was used.
    other->transform()->position({5000, 0, 0});
    engine::UICamera* second =
        other->transform()->Find("Camera")->gameObject()->GetComponent<engine::UICamera>();
    world_->Frame(0.25);
    const engine::Vector3 world{200, 100, 0};
    EXPECT_EQ(Hud::HudPlacement::HudCamera(), first);
    EXPECT_FLOAT_EQ(Hud::HudPlacement::WorldToHud(world).x, first->WorldToUI(world, *mainCamera).x);
    Hud::HudPlacement::HudCamera(second);
    EXPECT_EQ(Hud::HudPlacement::HudCamera(), second);
    EXPECT_FLOAT_EQ(Hud::HudPlacement::WorldToHud(world).x, second->WorldToUI(world, *mainCamera).x);
    EXPECT_NE(Hud::HudPlacement::WorldToHud(world).x, first->WorldToUI(world, *mainCamera).x);
    EXPECT_FLOAT_EQ(Hud::HudPlacement::WorldToHud(world).z, 0);
}

}  // namespace
