#pragma once
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Vector3.h"
#include "engine/script/Patch.h"
#include "game/core/script/ScriptValues.h"
#include "game/core/singletons/ComponentSingleton.h"

// The row of building cells along x. Cell k (1..N) covers (O + (k-1)w, O + kw]; each holds a side's
// mark (1 player, -1 enemy, another value neutral) or EmptyCeil.
class BuildingGridMgr : public ComponentSingleton<BuildingGridMgr> {
    SK_COMPONENT(BuildingGridMgr, ComponentSingleton<BuildingGridMgr>)
    SKIRMISH_PATCHABLE_CLASS(BuildingGridMgr);

public:
    static inline int maxOpponentGrap = 0;
    static constexpr int EmptyCeil = 999;

    bool displayGrid = true;
    float startOffsetX = 0;
    float ceilWidth = 40;
    float ceilHeight = 40;
    float maxX = 5760;
    // Element 0 holds N, elements 1..N the marks.
    std::vector<int> ceilInfo;
    float testX = 0;
    int testNeedCeilNum = 0;

    // Not limited to 1..N; an x far outside (even +-FLT_MAX or NaN) gives a bounded index.
    int GetCeilIdx(float posX);
    float GetCeilCenter(int ceilIdx);
    int GetMaxCeilIdx();
    // Ascending cells of an n-cell building at curX and its snapped x.
    std::vector<int> CalcCeil(float curX, int needCeilNum, float& middle);
    // Whether the building fits on free cells inside the grid, with the opponent gap; middle is
    // always written.
    bool CheckIfCanPlaceBuilding(int buildingDirection, float curX, int needCeilNum, float& middle);
    float MarkCeil(int mark, float curX, int needCeilNum);
    void CalcBlockArea(int buildingDirection, int needCeilNum);

    int Mark(int ceilIdx) const;
    void Release() override {}

protected:
    void Awake() override;

private:
    void InitCeilInfo();
    float Origin() const;
    int OpponentMark(int direction) const;
};

// A building's footprint in the grid.
class BuildingOutline : public engine::Behaviour {
    SK_COMPONENT(BuildingOutline, engine::Behaviour)
public:
    int needCeilNum = 4;
    engine::Vector3 offset{0, 0, 0};
    engine::Vector3 size{40, 40, 0};
    engine::Color color = engine::Color::Yellow();

    // The outline on obj or its nearest ancestor; null when none.
    static BuildingOutline* FindOutline(engine::SceneObject* obj);
    void AddToBuildingGrid(int direction);
    void EraseBuilding();
    // Cells a code needs in placement tests: 6 for "C2", "C3", "C4"; 10 for every other.
    static int GetNeedCeilNum(const std::string& unitCode);
};

template <>
struct engine::ScriptValue<BuildingGridMgr*> : engine::ComponentScriptValue<BuildingGridMgr> {};
