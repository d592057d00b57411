/*
 * Places units, camps and towers on a field 3000 units wide and checks what the shipped minimap
 * draws for them on a strip of 600. The fixture supplies the camera view and the strip's edges, a
 * test spawns units or sends tower events, and frames or a direct refresh bring the map up to
 * date. Expected indicator and bar positions come from one rule: strip x = field x / 5 - 300. The
 * parts keep different rates: the camera frame moves every frame, indicators change every 2 s, and
 * tower health changes inside the event. The lookup tables are tested apart, without a world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/gui/UIControls.h"
#include "engine/gui/UISprite.h"
#include "engine/scene/TypeRegistry.h"
#include "game/battle/field/camps/Basecamp.h"
#include "game/battle/hud/minimap/UIMinimap.h"
#include "game/battle/port/BattleEvents.h"
#include "game/data/store/ConfigReloadList.h"
#include "tests/game/battle/hud/messages/HudFixture.h"

namespace {

// Differs from the plain test unit only in its code, which has its own row in the tables that
// SetUp packs.
class TestJ4 : public battle_test::TestUnit {
    SK_COMPONENT(TestJ4, battle_test::TestUnit)
public:
    std::string Code() const override { return "J4"; }
};

}  // namespace

SK_REGISTER(TestJ4) {}

namespace {

using battle_test::TestC0;
using battle_test::TestC2;
using battle_test::TestC4;
using battle_test::TestE1;
using battle_test::TestF1;
using battle_test::TestT1;

// The shipped minimap with its strip cut to 600 units (-300 to 300), over a field 3000 units wide
// (0 to 3000) seen through a camera 1000 wide, standing where `view.progress` says.
class Minimap : public hud_test::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        // A copy, so the shared tables stay as they are for other tests. The J4 row goes in just
        // before X9; without an X9 entry, find would return npos and insert would throw
        // std::out_of_range.
        auto tables = battle_test::kBattleTables;
        const std::string j4 = "\"J4\": \"1,1,3,5,1,0,1,4,0,240,180,90,100,1,0.5,0.6,0.5\", ";
        tables[0].second.insert(tables[0].second.find("\"X9\""), j4);
        Package(tables);
        // Reloading comes after the new package is in place, otherwise the J4 row would not be in
        // the configs.
        ConfigReloadList::ReloadAll();
        *UIMinimap::cameraView = [this] { return camera; };
        root = Shipped("Prefab/GUI/Battlefield/Minimap");
        ASSERT_TRUE(root);
        map = root->GetComponent<UIMinimap>();
        // Both edges are moved before any frame runs, since the map starts up in the first frame
        // that has a camera. The distance between them, 600, is what the positions below are
        // scaled to.
        for (auto [edge, x] : {std::pair{"LeftEdge", -300.0f}, std::pair{"RightEdge", 300.0f}})
            root->transform()->Find(edge)->localPosition({x, -308, 0});
    }
    struct Shown {
        std::string type;
        float x, y;
        // 1 for blue, -1 for red and 0 for any other colour, grey included.
        int side;
        // Compares type, then x, y and side, so expected lists have to be written in that sorted
        // order.
        auto operator<=>(const Shown&) const = default;
    };
    // Reads back only what is visible: hidden pool items are skipped, and the rest are sorted so
    // that their order in the pool does not matter.
    std::vector<Shown> Indicators() const {
        std::vector<Shown> out;
        for (const MinimapIndicateItem& item : map->indicateItems) {
            if (!item.obj->activeInHierarchy()) continue;
            const engine::Color c = item.sprite->color();
            const int side = c == UIMinimap::Color_Blue ? 1 : c == UIMinimap::Color_Red ? -1 : 0;
            const engine::Vector3 p = item.obj->transform()->localPosition();
            out.push_back({item.obj->name(), p.x, p.y, side});
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    float FrameWidth() const {
        return static_cast<float>(map->frameTrans->gameObject()->GetComponent<engine::UIWidget>()->width());
    }
    float FrameX() const { return map->frameTrans->localPosition().x; }
    // Registers a camp by hand under its object's id. The direction is set before the registry
    // learns of the camp, so the map does not meet one without its side.
    engine::Transform* Camp(int direction, float x) {
        engine::SceneObject* o = world_->CreateObject("camp");
        o->transform()->position({x, 0, 0});
        Basecamp* camp = o->AddComponent<Basecamp>();
        camp->enabled(false);  // placed, not built
        camp->_direction = direction;
        registry->AddTransToBasecamp(o->GetInstanceID(), o->transform());
        return o->transform();
    }

    // The lambda in SetUp returns the present value each time the map asks, so a test moves the
    // camera by changing this field. Empty stands for no camera.
    std::optional<MinimapCameraView> camera = MinimapCameraView{0, 3000, 1000, 0};
    engine::SceneObject* root = nullptr;
    UIMinimap* map = nullptr;
};

TEST_F(Minimap, FrameIsTheCamerasShareOfTheStripAndFollowsItEveryFrame) {
    Frames(1);
    ASSERT_TRUE(map->isStarted);
    // The camera sees 1000 / 3000 of the field, and a third of the 600-unit strip is 200.
    EXPECT_FLOAT_EQ(FrameWidth(), 200);
    struct Row {
        float progress, x;
    };
    // The frame is 200 wide and stays inside the strip, so its centre runs from -300 + 100 to 300
    // - 100. That makes x = -200 + 400 * progress, and 0.25 gives -100.
    const Row rows[] = {{0, -200}, {0.25f, -100}, {0.5f, 0}, {1, 200}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.progress);
        camera->progress = r.progress;
        Frames(1);
        EXPECT_FLOAT_EQ(FrameX(), r.x);
    }
}

TEST_F(Minimap, WithoutACameraItWaitsAndDrawsNothing) {
    camera.reset();
    SpawnDeployed<TestE1>(1, 500);
    // More than two refresh periods, so a refresh that ignored the missing camera would have made
    // an indicator for the soldier.
    Seconds(5);
    EXPECT_FALSE(map->isStarted);
    EXPECT_TRUE(map->indicateItems.empty());
    EXPECT_FALSE(map->towerBarA->gameObject()->activeSelf());
    camera = MinimapCameraView{0, 3000, 1000, 0};
    Frames(1);
    EXPECT_TRUE(map->isStarted);
}

TEST_F(Minimap, UnitsAndCampsByKindSideAndPlaceEveryTwoSeconds) {
    Frames(1);
    SpawnDeployed<TestE1>(1, 0);      // a soldier at the left edge
    SpawnDeployed<TestJ4>(1, 750);    // the flame flyer is drawn as a soldier in the air
    SpawnDeployed<TestF1>(-1, 1500);  // aircraft
    SpawnDeployed<TestT1>(-1, 3000);  // a vehicle at the right edge
    SpawnDeployed<TestC2>(1, 300);    // a fort
    SpawnDeployed<TestC4>(-1, 2400);  // a secondary tower, with the camp's shape
    SpawnDeployed<TestC0>(-1, 2700);  // main towers have their bars instead
    // The ends 0 and 3000 still belong to the field, as the soldier and the vehicle above show. A
    // unit 10 units past either end, or one without health, gets no indicator.
    SpawnDeployed<TestE1>(1, -10);    // off the field
    SpawnDeployed<TestE1>(-1, 3010);
    SpawnDeployed<TestE1>(-1, 1200)->health_ = 0;
    Camp(0, 900);
    Camp(1, 1200);
    Camp(-1, 2100);
    // With the first frame this makes 55 frames, about 1.83 s. The 9 frames further down make it
    // 64, about 2.13 s, just past the refresh.
    Seconds(1.8);
    EXPECT_TRUE(Indicators().empty()) << "the first refresh comes 2 s after start-up";
    Seconds(0.3);
    // The flyer at 750 lands on 750 / 5 - 300 = -150, and y is -296 for things in the air, -320 on
    // the ground. The neutral camp at 900 comes to -120 with side 0. The main tower at 2700 would
    // be at 240 and must be absent.
    const std::vector<Shown> expected = {
        {"C1", -120, -320, 0},    {"C1", -60, -320, 1},       {"C1", 120, -320, -1},
        {"C2C3", -240, -320, 1},  {"C4", 180, -320, -1},      {"Other", 0, -296, -1},
        {"Other", 300, -320, -1}, {"Soldier", -300, -320, 1}, {"Soldier", -150, -296, 1}};
    EXPECT_EQ(Indicators(), expected);
    const auto c4 = std::find_if(map->indicateItems.begin(), map->indicateItems.end(),
                                 [](const MinimapIndicateItem& i) { return i.obj->name() == "C4"; });
    ASSERT_NE(c4, map->indicateItems.end());
    // The item is named C4 but carries the camp's sprite, so only the name tells the two apart.
    EXPECT_EQ(c4->sprite->spriteName(), map->indicate_C1->GetComponent<engine::UISprite>()->spriteName());
}

TEST_F(Minimap, IndicatorsOfTheFallenAreHiddenAndReused) {
    Frames(1);
    std::vector<TestE1*> squad;
    for (int i = 0; i < 12; ++i) squad.push_back(SpawnDeployed<TestE1>(1, 100.0f + 50 * i));
    // Calling the refresh directly saves the 2 s wait for each step.
    map->RefreshMiniMap();
    ASSERT_EQ(Indicators().size(), 12u);
    for (TestE1* u : squad) u->health_ = 0;
    map->RefreshMiniMap();
    EXPECT_TRUE(Indicators().empty());
    EXPECT_EQ(map->indicateItems.size(), 12u);
    // Five units on one spot still take five items, all of them from the twelve already in the
    // pool.
    for (int i = 0; i < 5; ++i) SpawnDeployed<TestE1>(-1, 2000);
    map->RefreshMiniMap();
    EXPECT_EQ(Indicators().size(), 5u);
    EXPECT_EQ(map->indicateItems.size(), 12u) << "the pool grows only past its largest use";
}

TEST_F(Minimap, MainTowersGetTheirBarsAtTheirPlaceAndHealth) {
    Frames(1);
    TestC0* ours = SpawnDeployed<TestC0>(1, 300);
    TestC0* theirs = SpawnDeployed<TestC0>(-1, 2700);
    TestE1* soldier = SpawnDeployed<TestE1>(-1, 1000);
    // The event can carry any BaseBody, so the map itself has to tell a main tower from other
    // bodies before it gives out a bar.
    Messenger<BaseBody*>::Broadcast(BattleEvents::MainTowerInited, soldier);
    Frames(1);
    EXPECT_FALSE(map->towerBarB->gameObject()->activeSelf()) << "only a main tower has a bar";
    Messenger<BaseBody*>::Broadcast(BattleEvents::MainTowerInited, ours);
    Messenger<BaseBody*>::Broadcast(BattleEvents::MainTowerInited, theirs);
    // Bars are checked a frame after the broadcast. Bar A belongs to side 1 and bar B to side -1:
    // 300 / 5 - 300 = -240 and 2700 / 5 - 300 = 240.
    Frames(1);
    ASSERT_TRUE(map->towerBarA->gameObject()->activeSelf());
    ASSERT_TRUE(map->towerBarB->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(map->towerBarA->transform()->localPosition().x, -240);
    EXPECT_FLOAT_EQ(map->towerBarB->transform()->localPosition().x, 240);
    // True stands for the tower of side 1. The value arrives inside the broadcast, so no frame is
    // run before the checks.
    Messenger<bool, float>::Broadcast(BattleEvents::MainTowerHpUpdate, true, 0.4f);
    Messenger<bool, float>::Broadcast(BattleEvents::MainTowerHpUpdate, false, 0.7f);
    EXPECT_FLOAT_EQ(map->towerBarA->value(), 0.4f);
    EXPECT_FLOAT_EQ(map->towerBarB->value(), 0.7f);
}

TEST_F(Minimap, ATowerAnnouncedWhileHiddenGetsItsBarWhenShownAgain) {
    Frames(1);
    root->SetActive(false);
    TestC0* ours = SpawnDeployed<TestC0>(1, 1500);
    Messenger<BaseBody*>::Broadcast(BattleEvents::MainTowerInited, ours);
    // A hidden map still hears the event but does not act on it: the tower waits in cacheMainTower
    // through these frames and gets its bar in the first frame after the map is active again.
    Frames(2);
    EXPECT_EQ(map->cacheMainTower.size(), 1u);
    root->SetActive(true);
    Frames(1);
    EXPECT_TRUE(map->cacheMainTower.empty());
    EXPECT_TRUE(map->towerBarA->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(map->towerBarA->transform()->localPosition().x, 0);
}

TEST(MinimapTables, KindsHeightsAndColours) {
    using T = UIMinimap::IndicateType;
    struct Case {
        int unitType;
        T type;
        float height;
    };
    // Types 2 and 5 are the ones drawn in the air at -296. Type 5 shares the soldier's indicator,
    // so kind and height have to be looked up separately.
    const Case cases[] = {{0, T::Soldier, -320}, {1, T::Other, -320},   {2, T::Other, -296}, {3, T::C1, -320},
                          {4, T::C2C3, -320},    {5, T::Soldier, -296}, {6, T::C4, -320}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unitType);
        EXPECT_EQ(UIMinimap::IndicatorOf(c.unitType), c.type);
        EXPECT_FLOAT_EQ(UIMinimap::HeightOf(c.unitType), c.height);
    }
    EXPECT_EQ(UIMinimap::ColorOf(1), UIMinimap::Color_Blue);
    EXPECT_EQ(UIMinimap::ColorOf(0), UIMinimap::Color_Gray);
    EXPECT_EQ(UIMinimap::ColorOf(-1), UIMinimap::Color_Red);
    // A side that is not 1, 0 or -1 is not rejected but drawn in red.
    EXPECT_EQ(UIMinimap::ColorOf(7), UIMinimap::Color_Red);
    // The factor is 0.00392 and not 1 / 255: it gives 0.686, where 175 / 255 is about 0.68627, a
    // gap too wide for this comparison.
    EXPECT_FLOAT_EQ(UIMinimap::Color_Blue.g, 175 * 0.00392f);
}

}  // namespace
