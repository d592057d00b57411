/*
 * Plays drags and taps into a HUD and checks what they deploy, what they cost and who gets the
 * gesture. SetUp builds the bar, its top edge and one item, then notes the item and the edge in
 * screen coordinates, from which the tests work out where to press and release. The recorded
 * writes to the camera block show whether the HUD took a drag: an empty list means that it never
 * did.
 */
#include <string>
#include <vector>

#include "engine/gui/Gestures.h"
#include "engine/gui/UIEvents.h"
#include "engine/gui/UIRoot.h"
#include "game/battle/hud/panel/BattleUIPanel.h"
#include "game/ui/widgets/GestureEventHub.h"
#include "tests/game/battle/hud/panel/HudFixture.h"

namespace {

using hud_test::HudFixture;

// A HUD of a bar with one E1 item in its grid and the bar's top edge above it, under a UI root, in a
// running battle; the camera's touch block is a recorded flag that starts set.
class DragTest : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        StartBattle(GameMode::Normal);
        engine::UIRoot* root = engine::UIRoot::Create();
        cam = root->transform()->Find("Camera")->gameObject()->GetComponent<engine::UICamera>();
        engine::SceneObject* o = world_->CreateObject("BattleUIPanel", cam->transform());
        engine::SceneObject* bar = world_->CreateObject("Bar", o->transform());
        // The bar is 184 high around y -448, so its top lies at -448 + 92 = -356, where the limit
        // below is put. The item, 144 high around the same y, ends at -376 and so stays inside the
        // bar.
        bar->transform()->localPosition({0, -448, 0});
        bar->AddComponent<engine::UICollider>()->size({1920, 184});
        engine::SceneObject* limit = world_->CreateObject("DragBottomLimit", o->transform());
        limit->transform()->localPosition({0, -356, 0});
        hud = o->AddComponent<BattleUIPanel>();
        hud->dragBottomLimit = limit->transform();
        engine::SceneObject* grid = world_->CreateObject("Grid", o->transform());
        grid->transform()->localPosition({0, -448, 0});
        engine::SceneObject* itemObject = world_->CreateObject("E1", grid->transform());
        itemObject->AddComponent<engine::UICollider>()->size({144, 144});
        item = itemObject->AddComponent<Hud::UIBuildItem>();
        item->InitItem("E1", 1, 0);
        HudSeams::CameraBlocked.Install([this] { return blocked; });
        // Each write is logged as well as kept, because a block set and then put back would not
        // show in the flag alone.
        HudSeams::BlockCamera.Install([this](bool b) {
            blocked = b;
            blocks.push_back(b);
        });
        Messenger<engine::Vector3>::AddListener(
            HudEvents::TapBattlefieldSky, Callback<engine::Vector3>([this](engine::Vector3) { ++skyTaps; }));
        Frames(2);
        Energy(80);
        Frames(1);
        // Both positions are read after the frames above and once the HUD has its limit, as the
        // tests compare them with gesture positions on the screen.
        itemAt = cam->UIToScreen(item->transform()->position());
        barTop = BattleUIPanel::LimitDragPosOnScreen().y;
    }
    // A drag from the item to `to`, as the gesture hub hands it over.
    void Drag(engine::Vector2 from, engine::Vector2 to) {
        // One gesture object serves all three phases. startPosition stays at `from`, and the
        // release comes at the same point as the single move. The closing frame lets a deployed
        // unit appear before the caller counts.
        engine::DragGesture g;
        g.startPosition = from;
        g.position = from;
        g.phase = engine::GesturePhase::Started;
        hud->OnDragEvt(&g);
        g.position = to;
        g.phase = engine::GesturePhase::Updated;
        hud->OnDragEvt(&g);
        g.phase = engine::GesturePhase::Ended;
        hud->OnDragEvt(&g);
        Frames(1);
    }
    engine::UICamera* cam = nullptr;
    BattleUIPanel* hud = nullptr;
    Hud::UIBuildItem* item = nullptr;
    engine::Vector2 itemAt;
    float barTop = 0;
    bool blocked = true;
    std::vector<bool> blocks;
    int skyTaps = 0;
};

