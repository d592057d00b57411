/*
 * Covers a single build item: what it charges, when it agrees to build, how its overlay fills, and
 * how clicks and the build scheme steer it. Tests that build start a battle, run frames and set
 * the energy, then compare the created units, the energy and the recorded calls. The scheme is
 * static and so shared by all items, and TearDown puts it back after each test.
 */
#include <string>
#include <vector>

#include "engine/tween/Tweens.h"
#include "game/battle/state/FightStatusDataMgr.h"
#include "tests/game/battle/hud/panel/HudFixture.h"

namespace {

using Hud::BuildUnitUIOp;
using Hud::UIBuildItem;
using hud_test::HudFixture;

class ItemTest : public HudFixture {
protected:
    void TearDown() override {
        // Scheme 3 is the one that tests expect when they set none. A scheme left over from one
        // test would change what clicks and taps do in the next.
        UIBuildItem::SetBuildScheme(3);
        HudFixture::TearDown();
    }
};

// The price is taken whole, then the share of the prop that lowers this kind's cost comes back as a
// second change; each change that moved the energy is announced.
TEST_F(ItemTest, PaysTheCostAndGivesBackTheShareOfTheMatchingProp) {
    struct Case {
        std::string code;
        std::vector<std::string> props;
        std::vector<float> seen;
    };
    // From 80 the price of 50 leaves 30, and a matching prop returns 0.2 of 50, making 40. PN
    // matches E1 and C1, PU the other four codes. A prop of the wrong kind gives one change and no
    // refund.
    const std::vector<Case> cases = {
        {"E1", {}, {30}},         {"E1", {"PN"}, {30, 40}}, {"E1", {"PU"}, {30}},
        {"C1", {"PN"}, {30, 40}}, {"C2", {"PU"}, {30, 40}}, {"C2", {"PN"}, {30}},
        {"C3", {"PU"}, {30, 40}}, {"M1", {"PU"}, {30, 40}}, {"S1", {"PU"}, {30, 40}},
    };
    for (const Case& c : cases) {
        Props(c.props);
        UIBuildItem* item = Item(c.code);
        Energy(80);
        item->SpendBuildPrice();
        EXPECT_EQ(powerSeen, c.seen) << c.code << " with " << (c.props.empty() ? "no prop" : c.props[0]);
        EXPECT_EQ(item->trainCost, 50) << "the cost shown stays the whole price";
    }
}

TEST_F(ItemTest, EnergyEqualToTheCostHidesTheMaskAndBuilds) {
    StartBattle(GameMode::Normal);
    Frames(2);
    UIBuildItem* item = Item("E1");
    Energy(50);
    Frames(1);
    EXPECT_FALSE(item->mask->gameObject()->activeSelf());
    EXPECT_TRUE(item->IsPowerEnough());
    // Items made by the fixture are given no progress overlay, so a null one counts as a fill of
    // 0.
    EXPECT_FLOAT_EQ(item->progress ? item->progress->fillAmount() : 0, 0);
    const size_t before = created.size();
    ASSERT_TRUE(item->DoBuild(teamA->GetDefaultInitPosition("E1"), {0, 0, 0}));
    Frames(1);
    EXPECT_EQ(created.size(), before + 1) << "one unit from the menu";
    EXPECT_FLOAT_EQ(BattlefieldPowerMgr::inst()->CurrentPower(), 0);

    Frames(1);
    EXPECT_TRUE(item->mask->gameObject()->activeSelf()) << "short of the cost now";
    EXPECT_FALSE(item->IsPowerEnough());
    EXPECT_FALSE(item->DoBuild(teamA->GetDefaultInitPosition("E1"), {0, 0, 0}));
    // One warning in all: the refused build raised it, and the one that spent the last 50 raised
    // none.
    EXPECT_EQ(energyWarnings, 1);
    EXPECT_EQ(created.size(), before + 1);
}

TEST_F(ItemTest, AFinishedBattleBuildsNothingAndSaysNothing) {
    StartBattle(GameMode::Normal);
    Frames(2);
    UIBuildItem* item = Item("E1");
    Energy(80);
    // The energy of 80 would pay for the unit, so the refusal below can come only from the
    // finished battle and not from a shortage.
    status->FinishBattle(BattleResult::Win);
    const size_t before = created.size();
    EXPECT_FALSE(item->DoBuild(teamA->GetDefaultInitPosition("E1"), {0, 0, 0}));
    Frames(1);
    EXPECT_EQ(created.size(), before);
    EXPECT_EQ(energyWarnings, 0);
    EXPECT_EQ(seams, std::vector<std::string>{});
    EXPECT_FLOAT_EQ(BattlefieldPowerMgr::inst()->CurrentPower(), 80);
}

TEST(ItemFill, TheOverlayCoversThePartOfTheCostStillMissing) {
    struct Case {
        float energy;
        int cost;
        float fill;
    };
    // The fill is the missing share of the cost: with 25 of 50 it is 25 / 50 = 0.5. Energy below 0
    // is held at a full overlay and energy above the cost at none. A cost of 0 or less gives 0,
    // with no division by it.
    for (const Case& c : std::vector<Case>{{0, 50, 1},
                                           {25, 50, 0.5f},
                                           {50, 50, 0},
                                           {80, 50, 0},
                                           {-3, 50, 1},
                                           {5, 0, 0},
                                           {0, 0, 0},
                                           {5, -2, 0}})
        EXPECT_FLOAT_EQ(UIBuildItem::MissingCostFill(c.energy, c.cost), c.fill)
            << c.energy << " of " << c.cost;
}

TEST_F(ItemTest, TheSchemeDecidesWhichItemsAreDragged) {
    const std::vector<ITEM_TYPE> types = {ITEM_TYPE::Super, ITEM_TYPE::Normal, ITEM_TYPE::Fort,
                                          ITEM_TYPE::Airborne};
    const BuildUnitUIOp T = BuildUnitUIOp::Tap, D = BuildUnitUIOp::Drag;
    // The operations stand in the order of `types`. Schemes 0 to 2 leave only Normal items to
    // taps, while 3 and 4 have every type dragged.
    const std::vector<std::pair<int, std::vector<BuildUnitUIOp>>> schemes = {
        {0, {D, T, D, D}}, {1, {D, T, D, D}}, {2, {D, T, D, D}}, {3, {D, D, D, D}}, {4, {D, D, D, D}}};
    for (const auto& [scheme, ops] : schemes) {
        UIBuildItem::SetBuildScheme(scheme);
        for (size_t i = 0; i < types.size(); ++i)
            EXPECT_EQ(UIBuildItem::GetBuildUnitUIOp(types[i]), ops[i])
                << "scheme " << scheme << " type " << i;
    }
}

TEST_F(ItemTest, ClicksSelectAndUnselectAndOneSelectionAtATime) {
    StartBattle(GameMode::Normal);
    Frames(2);
    Energy(80);
    UIBuildItem* e1 = Item("E1");
    UIBuildItem* m1 = Item("M1");
    Frames(1);
    e1->OnClick();
    EXPECT_EQ(e1->tapState, 1);
    EXPECT_FLOAT_EQ(e1->sprite_outline->alpha(), 1);
    // 4 frames at 30 a second are about 0.13 s, enough for the lift to finish. The state and the
    // outline are checked before them, as they change within the click itself.
    Frames(4);
    EXPECT_FLOAT_EQ(e1->transform()->localPosition().y, UIBuildItem::SelectLift) << "lifted in 0.1 s";
    EXPECT_EQ(seams, (std::vector<std::string>{"clear", "zones E1"}));

    seams.clear();
    // Selecting m1 while e1 is still up must drop e1, yet just one "clear" is expected, and it
    // comes before the new zones. A clear after them would wipe what was just drawn.
    m1->OnClick();
    Frames(4);
    EXPECT_EQ(m1->tapState, 1);
    EXPECT_EQ(e1->tapState, 0) << "the other item drops";
    EXPECT_FLOAT_EQ(e1->sprite_outline->alpha(), 0);
    EXPECT_FLOAT_EQ(e1->transform()->localPosition().y, 0);
    EXPECT_EQ(seams, (std::vector<std::string>{"clear", "zones M1"})) << "the zones redrawn for the new one";

    // Under the shipped scheme a tap on the field never deploys.
    const size_t before = created.size();
    // The same point does build under schemes 1, 2 and 4 in the next test, so here it is the
    // scheme that holds the deploy back, not the place.
    Messenger<engine::Vector3>::Broadcast(HudEvents::TapBattlefieldSky, engine::Vector3{700, 0, 0});
    Frames(1);
    EXPECT_EQ(created.size(), before);
    EXPECT_FLOAT_EQ(BattlefieldPowerMgr::inst()->CurrentPower(), 80);

    seams.clear();
    m1->OnClick();
    EXPECT_EQ(m1->tapState, 0);
    EXPECT_EQ(seams, std::vector<std::string>{"clear"}) << "a second click clears the zones";
}

TEST_F(ItemTest, UnderTheTapSchemesATapOnTheFieldBuildsTheSelectedItem) {
    StartBattle(GameMode::Normal);
    Frames(2);
    Energy(80);
    // Scheme 4 belongs here although it has every type dragged: a tap on the field builds under it
    // as well.
    for (int scheme : {1, 2, 4}) {
        UIBuildItem::SetBuildScheme(scheme);
        UIBuildItem* e1 = Item("E1");
        Frames(1);
        e1->OnClick();
        ASSERT_EQ(e1->tapState, 1) << scheme;
        const size_t before = created.size();
        const float energy = BattlefieldPowerMgr::inst()->CurrentPower();
        // Beyond the player's flag frontier: refused with a message.
        seams.clear();
        Messenger<engine::Vector3>::Broadcast(HudEvents::TapBattlefieldSky, engine::Vector3{2900, 0, 0});
        EXPECT_EQ(seams, std::vector<std::string>{"msg CanNotBuildHere"}) << scheme;
        Messenger<engine::Vector3>::Broadcast(HudEvents::TapBattlefieldSky, engine::Vector3{700, 0, 0});
        Frames(1);
        EXPECT_EQ(created.size(), before + 1) << scheme;
        EXPECT_FLOAT_EQ(BattlefieldPowerMgr::inst()->CurrentPower(), energy - 50) << scheme;
        EXPECT_EQ(e1->tapState, 1) << "stays selected for further taps";
        Energy(80);
        // The item is still selected and would answer the next scheme's tap too, giving two units
        // where one is expected. The frame after lets its removal take effect before a new item is
        // made.
        engine::World::Destroy(e1->gameObject());
        Frames(1);
    }
}

}  // namespace
