/*
 * Checks the building grid: how a position becomes a cell, which cells a building covers, and when
 * a place is refused. Cells are 40 wide and count from 1 at the grid's origin; 0 and negative
 * indices lie to its left and can be computed but not built on. Building marks cells through an
 * outline as in a battle, and the tests read them back with Mark or ask CheckIfCanPlaceBuilding.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/battle/state/grid/BuildingGridMgr.h"
#include "tests/support/TestSupport.h"

namespace {

class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<engine::World>();
        grid = world->CreateObject("Grid")->AddComponent<BuildingGridMgr>();
    }
    // The gap is static, so without this reset the value set in Placement would apply to later
    // tests in the same program.
    void TearDown() override { BuildingGridMgr::maxOpponentGrap = 0; }

    // A building of n cells marked with side at x.
    BuildingOutline* Building(float x, int n, int side) {
        engine::SceneObject* o = world->CreateObject("building");
        o->transform()->position({x, 0, 0});
        auto* outline = o->AddComponent<BuildingOutline>();
        outline->needCeilNum = n;
        outline->AddToBuildingGrid(side);
        return outline;
    }

    std::unique_ptr<engine::World> world;
    BuildingGridMgr* grid = nullptr;
};

// A cell includes its right edge but not its left: x / 40 is rounded up, so 40 is in cell 1 and
// 40.5 in cell 2. The centre lies half a cell before the right edge, 20 for cell 1.
TEST_F(GridTest, CellIndicesAndCentres) {
    EXPECT_EQ(grid->GetMaxCeilIdx(), 144) << "the defaults";
    struct Case {
        float x;
        int cell;
    } cases[] = {{40, 1}, {40.5f, 2}, {0, 0}, {-0.5f, 0}, {-40.5f, -1}, {5760, 144}, {5760.5f, 145}};
    for (const Case& c : cases) EXPECT_EQ(grid->GetCeilIdx(c.x), c.cell) << c.x;
    EXPECT_EQ(grid->GetCeilCenter(1), 20);
    EXPECT_EQ(grid->GetCeilCenter(0), -20);
}

// Converting a float that int cannot hold, or NaN, is undefined in C++, so the index has to be
// bounded before it becomes an int.
TEST_F(GridTest, FarBoundsGiveBoundedIndicesAndRefuseEverything) {
    for (float x : {FLT_MAX, -FLT_MAX, INFINITY, NAN}) {
        const int i = grid->GetCeilIdx(x);
        EXPECT_LE(std::abs(i), 1 << 24) << x;
        float middle = 0;
        EXPECT_FALSE(grid->CheckIfCanPlaceBuilding(-1, x, 6, middle)) << x;
        grid->MarkCeil(1, x, 6);  // marks nothing and does not crash
    }
    for (int k = 1; k <= 144; ++k) ASSERT_EQ(grid->Mark(k), BuildingGridMgr::EmptyCeil);
}

TEST_F(GridTest, GridOriginFollowsObjectAndOffset) {
    engine::SceneObject* o = world->CreateObject("Grid2");
    o->transform()->position({-1000, 0, 0});
    // The object stays inactive while the fields are set, because the grid is built on activation.
    // The origin becomes -1000 + 200 = -800, and 800 up to maxX 0 makes 20 cells.
    o->SetActive(false);
    auto* g = o->AddComponent<BuildingGridMgr>();
    g->startOffsetX = 200;
    g->maxX = 0;
    o->SetActive(true);  // built on creation, with the scene's values
    EXPECT_EQ(g->GetMaxCeilIdx(), 20);
    EXPECT_EQ(g->GetCeilIdx(-799), 1);
    EXPECT_EQ(g->GetCeilCenter(1), -780);
}

// An odd count is centred on the cell that holds x. An even count is centred on one of that cell's
// borders: x 100 is the centre of cell 3, which spans 80 to 120, so six cells lie three on each
// side of 80, while 101 moves them to 120.
TEST_F(GridTest, CellsOfABuilding) {
    struct Case {
        float x;
        int n;
        std::vector<int> cells;
        float middle;
    } cases[] = {
        {100, 6, {0, 1, 2, 3, 4, 5}, 80},   // at the centre: the left border
        {101, 6, {1, 2, 3, 4, 5, 6}, 120},  // right of it: the right border
        {100, 5, {1, 2, 3, 4, 5}, 100},
        {100, 0, {}, 80},
    };
    for (const Case& c : cases) {
        float middle = -1;
        EXPECT_EQ(grid->CalcCeil(c.x, c.n, middle), c.cells) << c.x << " " << c.n;
        EXPECT_EQ(middle, c.middle) << c.x << " " << c.n;
    }
}

TEST_F(GridTest, Placement) {
    float middle = 0;
    EXPECT_FALSE(grid->CheckIfCanPlaceBuilding(1, 100, 6, middle)) << "cell 0 lies outside";
    EXPECT_EQ(middle, 80) << "written also when refused";
    EXPECT_TRUE(grid->CheckIfCanPlaceBuilding(1, 101, 6, middle));
    EXPECT_EQ(middle, 120);
    // 5700 is the centre of cell 143, so the six cells run from 140 to 145.
    EXPECT_FALSE(grid->CheckIfCanPlaceBuilding(1, 5700, 6, middle)) << "past cell 144";
    EXPECT_FALSE(grid->CheckIfCanPlaceBuilding(1, 101, 0, middle)) << "no cells";

    Building(300, 6, -1);  // cells 5..10
    EXPECT_FALSE(grid->CheckIfCanPlaceBuilding(1, 101, 6, middle)) << "cells 5 and 6 held";
    EXPECT_TRUE(grid->CheckIfCanPlaceBuilding(1, 501, 6, middle)) << "next to the opponent, no gap needed";

    BuildingGridMgr::maxOpponentGrap = 2;
    EXPECT_FALSE(grid->CheckIfCanPlaceBuilding(1, 501, 6, middle)) << "cells 11..16, opponent at 10";
    EXPECT_TRUE(grid->CheckIfCanPlaceBuilding(1, 581, 6, middle)) << "cells 13..18, two free cells";
    EXPECT_TRUE(grid->CheckIfCanPlaceBuilding(-1, 501, 6, middle)) << "own side needs no gap";
}

// Index 0 of ceilInfo holds the number of cells, so a building that reaches over the left border
// must skip 0 and the negative cells both when marking and when erasing.
TEST_F(GridTest, MarkingAndErasingStayInsideTheGrid) {
    BuildingOutline* edge = Building(20, 10, 1);  // cells -4..5
    EXPECT_EQ(grid->ceilInfo[0], 144) << "the count is never overwritten";
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(grid->Mark(k), 1) << k;
    EXPECT_EQ(grid->Mark(6), BuildingGridMgr::EmptyCeil);
    edge->EraseBuilding();
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(grid->Mark(k), BuildingGridMgr::EmptyCeil) << k;
}

TEST_F(GridTest, BlockedPlacesAreLogged) {
    engine::SceneObject* o = world->CreateObject("small");
    o->SetActive(false);
    auto* small = o->AddComponent<BuildingGridMgr>();
    small->maxX = 400;  // ten cells
    o->SetActive(true);
    small->MarkCeil(-1, 200, 2);  // cells 5, 6
    test_support::LogEntries log;
    // A place is blocked when three cells around it do not fit: 1 and 10 reach outside, while 4 to
    // 7 touch the held cells 5 or 6.
    small->CalcBlockArea(1, 3);
    EXPECT_EQ(log.Count(engine::LogKind::Info, "所有不可建造点:[1,4,5,6,7,10]"), 1);
}

// The search goes from the object up to its parent, and a null object or one without an outline
// gives null. Codes other than C2, C3 and C4 fall back to 10 cells, even an empty one.
TEST_F(GridTest, OutlinesAndNeeds) {
    engine::SceneObject* root = world->CreateObject("root");
    auto* outline = root->AddComponent<BuildingOutline>();
    engine::SceneObject* child = world->CreateObject("child");
    child->transform()->SetParent(root->transform());
    EXPECT_EQ(BuildingOutline::FindOutline(child), outline);
    EXPECT_EQ(BuildingOutline::FindOutline(world->CreateObject("bare")), nullptr);
    EXPECT_EQ(BuildingOutline::FindOutline(nullptr), nullptr);

    for (const char* code : {"C2", "C3", "C4"}) EXPECT_EQ(BuildingOutline::GetNeedCeilNum(code), 6) << code;
    for (const char* code : {"C0", "C1", "", "E1"})
        EXPECT_EQ(BuildingOutline::GetNeedCeilNum(code), 10) << code;
}

}  // namespace
