/*
 * Places capture flags for both sides and turns their x positions into two deploy frontiers. A new
 * flag goes through the same three steps: CreateFlag instances, places and lists it,
 * RefreshFlagPosX recomputes both frontiers from the lists, and SwitchFlagState then shows the
 * flags on a frontier and hides the ones behind it. Showing or hiding a flag reaches the building
 * grid through its OnEnable and OnDisable, so the grid follows visibility.
 */
#include "game/battle/field/teams/BattlefieldFlagMgr.h"

#include <cfloat>

#include "engine/resources/Fields.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scenescript/SceneScript.h"
#include "engine/script/ScriptMath.h"
#include "game/battle/field/teams/Teams.h"
#include "game/battle/port/BattleScreen.h"
#include "game/battle/state/grid/BuildingGridMgr.h"
#include "game/battle/units/common/BaseBodyMaker.h"
#include "game/core/base/MyDebug.h"

SK_REGISTER(BattlefieldFlagMgr) {}
// Only offset is registered as a field; isInited and isPlayer are run-time state that InitFlag
// sets.
SK_REGISTER(BattlefieldFlag) {
    t.Field("offset", &BattlefieldFlag::offset);
}

namespace {
using Debug = MyDebug::Debug;
}  // namespace

void BattlefieldFlagMgr::CreateTeamFlag() {
    SKIRMISH_PATCHABLE(BattlefieldFlagMgr, CreateTeamFlag);
    TeamA* a = TeamA::Inst();
    TeamB* b = TeamB::Inst();
    if (!a || !b) {
        Debug::LogError("CreateTeamFlag: a battle needs both teams; no opening flags");
        return;
    }
    // With teams at x -20 and 40 the middle is 10; if that lies in cell c, the flags stand at the
    // centres of cells c - 2 and c + 2.
    const float m = (a->transform()->position().x + b->transform()->position().x) * 0.5f;
    BuildingGridMgr* grid = BuildingGridMgr::inst();
    const int c = grid->GetCeilIdx(m);
    CreateFlag(FlagTall_W, grid->GetCeilCenter(c - 2), true);
    CreateFlag(FlagTall_D, grid->GetCeilCenter(c + 2), false);
    RefreshFlagPosX();
    SwitchFlagState();
}

// The fallen side's loss becomes the other side's flag, but a frontier only ever advances. With no
// offset and an enemy frontier at 12, a team A tower falling at 5 moves it to 5; one falling at 15
// leaves it at 12 and the new flag ends up hidden.
void BattlefieldFlagMgr::RefreshFlagOnC4Destroy(engine::Vector3 position, bool ifA) {
    SKIRMISH_PATCHABLE(BattlefieldFlagMgr, RefreshFlagOnC4Destroy, position, ifA);
    CreateFlag(ifA ? FlagShort_D : FlagShort_W, position.x, !ifA);
    RefreshFlagPosX();
    SwitchFlagState();
}

// The frontier itself is valid for both sides, and warnBoundaryX is set whether or not the
// position passes.
bool BattlefieldFlagMgr::IsValidFlagArea(engine::Vector3 position, bool isPlayerFlag, float& warnBoundaryX) {
    SKIRMISH_PATCHABLE(BattlefieldFlagMgr, IsValidFlagArea, position, isPlayerFlag, warnBoundaryX);
    if (isPlayerFlag) {
        warnBoundaryX = playerFlagPosX;
        return position.x <= playerFlagPosX;
    }
    warnBoundaryX = enemyFlagPosX;
    return position.x >= enemyFlagPosX;
}

float BattlefieldFlagMgr::GetFlagPosX(bool ifA) {
    SKIRMISH_PATCHABLE(BattlefieldFlagMgr, GetFlagPosX, ifA);
    return ifA ? playerFlagPosX : enemyFlagPosX;
}

std::shared_ptr<const engine::Template> BattlefieldFlagMgr::GetTemplate(const std::string& path) {
    auto it = templateCache.find(path);
    // A null load result is cached too, so a path that failed once is not loaded again by this
    // manager.
    if (it == templateCache.end())
        it = templateCache.emplace(path, engine::Resources::Load<engine::Template>(path)).first;
    return it->second;
}

