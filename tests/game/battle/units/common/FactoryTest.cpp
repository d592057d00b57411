/*
 * Runs the unit factory against small templates written for the test, from a code and a direction
 * to a placed, initialised and announced unit. The fixture writes the templates first, because the
 * factory looks them up by path and remembers the result, a miss included. The tests then cover
 * which template a code and side select, how depth and height are worked out, what an unknown code
 * gives, and how long a remembered template lasts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "game/battle/units/common/BaseBodyMaker.h"
#include "tests/game/battle/support/BattleFixture.h"

using namespace battle_test;

namespace {

// One template per category, each carrying the test unit of its code; C02 is team B's main tower.
class Factory : public BattleFixture {
protected:
    // The base fixture goes first, as the templates are written into the environment it prepares.
    // T3 and F4 get no template on purpose: later tests rely on their absence.
    void SetUp() override {
        BattleFixture::SetUp();
        WriteTemplate("Prefab/Units/E1", "E1", "TestE1");
        WriteTemplate("Prefab/Units/T1", "T1", "TestT1");
        WriteTemplate("Prefab/Units/F1", "F1", "TestF1");
        WriteTemplate("Prefab/Units/C0", "C0", "TestC0");
        WriteTemplate("Prefab/Units/C02", "C02", "TestC0");
        WriteTemplate("Prefab/Units/C2", "C2", "TestC2");
    }
    // Per World: never held across the World's start.
    static BaseBodyMaker& maker() { return BaseBodyMaker::inst(); }
};

TEST_F(Factory, CreatesInitialisesAndAnnounces) {
    struct Case {
        const char* code;
        int dir;
        const char* object;
        UnitCategory category;
    } cases[] = {{"E1", 1, "E1", UnitCategory::Soldier},  {"T1", -1, "T1", UnitCategory::Vehicle},
                 {"F1", 1, "F1", UnitCategory::Aircraft}, {"C2", 1, "C2", UnitCategory::Fort},
                 {"C0", 1, "C0", UnitCategory::Fort},     {"C0", -1, "C02", UnitCategory::Fort}};
    for (const Case& c : cases) {
        // Emptied for each case, so that the comparison below proves exactly one announcement,
        // made for this very unit.
        created.clear();
        engine::SceneObject* o = maker().CreateUnit(c.code, "Menu", 1, c.dir, {10, 20, 3});
        ASSERT_NE(o, nullptr) << c.code;
        EXPECT_EQ(o->name().rfind(c.object, 0), 0u) << c.code;  // the template instanced
        BaseBody* b = o->GetComponent<BaseBody>();
        ASSERT_EQ(created, std::vector<BaseBody*>{b}) << c.code;
        // The unit reports the code that was asked for, not the template's: C0 for direction -1 is
        // built from C02 and still answers C0.
        EXPECT_EQ(b->UnitCode(), c.code);
        EXPECT_EQ(b->unitCategory, c.category);
        EXPECT_EQ(b->direction_, c.dir);
        EXPECT_EQ(b->initTag_, "Menu");
        EXPECT_TRUE(b->IsInited);
    }
}

TEST_F(Factory, DepthsSpreadExceptForBuildings) {
    std::vector<float> depths;
    for (int i = 0; i < 20; ++i) {
        // Even steps make T1 and odd ones E1, all asked for at depth 1. The factory replaces that
        // depth with one of its own between -5 and 4.8.
        engine::SceneObject* o = maker().CreateUnit(i % 2 ? "E1" : "T1", "", 1, 1, {0, 0, 1});
        const float z = o->transform()->position().z;
        EXPECT_GE(z, -5.0f);
        EXPECT_LE(z, 4.8f);
        depths.push_back(z);
    }
    // Entries 0 and 2 are both T1, so the difference comes from the spreading and not from the
    // kind of unit.
    EXPECT_NE(depths[0], depths[2]);
    // A fort keeps the depth it was given.
    EXPECT_FLOAT_EQ(maker().CreateUnit("C2", "", 1, 1, {0, 0, 1.5f})->transform()->position().z, 1.5f);
}

TEST_F(Factory, UnknownCodesAndMissingTemplatesGiveNullAndAnError) {
    // Drops errors logged earlier, so that the three counted below belong to the three failing
    // calls.
    TakeErrors();
    EXPECT_EQ(maker().CreateUnit("Q1", "", 1, 1, {}), nullptr);
    EXPECT_EQ(maker().CreateFortUnit("Q1", "", 1, 1, 0), nullptr);
    EXPECT_EQ(maker().CreateUnit("T3", "", 1, 1, {}), nullptr);  // in the table, no template
    EXPECT_EQ(TakeErrors().size(), 3u);
    EXPECT_TRUE(created.empty());
    EXPECT_TRUE(registry->AllUnits().empty());
    // A miss is kept until Clear.
    WriteTemplate("Prefab/Units/T3", "T3", "TestT1");
    // The template exists by now, but the lookup still answers from the remembered miss. Clear
    // forgets it, and the next call loads the file.
    EXPECT_EQ(maker().GetTemplate("T3"), nullptr);
    maker().Clear();
    EXPECT_NE(maker().GetTemplate("T3"), nullptr);
}

TEST_F(Factory, TemplatesAreLoadedOnce) {
    auto first = maker().GetTemplate("E1");
    ASSERT_NE(first, nullptr);
    // The same pointer comes back, so the second call did not load again.
    EXPECT_EQ(maker().GetTemplate("E1"), first);
    EXPECT_EQ(maker().GetTemplate("F4"), nullptr);  // shares S1's path, which has no template here
}

TEST_F(Factory, PositionsAndOffsets) {
    struct Case {
        const char* code;
        float x;
        engine::Vector3 born;
    } cases[] = {{"C0", 300, {300, 240, 4.85f}},
                 {"C4", -40, {-40, 200, 4.85f}},
                 {"F4", 10, {10, 0, 0}},
                 {"T1", 0, {0, 90, 0}},
                 {"C0", 2500, {2500, 780, 4.85f}}};  // no ground: 540 up
    for (const Case& c : cases) {
        // Born height is the terrain surface plus the offset of the code. At x 2500 there is no
        // ground, the surface counts as 540, and C0 with its 240 is born at 780.
        const engine::Vector3 p = maker().GetBornPosition(c.code, c.x, -1);
        EXPECT_FLOAT_EQ(p.x, c.born.x) << c.code << " " << c.x;
        // The ground top is at 0.
        EXPECT_FLOAT_EQ(p.y, c.born.y) << c.code << " " << c.x;
        // Ties the two methods together: at 2500 the surface 540 plus 780 less 540 gives 780
        // again, while over ground the surface alone is added.
        EXPECT_FLOAT_EQ(p.y, maker().GetTerrainSurface(c.x).y + c.born.y - (c.x > 2000 ? 540 : 0));
        EXPECT_FLOAT_EQ(p.z, c.born.z) << c.code << " " << c.x;
    }
    const engine::Vector3 gap = maker().GetTerrainSurface(3000);
    EXPECT_FLOAT_EQ(gap.y, 540);
    EXPECT_FLOAT_EQ(maker().GetUnitBornOffset("T1", -1).y, 90);
    EXPECT_FLOAT_EQ(maker().GetUnitBornOffset("T1", -1).x, 0);
    EXPECT_FLOAT_EQ(maker().GetHpBarOffset("F4").y, 100);
    EXPECT_FLOAT_EQ(maker().GetHpBarOffset("S1").y, 200);
    // An unknown code gets a zero offset here and does not fail.
    EXPECT_FLOAT_EQ(maker().GetCfgBornOffset("Q1").y, 0);

    // The fort call takes only an x: the height comes from the terrain and the code's offset, and
    // the depth is the fixed one for forts.
    engine::SceneObject* tower = maker().CreateFortUnit("C0", "", 1, 1, 300);
    ASSERT_NE(tower, nullptr);
    EXPECT_FLOAT_EQ(tower->transform()->position().y, maker().GetTerrainSurface(300).y + 240);
    EXPECT_FLOAT_EQ(tower->transform()->position().z, 4.85f);
}

}  // namespace
