#pragma once
#include <map>
#include <vector>

#include "engine/base/Vector3.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "game/battle/units/common/TargetIndex.h"
#include "game/core/singletons/ComponentSingleton.h"

class BaseBody;

// The battle's registry of units: every unit from its attribute set-up to its death, in order of
// registration, and the nodes the minimap and the scene controllers read, by instance id.
class BattlefieldUnitsMgr : public ComponentSingleton<BattlefieldUnitsMgr> {
    SK_COMPONENT(BattlefieldUnitsMgr, ComponentSingleton<BattlefieldUnitsMgr>)
public:
    using TransMap = std::map<int, engine::Ref<engine::Transform>>;
    using UnitList = std::vector<engine::Ref<BaseBody>>;

    // Logs "单位已经存在" and keeps one entry when the unit is already listed.
    void AddBaseBody(BaseBody* baseBody);
    void RemoveBaseBody(BaseBody* baseBody);
    void AddTransToTeamA(int id, engine::Transform* trans) { teamATrans[id] = trans; }
    void AddTransToTeamB(int id, engine::Transform* trans) { teamBTrans[id] = trans; }
    void AddTransToTeamA2(int id, engine::Transform* trans) { teamATrans2[id] = trans; }
    void AddTransToTeamB2(int id, engine::Transform* trans) { teamBTrans2[id] = trans; }
    void AddTransToBasecamp(int id, engine::Transform* trans) { baseTrans[id] = trans; }
    void RemoveTrans1(bool _ifA, int _key);
    void RemoveTrans2(bool _ifA, int _key, bool playSound);
    void RemoveBase(int _key) { baseTrans.erase(_key); }
    // Empties the five maps.
    void Init();
    // Empties the maps and the list.
    void Clear();
    void Release() override { Clear(); }

    TransMap& GetTeamATrans() { return teamATrans; }
    TransMap& GetTeamBTrans() { return teamBTrans; }
    TransMap& GetTeamATrans2() { return teamATrans2; }
    TransMap& GetTeamBTrans2() { return teamBTrans2; }
    TransMap& GetBasecampTrans() { return baseTrans; }
    const TransMap& GetBasecampTrans() const { return baseTrans; }
    const UnitList& AllUnits() const { return allUnits; }
    // The units of a side that may stand within [lo, hi] along x now, with their places in the list
    // (see TargetIndex); the caller tests each on its position.
    void UnitsNearX(bool ifA, float lo, float hi, std::vector<TargetIndex::Unit>& out) {
        index.Collect(ifA, lo, hi, out);
    }
    void UnitChangedSide() { index.Invalidate(); }

    // Living (health above 0) units whose objects are active in the hierarchy.
    std::vector<BaseBody*> GetAliveUnits() const;
    std::vector<BaseBody*> GetAliveUnits(bool ifTeamA) const;
    // Living units of the side, active or not.
    int GetAliveUnitCount(bool ifTeamA) const;
    // Living active units with x in [pos.x - range, pos.x + range]; teamFlag 1 player, -1 opposing,
    // anything else both.
    std::vector<BaseBody*> GetUnitsNearPos(engine::Vector3 pos, float _range, int teamFlag) const;
    std::vector<BaseBody*> GetTeamABodysAtPosWithRange(engine::Vector3 pos, float _range) const {
        return GetUnitsNearPos(pos, _range, 1);
    }
    BaseBody* FindMainTower(int dir) const;
    // The player unit farthest right (ifA) or the opposing unit farthest left; ties keep the first.
    BaseBody* GetBattlefrontUnit(bool ifA) const;

    void AllUnitsStopWorking();
    static void LetUnitStopWorking(BaseBody* body);

private:
    // Exists, health above 0 and its object active by its own flag.
    static bool Living(const BaseBody* b);

    UnitList allUnits;
    TargetIndex index;  // the same units, by side and x
    TransMap teamATrans, teamBTrans, teamATrans2, teamBTrans2, baseTrans;
};