TEST_F(DragTest, AReleaseOnTheItemOrBelowTheBarBuildsNothingAndRestoresTheCameraBlock) {
    ASSERT_LT(itemAt.y, barTop);
    ASSERT_EQ(hud->SeachUIItemAt(itemAt), item);
    ASSERT_TRUE(item->IsPowerEnough());
    const size_t before = created.size();
    // The first release is 5 right and 20 up from the item's centre. The second is 300 to the side
    // and just 4 under the bar's top edge, so it tests the edge and not the item.
    for (engine::Vector2 to :
         {itemAt + engine::Vector2{5, 20}, engine::Vector2{itemAt.x + 300, barTop - 4}}) {
        blocks.clear();
        Drag(itemAt, to);
        EXPECT_EQ(created.size(), before) << to.x << ", " << to.y;
        EXPECT_EQ(blocks, (std::vector<bool>{true, true})) << "blocked for the drag, then as it was";
        EXPECT_TRUE(blocked);
        EXPECT_EQ(item->tapState, 0) << "dropped back";
        EXPECT_FALSE(hud->isDragging);
    }
    EXPECT_FLOAT_EQ(BattlefieldPowerMgr::inst()->CurrentPower(), 80);

    // With the block off beforehand the drag must end by writing false, which shows that the
    // earlier value is put back and not a fixed true. The deploy costs 50, leaving 30 of 80.
    blocked = false;
    blocks.clear();
    Drag(itemAt, {300, 500});
    EXPECT_EQ(created.size(), before + 1) << "a drop on the field deploys";
    EXPECT_FLOAT_EQ(BattlefieldPowerMgr::inst()->CurrentPower(), 30);
    EXPECT_EQ(blocks, (std::vector<bool>{true, false}));
}

TEST_F(DragTest, ADragBetweenItemsIsTheCamerasAndAnUnpaidOneWarnsOnce) {
    // This drag starts at the item's height but 300 beside it, and the next one right above the
    // bar. Both end where a drop from the item would deploy, so only the start can rule them out.
    Drag({itemAt.x + 300, itemAt.y}, {300, 500});
    EXPECT_EQ(blocks, std::vector<bool>{}) << "left to the camera";
    Drag({itemAt.x, barTop + 100}, {300, 500});
    EXPECT_EQ(blocks, std::vector<bool>{}) << "no item on the field";

    Energy(10);
    Frames(1);
    const size_t before = created.size();
    Drag(itemAt, {300, 500});
    // The drag hands over three phases, yet the shortage, 10 against a cost of 50, is announced
    // once.
    EXPECT_EQ(energyWarnings, 1);
    EXPECT_EQ(created.size(), before);
    EXPECT_EQ(blocks, std::vector<bool>{});
    EXPECT_EQ(item->tapState, 0);
}

TEST_F(DragTest, WithDragsSwitchedOffNothingDeploysAndTapsStillReachTheField) {
    Messenger<bool>::Broadcast(HudEvents::OnUpdateFireEnable, false);
    const size_t before = created.size();
    Drag(itemAt, {300, 500});
    EXPECT_EQ(created.size(), before);
    EXPECT_EQ(blocks, std::vector<bool>{});
    engine::TapGesture tap{{300, 500}};
    hud->OnTapEvt(&tap);
    EXPECT_EQ(skyTaps, 1);
    engine::TapGesture onBar{itemAt};
    hud->OnTapEvt(&onBar);
    EXPECT_EQ(skyTaps, 1) << "taps on the bar are the items'";

    Messenger<bool>::Broadcast(HudEvents::OnUpdateFireEnable, true);
    Drag(itemAt, {300, 500});
    EXPECT_EQ(created.size(), before + 1);
}

TEST_F(DragTest, TheHudHidesAtTheBattlesEndAndStopsListening) {
    Messenger<bool>::Broadcast(HudEvents::ShouldCloseBattleUIPanel, false);
    EXPECT_FALSE(hud->gameObject()->activeSelf());
    engine::TapGesture tap{{300, 500}};
    // The tap goes through the hub and not straight to the HUD, since a direct call would reach
    // OnTapEvt even after the HUD had dropped its listener.
    GestureEventHub::OnTapEvt().Invoke(&tap);
    EXPECT_EQ(skyTaps, 0);
}

}  // namespace
