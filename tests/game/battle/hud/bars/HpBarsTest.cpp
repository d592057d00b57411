/*
 * Checks which units get a health bar, how it looks, where it stands and what becomes of it
 * afterwards. In each frame the panel goes by the units' health, kind and place in view: hurt
 * soldiers and tanks get a bar, towers have one even at full health. A bar that is no longer
 * needed goes to a queue of free bars and is restyled for the next unit. Tests change a unit's
 * fields directly and let one frame pass before they look.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/gui/UIControls.h"
#include "engine/gui/UILabel.h"
#include "engine/gui/UISprite.h"
#include "engine/scene/World.h"
#include "game/battle/hud/bars/HpBar.h"
#include "game/battle/hud/bars/HpBarPanel.h"
#include "game/battle/hud/bars/HudPlacement.h"
#include "tests/game/battle/hud/bars/BarsFixture.h"

namespace {

using battle_test::TestC0;
using battle_test::TestC4;
using battle_test::TestE1;
using battle_test::TestT1;

class HpBars : public bars_test::BarsFixture {
protected:
    void SetUp() override {
        BarsFixture::SetUp();
        panel = AddToUI("Prefab/GUI/Battlefield/HpBarPanel")->GetComponent<HpBarPanel>();
        ASSERT_NE(panel, nullptr);
    }
    HpBar* Bar(const BaseBody* unit) const { return panel->BarOf(*unit); }
    HpBarPanel* panel = nullptr;
};

TEST_F(HpBars, EachKindAndSideWearsItsStyle) {
    // Sprite names depend on kind and side, sizes on the kind. The second tower wears the tank's
    // sprites with box and fill 1.5 times as large: 78 x 14 becomes 117 x 21. The fill is smaller
    // than its box, by 2 for units, 3 for the second tower and 8 for main towers.
    struct Case {
        BaseBody* unit;
        const char *box, *badge, *fill;
        int boxW, boxH, fillW, fillH, lvFont, badgeW, badgeH;
        float lvX;
    };
    TestE1* soldier = Spawn<TestE1>(1, 0, 3);
    TestT1* tank = Spawn<TestT1>(-1, 10, 2);
    TestC0* tower = Spawn<TestC0>(1, 20);
    TestC0* enemyTower = Spawn<TestC0>(-1, 30);
    TestC4* second = Spawn<TestC4>(-1, 40);
    // Soldier and tank must be hurt to have a bar at all; the three towers are left at full
    // health.
    soldier->health_ -= 1;
    tank->health_ -= 1;
    const Case cases[] = {
        {soldier, "PB_Bottom_Unit", "Bar_Lv_Unit", "PB_Blue_Unit", 42, 10, 40, 8, 20, 28, 22, -34},
        {tank, "PB_Bottom_Unit", "Bar_Lv_Unit", "PB_Red_Unit", 78, 14, 76, 12, 24, 32, 26, -54},
        {tower, "PB_Bottom_Tower_Main", "Bar_Lv_Tower", "PB_Blue_Tower_Main", 138, 34, 130, 26, 30, 49, 49,
         -84},
        {enemyTower, "PB_Bottom_Tower_Main", "Bar_Lv_Tower", "PB_Red_Tower_Main", 138, 34, 130, 26, 30, 49,
         49, -84},
        {second, "PB_Bottom_Unit", "Bar_Lv_Unit", "PB_Red_Unit", 117, 21, 114, 18, 28, 38, 31, -75},
    };
    Quarters(1);
    for (const Case& c : cases) {
        const std::string code = c.unit->UnitCode();
        HpBar* bar = Bar(c.unit);
        ASSERT_NE(bar, nullptr) << code;
        EXPECT_EQ(bar->sprite_barBox->spriteName(), c.box) << code;
        EXPECT_EQ(bar->sprite_lvBox->spriteName(), c.badge) << code;
        EXPECT_EQ(bar->sprite_bar->spriteName(), c.fill) << code;
        EXPECT_EQ(bar->sprite_barBox->width(), c.boxW) << code;
        EXPECT_EQ(bar->sprite_barBox->height(), c.boxH) << code;
        EXPECT_EQ(bar->sprite_bar->width(), c.fillW) << code;
        EXPECT_EQ(bar->sprite_bar->height(), c.fillH) << code;
        EXPECT_EQ(bar->label_Lv->fontSize(), c.lvFont) << code;
        EXPECT_EQ(bar->sprite_lvBox->width(), c.badgeW) << code;
        EXPECT_EQ(bar->sprite_lvBox->height(), c.badgeH) << code;
        EXPECT_FLOAT_EQ(bar->label_Lv->transform()->localPosition().x, c.lvX) << code;
        EXPECT_EQ(bar->label_Lv->text(), std::to_string(c.unit->level_)) << code;
        EXPECT_EQ(bar->showHpVal, c.unit->IsMainTower) << code << ": only main towers show a number";
    }
}

TEST_F(HpBars, SoldiersShowABarOnlyWhileHurt) {
    TestE1* soldier = Spawn<TestE1>(1, 100);
    Quarters(1);
    EXPECT_EQ(Bar(soldier), nullptr) << "full health";

    soldier->health_ = soldier->initHealth_ / 4;
    Quarters(1);
    HpBar* bar = Bar(soldier);
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->progressBar->value(), 0.25f);
    // The unit's own offset is added in world units before the conversion to the HUD, not to the
    // HUD position.
    const engine::Vector3 expected =
        Hud::HudPlacement::WorldToHud(soldier->transform()->position() + soldier->HpBarOffset());
    EXPECT_FLOAT_EQ(bar->transform()->position().x, expected.x);
    EXPECT_FLOAT_EQ(bar->transform()->position().y, expected.y);

    soldier->health_ = soldier->initHealth_;
    Quarters(1);
    EXPECT_EQ(Bar(soldier), nullptr) << "healed to full";
    // The bar is put away, not destroyed: it leaves the alive list, waits in the free queue and is
    // switched off.
    EXPECT_TRUE(panel->AliveHpBar().empty());
    EXPECT_EQ(panel->FreeCount(), 1u);
    EXPECT_FALSE(bar->gameObject()->activeSelf());
}

TEST_F(HpBars, MainTowerShowsItsHealthRoundedUp) {
    TestC0* tower = Spawn<TestC0>(1, -200);
    Quarters(1);
    HpBar* bar = Bar(tower);
    ASSERT_NE(bar, nullptr) << "towers always have a bar";
    // The cast drops fractions while the label rounds up, so this comparison relies on a whole
    // initial health.
    EXPECT_EQ(bar->label_hp->text(), std::to_string(static_cast<int>(tower->initHealth_)));

    // 99.2 is shown as 100. Rounding up also means that a tower with any health left does not read
    // 0.
    tower->health_ = 99.2f;
    Quarters(1);
    EXPECT_EQ(bar->label_hp->text(), "100");
    EXPECT_EQ(bar->lastHpVal, 100);
}

TEST_F(HpBars, LeavingTheViewDropsTheBarAndComingBackGivesOne) {
    TestT1* tank = Spawn<TestT1>(-1, 700);
    // The tank stays hurt throughout, so the view alone decides about its bar. The camera at 0
    // shows 640 to each side, and 150 of margin makes 790: 700 is inside, 800 is outside.
    tank->health_ -= 10;
    Quarters(1);
    ASSERT_NE(Bar(tank), nullptr) << "640 + 150 is still in view";
    tank->transform()->position({800, 0, 0});
    Quarters(1);
    EXPECT_EQ(Bar(tank), nullptr);
    tank->transform()->position({600, 0, 0});
    Quarters(1);
    EXPECT_NE(Bar(tank), nullptr);
}

TEST_F(HpBars, ADyingUnitsBarIsReusedAndRestyled) {
    TestE1* soldier = Spawn<TestE1>(1, 0);
    soldier->health_ -= 1;
    Quarters(1);
    HpBar* bar = Bar(soldier);
    ASSERT_NE(bar, nullptr);

    soldier->health_ = 0;
    Quarters(1);
    EXPECT_EQ(Bar(soldier), nullptr);
    EXPECT_EQ(panel->FreeCount(), 1u) << "back in the queue in the same frame";

    // A main tower of the other side takes over a soldier's bar, so whatever the style sets must
    // be written again: the fill goes from the blue unit's to the red main tower's.
    TestC0* tower = Spawn<TestC0>(-1, 50);
    Quarters(1);
    EXPECT_EQ(Bar(tower), bar);
    EXPECT_EQ(bar->sprite_bar->spriteName(), "PB_Red_Tower_Main");
    EXPECT_EQ(panel->FreeCount(), 0u);
}

TEST_F(HpBars, AUnitDestroyedLeavesNothingFiledUnderIt) {
    TestE1* soldier = Spawn<TestE1>(1, 0);
    soldier->health_ -= 1;
    Quarters(1);
    ASSERT_EQ(panel->FiledCount(), 1u);
    // The unit vanishes while hurt but alive, so no drop to zero health announces it; the panel
    // has to notice the missing unit itself and also remove its entry.
    engine::World::Destroy(soldier->gameObject());
    Quarters(1);
    EXPECT_TRUE(panel->AliveHpBar().empty());
    EXPECT_EQ(panel->FreeCount(), 1u);
    EXPECT_EQ(panel->FiledCount(), 0u);
}

TEST_F(HpBars, NoInitialHealthFillsNothing) {
    TestT1* tank = Spawn<TestT1>(1, 0);
    // Dividing by an initial health of 0 gives no usable fraction, so the bar must read 0 even
    // with 5 health left. The tower flag is needed because the unit does not count as hurt.
    tank->initHealth_ = 0;
    tank->health_ = 5;
    tank->IsSecTower = true;  // full health: a tower's bar shows anyway
    Quarters(1);
    HpBar* bar = Bar(tank);
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->progressBar->value(), 0) << "not NaN";
}

TEST_F(HpBars, NothingHappensWithoutARegistry) {
    TestC0* tower = Spawn<TestC0>(1, 0);
    // The registry goes before the first frame, so even a main tower, which would have a bar at
    // full health, gets none.
    engine::World::DestroyImmediate(registry->gameObject());
    Quarters(2);
    EXPECT_EQ(Bar(tower), nullptr);
    EXPECT_TRUE(panel->AliveHpBar().empty());
}

}  // namespace