engine::SceneObject* BattlefieldFlagMgr::CreateFlag(const std::string& templatePath, float x, bool isPlayer) {
    SKIRMISH_PATCHABLE(BattlefieldFlagMgr, CreateFlag, templatePath, x, isPlayer);
    std::shared_ptr<const engine::Template> prefab = GetTemplate(templatePath);
    if (!prefab) {
        Debug::LogError("BattlefieldFlagMgr: no flag template at " + templatePath);
        return nullptr;
    }
    // Instanced far below the field; InitFlag moves it to its real place.
    engine::SceneObject* obj = engine::Instantiate(*prefab, {0, -100, 0}, engine::Quaternion::Identity());
    BattlefieldFlag* flag = obj ? obj->GetComponent<BattlefieldFlag>() : nullptr;
    if (!flag) {
        Debug::LogError("BattlefieldFlagMgr: the template " + templatePath + " carries no flag");
        if (obj) engine::World::Destroy(obj);
        return nullptr;
    }
    flag->InitFlag(isPlayer, x);
    (isPlayer ? playerFlags : enemyFlags).emplace_back(obj);
    return obj;
}

void BattlefieldFlagMgr::RefreshFlagPosX() {
    SKIRMISH_PATCHABLE(BattlefieldFlagMgr, RefreshFlagPosX);
    // The extremes are the starting values, so a side without flags has a frontier that leaves it
    // practically no valid ground.
    playerFlagPosX = -FLT_MAX;
    for (const auto& f : playerFlags)
        if (f && f->transform()->position().x > playerFlagPosX) playerFlagPosX = f->transform()->position().x;
    enemyFlagPosX = FLT_MAX;
    for (const auto& f : enemyFlags)
        if (f && f->transform()->position().x < enemyFlagPosX) enemyFlagPosX = f->transform()->position().x;
}

void BattlefieldFlagMgr::SwitchFlagState() {
    SKIRMISH_PATCHABLE(BattlefieldFlagMgr, SwitchFlagState);
    // Each flag takes its final state once: showing and hiding again in one pass would mark and
    // then free cells that another building may hold by now.
    const bool shown = UIBuildItem::BUILD_SCHEME > 0;
    // Needs fresh frontiers. With player flags at 2, 6 and 6, the first hides and both at 6 show,
    // since a tie counts as being on the frontier.
    for (const auto& f : playerFlags)
        if (f) f->SetActive(shown && !(f->transform()->position().x < playerFlagPosX));
    for (const auto& f : enemyFlags)
        if (f) f->SetActive(shown && !(f->transform()->position().x > enemyFlagPosX));
}

void BattlefieldFlag::InitFlag(bool player, float x) {
    SKIRMISH_PATCHABLE(BattlefieldFlag, InitFlag, player, x);
    isPlayer = player;
    // The flag's x is the frontier itself: the ground ray's hit point may round away from x.
    const engine::Vector3 ground = GetTerrainPos(x);
    transform()->position({x + offset.x, ground.y + offset.y, 4.9f});
    // Side and position are set before the grid is touched. AddToGrid is called directly because
    // an enable that came before this point marked nothing.
    isInited = true;
    AddToGrid();
}

engine::Vector3 BattlefieldFlag::GetTerrainPos(float x) {
    SKIRMISH_PATCHABLE(BattlefieldFlag, GetTerrainPos, x);
    return BaseBodyMaker::inst().GetTerrainSurface(x);
}

// The grid side is 1 for the player and -1 for the enemy; a flag without an outline takes no
// cells.
void BattlefieldFlag::AddToGrid() {
    SKIRMISH_PATCHABLE(BattlefieldFlag, AddToGrid);
    if (BuildingOutline* outline = BuildingOutline::FindOutline(gameObject()))
        outline->AddToBuildingGrid(isPlayer ? 1 : -1);
}

void BattlefieldFlag::RemoveFromGrid() {
    SKIRMISH_PATCHABLE(BattlefieldFlag, RemoveFromGrid);
    if (BuildingOutline* outline = BuildingOutline::FindOutline(gameObject())) outline->EraseBuilding();
}

void BattlefieldFlag::OnEnable() {
    if (isInited) AddToGrid();
}

void BattlefieldFlag::OnDisable() {
    // The grid may be gone before the flag during teardown, so cells are freed only while it
    // exists.
    if (isInited && BuildingGridMgr::Exist()) RemoveFromGrid();
}
