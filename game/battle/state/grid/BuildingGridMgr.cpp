/*
 * Keeps a row of building cells along x and decides where a building of n cells may stand. A world
 * x becomes a cell index, CalcCeil widens that index to the run of cells under the footprint, and
 * the placement test and the marking both work on that run, so what is tested is what gets marked.
 * The marks are shared through ceilInfo, which Awake fills. BuildingOutline is the building's side
 * of it and passes its own position and width to the grid.
 */
#include "game/battle/state/grid/BuildingGridMgr.h"

#include <algorithm>
#include <cmath>

#include "engine/resources/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "game/core/base/Json.h"
#include "game/core/base/MyDebug.h"

SK_REGISTER(BuildingGridMgr) {
    t.Field("displayGrid", &BuildingGridMgr::displayGrid)
        .Field("startOffsetX", &BuildingGridMgr::startOffsetX)
        .Field("ceilWidth", &BuildingGridMgr::ceilWidth)
        .Field("ceilHeight", &BuildingGridMgr::ceilHeight)
        .Field("maxX", &BuildingGridMgr::maxX)
        .Field("testX", &BuildingGridMgr::testX)
        .Field("testNeedCeilNum", &BuildingGridMgr::testNeedCeilNum);
}

SK_REGISTER(BuildingOutline) {
    t.Field("needCeilNum", &BuildingOutline::needCeilNum)
        .Field("offset", &BuildingOutline::offset)
        .Field("size", &BuildingOutline::size)
        .Field("color", &BuildingOutline::color);
}

namespace {
// Far beyond any grid, and small enough that index arithmetic on it cannot overflow.
constexpr float kIndexBound = 1 << 24;
}  // namespace

void BuildingGridMgr::Awake() {
    ComponentSingleton::Awake();
    InitCeilInfo();
}

float BuildingGridMgr::Origin() const {
    return transform()->position().x + startOffsetX;
}

// Lays cells from the origin while their left edge is below maxX, so the last one may reach past
// it. With origin 0, width 40 and maxX 100 the edges 0, 40 and 80 give N = 3, and cell 3 ends at
// 120.
void BuildingGridMgr::InitCeilInfo() {
    // Slot 0 is taken first so that cell k sits at index k; the count goes into it once the cells
    // are known.
    ceilInfo.assign(1, 0);
    // A width of 0 or less would never reach maxX.
    if (ceilWidth > 0)
        for (float x = Origin(); x < maxX; x += ceilWidth) ceilInfo.push_back(EmptyCeil);
    ceilInfo[0] = static_cast<int>(ceilInfo.size()) - 1;
}

int BuildingGridMgr::GetCeilIdx(float posX) {
    SKIRMISH_PATCHABLE(BuildingGridMgr, GetCeilIdx, posX);
    // Rounding up gives a cell its right edge but not its left one. With origin 0 and width 40, x
    // = 40 is cell 1, x = 41 is cell 2, and x = 0 is index 0, outside the grid.
    const float cells = std::ceil((posX - Origin()) / ceilWidth);
    if (std::isnan(cells)) return static_cast<int>(-kIndexBound);  // no place: outside the grid
    // The clamp must come before the cast, because converting a float beyond the range of int is
    // undefined.
    return static_cast<int>(std::clamp(cells, -kIndexBound, kIndexBound));
}

float BuildingGridMgr::GetCeilCenter(int ceilIdx) {
    SKIRMISH_PATCHABLE(BuildingGridMgr, GetCeilCenter, ceilIdx);
    return static_cast<float>(ceilIdx) * ceilWidth - 0.5f * ceilWidth + Origin();
}

// Before the grid is filled this gives 0, so MarkCeil writes nothing and the placement test
// refuses.
int BuildingGridMgr::GetMaxCeilIdx() {
    SKIRMISH_PATCHABLE(BuildingGridMgr, GetMaxCeilIdx);
    return ceilInfo.empty() ? 0 : ceilInfo[0];
}

int BuildingGridMgr::Mark(int ceilIdx) const {
    // Index 0 is refused too, since it holds the count. A cell outside the grid reads as empty, so
    // callers have to check the range themselves.
    if (ceilIdx < 1 || ceilIdx >= static_cast<int>(ceilInfo.size())) return EmptyCeil;
    return ceilInfo[static_cast<size_t>(ceilIdx)];
}

int BuildingGridMgr::OpponentMark(int direction) const {
    if (direction == 1) return -1;
    if (direction == -1) return 1;
    return EmptyCeil + 1;  // no cell carries it
}

