/*
 * Turns the chosen unit code into shaded bands. The code selects a kind of zone, the kind yields a
 * segment in the shared LineSegmentCoverCalc, and after pruning each segment gets a pooled
 * BlockArea. The bands are remembered in areaList until Clear fades them out.
 */
#include "game/battle/hud/zones/BlockAreaDisplayMgr.h"

#include <map>

#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/battle/field/teams/BattlefieldFlagMgr.h"
#include "game/battle/field/teams/Teams.h"
#include "game/battle/hud/zones/BlockArea.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "game/data/tables/GameEtcCfgMgr.h"

SK_REGISTER(BlockAreaDisplayMgr) {}

// Codes not in the table, the empty one included, count as Frontier. C2, C3 and M1 to M7 have no
// forbidden zone.
BlockAreaDisplayMgr::ZoneKind BlockAreaDisplayMgr::ZoneOf(const std::string& unitCode) {
    static const std::map<std::string, ZoneKind> table = [] {
        std::map<std::string, ZoneKind> t{{"C2", ZoneKind::None},
                                          {"C3", ZoneKind::None},
                                          {"S1", ZoneKind::Airborne},
                                          {"S2", ZoneKind::Airborne}};
        for (int i = 1; i <= 7; ++i) t.emplace("M" + std::to_string(i), ZoneKind::None);
        return t;
    }();
    auto it = table.find(unitCode);
    return it == table.end() ? ZoneKind::Frontier : it->second;
}

// Clears the shared segments but not the bands on screen: DisplaySeg appends, so earlier bands
// stay until Clear is called.
void BlockAreaDisplayMgr::SetPlayerUnitSelectedDisplay(const std::string& unitCode) {
    SKIRMISH_PATCHABLE(BlockAreaDisplayMgr, SetPlayerUnitSelectedDisplay, unitCode);
    LineSegmentCoverCalc& calc = LineSegmentCoverCalc::inst();
    calc.Clear();
    TeamB* enemy = TeamB::Inst();
    const float enemyX = enemy ? enemy->transform()->position().x : 0.0f;
    // The right edge lies 1000 beyond the enemy team's position, or beyond 0 if there is no such
    // team.
    const float right = enemyX + 1000;
    switch (ZoneOf(unitCode)) {
        case ZoneKind::None:
            break;
        case ZoneKind::Airborne: {
            BattlefieldUnitsMgr* units = BattlefieldUnitsMgr::Exist() ? BattlefieldUnitsMgr::inst() : nullptr;
            BaseBody* tower = units ? units->FindMainTower(-1) : nullptr;
            const float towerX = tower ? tower->transform()->position().x : enemyX;
            // Forbids everything from the minimum distance before the main tower onwards: a tower
            // at 3000 and a distance of 500 start the band at 2500. Without a tower the team's x
            // stands in.
            calc.AddLineSeg(towerX - static_cast<float>(GameEtcCfgMgr::Inst().Airborne2MainTowerMinDis()),
                            right);
            break;
        }
        case ZoneKind::Frontier: {
            BattlefieldFlagMgr* flags = BattlefieldFlagMgr::Exist() ? BattlefieldFlagMgr::Inst() : nullptr;
            // Starts at the flag's x, or at 0 without a flag manager.
            calc.AddLineSeg(flags ? flags->GetFlagPosX(true) : 0.0f, right);
            break;
        }
    }
    calc.Prune();
    DisplaySeg(calc.SegList());
}

void BlockAreaDisplayMgr::Clear() {
    SKIRMISH_PATCHABLE(BlockAreaDisplayMgr, Clear);
    for (engine::Ref<BlockArea>& area : areaList)
        if (BlockArea* a = area.get()) a->Hide();
    // The list forgets the bands at once; each finishes its fade and returns to the pool by
    // itself.
    areaList.clear();
}

void BlockAreaDisplayMgr::DisplaySeg(const std::vector<LineSegmentCoverCalc::LineSeg>& seg) {
    for (const LineSegmentCoverCalc::LineSeg& s : seg) {
        engine::SceneObject* o = ObjectPoolManager::createPooled(ItemTemplate(), {}, engine::Quaternion{});
        BlockArea* area = o ? o->GetComponent<BlockArea>() : nullptr;
        // A segment whose object or component is missing is skipped and the rest still show.
        if (!area) continue;
        area->BindSeg(s);
        areaList.emplace_back(area);
    }
}

const std::shared_ptr<const engine::Template>& BlockAreaDisplayMgr::ItemTemplate() {
    if (!_itemTemplate) _itemTemplate = engine::Resources::Load<engine::Template>(TemplatePath);
    return _itemTemplate;
}