std::vector<int> BuildingGridMgr::CalcCeil(float curX, int n, float& middle) {
    const int i = GetCeilIdx(curX);
    const float c = GetCeilCenter(i);
    std::vector<int> cells;
    int first = i;
    // An odd building is centred on its cell: n = 3 at cell 5 takes 4 to 6. An even one is centred
    // on the nearer edge of that cell: n = 4 at cell 5 takes 4 to 7 when curX is right of the
    // centre, else 3 to 6. With n of 0 or less no cells come back, but middle is still written.
    if (n % 2 != 0) {
        first = i - n / 2;
        middle = c;
    } else if (curX > c) {
        first = i - n / 2 + 1;
        middle = c + 0.5f * ceilWidth;
    } else {
        first = i - n / 2;
        middle = c - 0.5f * ceilWidth;
    }
    for (int k = 0; k < n; ++k) cells.push_back(first + k);
    return cells;
}

bool BuildingGridMgr::CheckIfCanPlaceBuilding(int d, float curX, int n, float& middle) {
    // middle is the caller's answer even when a patch decides the rest.
    const std::vector<int> cells = CalcCeil(curX, n, middle);
    SKIRMISH_PATCHABLE(BuildingGridMgr, CheckIfCanPlaceBuilding, d, curX, n, middle);
    if (cells.empty()) return false;
    const int N = GetMaxCeilIdx();
    const int first = cells.front(), last = cells.back();
    if (first < 1 || last < 1 || first > N || last > N) return false;
    for (int k = first; k <= last; ++k)
        if (Mark(k) != EmptyCeil) return false;

    const int G = maxOpponentGrap;
    const int opponent = OpponentMark(d);
    int g = 0;
    // Counts cells to the left until an opponent's mark or G cells; own and neutral marks count as
    // gap. Reaching cell 1 without meeting the opponent grants the whole gap: with G = 3 and first
    // = 3, cell 2 counts one and cell 1 settles it. With G = 0 no gap is asked for.
    for (int k = first - 1;;) {
        if (k < 1 || Mark(k) == opponent) break;
        if (k <= 1) {
            g = G;
            break;
        }
        ++g;
        --k;
        if (g >= G) break;
    }
    // A building on cell 1 has no neighbour to count, so the loop leaves 0 and the edge has to
    // stand in for the gap.
    if (first == 1) g = G;
    if (g < G) return false;

    // The same count to the right, with cell N as the edge.
    g = 0;
    for (;;) {
        const int k = last + g + 1;
        if (k > N || Mark(k) == opponent) break;
        if (k >= N) {
            g = G;
            break;
        }
        ++g;
        if (g >= G) break;
    }
    if (last == N) g = G;
    return g >= G;
}

// Overwrites whatever the cells held, without a placement test. Cells of the footprint that lie
// outside the grid are skipped, which also protects the count in slot 0.
float BuildingGridMgr::MarkCeil(int mark, float curX, int n) {
    SKIRMISH_PATCHABLE(BuildingGridMgr, MarkCeil, mark, curX, n);
    float middle = 0;
    const int N = GetMaxCeilIdx();
    for (int k : CalcCeil(curX, n, middle))
        if (k >= 1 && k <= N) ceilInfo[static_cast<size_t>(k)] = mark;
    return middle;
}

// Tries a building at the centre of each cell not marked d and logs the refused ones; no mark
// changes. An even n leans left here, since curX is not greater than the centre.
void BuildingGridMgr::CalcBlockArea(int d, int n) {
    SKIRMISH_PATCHABLE(BuildingGridMgr, CalcBlockArea, d, n);
    Json blocked = Json::array();
    const int N = GetMaxCeilIdx();
    for (int k = 1; k <= N; ++k) {
        float middle = 0;
        if (Mark(k) != d && !CheckIfCanPlaceBuilding(d, GetCeilCenter(k), n, middle)) blocked.push_back(k);
    }
    MyDebug::Debug::Log("所有不可建造点:" + blocked.dump());
}

BuildingOutline* BuildingOutline::FindOutline(engine::SceneObject* obj) {
    return obj ? obj->GetComponentInParent<BuildingOutline>() : nullptr;
}

void BuildingOutline::AddToBuildingGrid(int direction) {
    if (BuildingGridMgr* grid = BuildingGridMgr::inst())
        grid->MarkCeil(direction, transform()->position().x, needCeilNum);
}

// The cells are worked out anew from the present position and width, so both must still be what
// they were when the building was marked, or other cells are cleared.
void BuildingOutline::EraseBuilding() {
    if (BuildingGridMgr* grid = BuildingGridMgr::inst())
        grid->MarkCeil(BuildingGridMgr::EmptyCeil, transform()->position().x, needCeilNum);
}

int BuildingOutline::GetNeedCeilNum(const std::string& unitCode) {
    return unitCode == "C2" || unitCode == "C3" || unitCode == "C4" ? 6 : 10;
}
