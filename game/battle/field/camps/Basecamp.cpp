/*
 * Runs the capturable camps and creates the forts and towers a level starts with. A camp keeps its
 * side in _direction (1, -1, or 0 for neutral) and its tower in bindC1. Trigger events go through
 * TryClaimBy to SetDirection, which raises a tower when the side isn't neutral and none stands.
 * The tower's DestroyEvent leads to C1Destroy, which empties bindC1, makes the camp neutral and
 * starts the wait before the next claim. BasecampBuilder works apart from the camps and reads the
 * level row in its Start.
 */
#include "game/battle/field/camps/Basecamp.h"

#include <algorithm>

#include "engine/base/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "game/battle/port/BattleScreen.h"
#include "game/battle/state/FightStatusDataMgr.h"
#include "game/battle/state/grid/BuildingGridMgr.h"
#include "game/battle/units/anim/SpriteFade.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/common/BaseBodyMaker.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/battle/units/towers/C1.h"
#include "game/core/base/MyDebug.h"
#include "game/core/layers/LayerMgr.h"
#include "game/core/sound/So.h"
#include "game/core/util/Util.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/UserProfile.h"
#include "game/data/tables/ai/AIDataMgr.h"
#include "game/data/tables/levels/LevelCfgDataMgr.h"
#include "game/data/tables/units/UnitLevelDataMgr.h"

SK_REGISTER(Basecamp) {
    t.Field("_direction", &Basecamp::_direction).Field("level", &Basecamp::level);
}
SK_REGISTER(BasecampBuilder) {}

namespace {

// Gives the same signs that _direction uses, so a claiming unit's result can be stored as the
// camp's side.
int SideOf(const BaseBody* body) {
    return body->ifA_() ? 1 : -1;
}

// Null stands for both a missing collider and an object without a BaseBody; TryClaimBy turns it
// away.
BaseBody* UnitOf(engine::Collider2D* other) {
    return other ? other->gameObject()->GetComponent<BaseBody>() : nullptr;
}

}  // namespace

void Basecamp::Start() {
    Init(_direction, level);
}

void Basecamp::Init(int dir, int lev) {
    SKIRMISH_PATCHABLE(Basecamp, Init, dir, lev);
    level = lev;
    gameObject()->layer(LayerMgr::Inst().Layer_Camp());
    _transform = transform();
    pedestal = transform()->Find("Pedestal");
    bindC1 = nullptr;
    // Taken before the lift below, so it keeps the height the camp was placed at. It must be set
    // before SetDirection, which may build at once and then uses its x for the tower and the whole
    // point for the visibility test.
    bindC1Pos = transform()->position();
    SetDirection(dir);
    const engine::Vector3 p = transform()->position();
    // Only the height changes: a surface at y 40 puts the camp at 200. A tower that SetDirection
    // has just hung under the pedestal rises with it.
    transform()->position({p.x, BaseBodyMaker::inst().GetTerrainSurface(p.x).y + LiftAboveGround, p.z});
    BattlefieldUnitsMgr::inst()->AddTransToBasecamp(gameObject()->GetInstanceID(), transform());
    isReadyForBuild = true;
}

// Changes the camp's side and raises a tower if the side isn't neutral and the camp has none. With
// a tower standing, only the outline's grid entry and the recorded side change; the tower itself
// is not rebuilt.
void Basecamp::SetDirection(int dir) {
    SKIRMISH_PATCHABLE(Basecamp, SetDirection, dir);
    if (BuildingOutline* outline = BuildingOutline::FindOutline(gameObject()))
        outline->AddToBuildingGrid(dir);
    // Stored before BuildC1 runs, since BuildC1 reads it for the message and BuildBody reads it
    // for the tower's side.
    _direction = dir;
    if (dir != 0 && !bindC1) BuildC1();
}

void Basecamp::BuildC1() {
    SKIRMISH_PATCHABLE(Basecamp, BuildC1);
    // Only side 1 gets the capture sound and message, and not while the battlefield is just being
    // entered, so towers raised at that point appear without an announcement.
    if (!FightStatusDataMgr::inst()->IsJustEnterBattlefield() && _direction == 1) {
        if (So* so = So::und()) so->PlayeUIClip("Capture_Tower");
        BattlefieldTextMsg::Msg_CaptureC1();
    }
    BuildBody(C1::UNIT_CODE, level);
}

// Raises the one kind of building a camp accepts. Another name is logged and refused, and a second
// tower is refused silently. If the creation fails, bindC1 stays empty, so a later claim can try
// again.
void Basecamp::BuildBody(const std::string& buildName, int buildLevel) {
    SKIRMISH_PATCHABLE(Basecamp, BuildBody, buildName, buildLevel);
    if (buildName != C1::UNIT_CODE) {
        MyDebug::Debug::LogError("错误!");
        return;
    }
    if (bindC1) return;
    engine::SceneObject* obj =
        BaseBodyMaker::inst().CreateFortUnit(C1::UNIT_CODE, "Basecamp", buildLevel, _direction, bindC1Pos.x);
    if (!obj) return;
    bindC1 = obj->transform();
    // This subscription is what makes the camp neutral again and open to claims once the tower is
    // destroyed.
    if (C1* tower = obj->GetComponent<C1>()) tower->DestroyEvent += Callback<>(this, &Basecamp::C1Destroy);
    if (Util::IsVisiableInMainCamera(bindC1Pos)) obj->AddComponent<SpriteFadeIn>();
    if (pedestal) {
        // Under a pedestal the tower sits 80 above the pedestal's origin, whatever place
        // CreateFortUnit gave it. Without a pedestal it stays where it was created.
        bindC1->SetParent(pedestal.get(), false);
        bindC1->localPosition(c1Offset);
    }
}

bool Basecamp::IfOurCamp(int dir) {
    SKIRMISH_PATCHABLE(Basecamp, IfOurCamp, dir);
    return dir == _direction;
}

bool Basecamp::IsAnyTeamANearHere() {
    SKIRMISH_PATCHABLE(Basecamp, IsAnyTeamANearHere);
    // No unit category is filtered out here, unlike in RecheckNearUnits and TryClaimBy, which skip
    // aircraft.
    return !BattlefieldUnitsMgr::inst()
                ->GetTeamABodysAtPosWithRange(transform()->position(), NearRange)
                .empty();
}

void Basecamp::C1Destroy() {
    SKIRMISH_PATCHABLE(Basecamp, C1Destroy);
    // Must come before SetDirection(0), which overwrites the side that the tower had.
    if (_direction == 1) BattlefieldTextMsg::Msg_C1Destroy();
    bindC1 = nullptr;
    SetDirection(0);
    StartTask(WaitForRebuild(), "WaitForRebuild");
}

// While isReadyForBuild is false, TryClaimBy turns every unit away. With ReBuildC1Countdown at 0
// the timed wait is skipped and only the one-frame wait remains.
engine::Task Basecamp::WaitForRebuild() {
    isReadyForBuild = false;
    if (ReBuildC1Countdown > 0) co_await engine::WaitSeconds(static_cast<float>(ReBuildC1Countdown));
    co_await engine::NextFrame();
    isReadyForBuild = true;
    RecheckNearUnits();
}

// The player's units near the camp against its side, which is neutral by now: a neutral camp
// stays neutral and waits for the next unit through its area.
void Basecamp::RecheckNearUnits() {
    bool same = false, other = false;
    for (BaseBody* b :
         BattlefieldUnitsMgr::inst()->GetTeamABodysAtPosWithRange(transform()->position(), NearRange)) {
        if (b->unitCategory == UnitCategory::Aircraft) continue;
        (SideOf(b) == _direction ? same : other) = true;
    }
    // At _direction 0 a unit's side, 1 or -1, never matches, so only other can be set and the call
    // is SetDirection(0), which builds nothing. If the camp had a side, a unit of that side would
    // outweigh units of the other.
    if (same || other) SetDirection(same ? _direction : -_direction);
}

void Basecamp::TryClaimBy(BaseBody* body) {
    SKIRMISH_PATCHABLE(Basecamp, TryClaimBy, body);
    // A standing tower blocks claims from both sides, so the camp can change hands only after the
    // tower is gone.
    if (!isReadyForBuild || bindC1) return;
    if (!body || !body->IsInited || body->unitCategory == UnitCategory::Aircraft || body->UnitCode() == "J4")
        return;
    SetDirection(SideOf(body));
}

void Basecamp::OnTriggerEnter2D(engine::Collider2D* other) {
    TryClaimBy(UnitOf(other));
}

// Leaving counts as well as entering, so a unit that came in while a tower still stood, or before
// it was inited, can claim the camp on its way out.
void Basecamp::OnTriggerExit2D(engine::Collider2D* other) {
    TryClaimBy(UnitOf(other));
}

void BasecampBuilder::Start() {
    SKIRMISH_PATCHABLE(BasecampBuilder, Start);
    LocalUserProfile& profile = *LocalUserProfile::inst();
    const bool online = profile.GameMode == GameMode::Online;
    // Online, the layout comes from RobotRandomLevID, while LevID picks the AI row that sets the
    // fort level below.
    auto cfgData = LevelCfgDataMgr::Inst().GetLevelCfgData(online ? profile.RobotRandomLevID : profile.LevID);
    // Stays 1 when an online battle finds no AI row.
    int buildingLevel = 1;
    if (online) {
        if (auto ai = AIDataMgr::Inst().GetAINormalWaveInfo(profile.LevID))
            buildingLevel = OnlineFortLevel(ai->lv, engine::Random::Range(-1, 2));
    } else if (cfgData) {
        buildingLevel = cfgData->fortLev;
    }
    if (!cfgData) return;
    for (const FortCfgInfo& fort : cfgData->c2c3List)
        BaseBodyMaker::inst().CreateFortUnit(fort.unitCode, "Basecamp", buildingLevel, fort.direction,
                                             fort.x);
    CreateSecTower(cfgData.get(), buildingLevel);
}

// Side 1 towers take the player's profile level in every mode. The others take the robot's level
// online and buildingLevel otherwise: with buildingLevel 3 and a player at 7, an offline level
// gets 7 for side 1 and 3 for the rest.
void BasecampBuilder::CreateSecTower(const LevelCfgData* cfgData, int buildingLevel) {
    if (!cfgData) return;
    const LocalUserProfile& profile = *LocalUserProfile::inst();
    for (const FortCfgInfo& tower : cfgData->fortInfo) {
        int lev = buildingLevel;
        if (tower.direction == 1)
            lev = UserProfile::inst().Level();
        else if (profile.GameMode == GameMode::Online)
            lev = profile.GetRobotDetailInfo().level;
        BaseBodyMaker::inst().CreateFortUnit("C4", "Basecamp", lev, tower.direction, tower.x);
    }
}

// The inner max keeps the upper bound at 1 or more, because std::clamp is undefined when its
// bounds cross. With a highest level of 10, aiLevel 10 and r 1 give 10, while aiLevel 1 and r -1
// give 1.
int BasecampBuilder::OnlineFortLevel(int aiLevel, int r) {
    SKIRMISH_PATCHABLE_STATIC(BasecampBuilder, OnlineFortLevel, aiLevel, r);
    return std::clamp(aiLevel + r, 1, std::max(1, UnitLevelDataMgr::Inst().MaxLevel()));
}

const std::vector<std::vector<int>> BasecampData::campDir = {
    {1, -1},        {1, 0, -1},     {1, -1, -1},    {1, 0, -1, -1}, {1, 0, -1, -1}, {1, 0, -1, -1, -1},
    {1, 1, -1, -1}, {1, 1, -1, -1}, {1, 1, -1, -1}, {1, 1, -1, -1}};
const std::vector<std::vector<int>> BasecampData::campSize = {{0, 5, 5, 5},
                                                              {0, 5, 5, 5},
                                                              {0, 3, 3, 3, 3, 3, 3, 3},
                                                              {0, 3, 3, 3, 3, 3, 3, 3},
                                                              {0, 3, 3, 3, 3, 3, 3, 3},
                                                              {0, 3, 3, 3, 3, 3, 3, 3}};
const std::vector<std::vector<unsigned char>> BasecampData::bastionLevel = {{1, 3, 5}, {2, 4, 6}, {3, 5, 7},
                                                                            {4, 6, 8}, {5, 7, 9}, {6, 8, 10}};
// Copies the table above, so it must stay below it: objects in one source file are constructed in
// the order of their definitions.
const std::vector<std::vector<unsigned char>> BasecampData::enermyLevel = BasecampData::bastionLevel;
// For example, "1,C2:2;3,C2:1" splits into number 1 with two C2 and number 3 with one C2.
const std::vector<std::string> BasecampData::bastionNames = {"1,C2:2",
                                                             "1,C2:2;2,C2:2;3,C2:1",
                                                             "1,C2:2;3,C2:1",
                                                             "1,C2:2;3,C2:2;4,C2:1",
                                                             "1,C2:2;3,C2:2;4,C2:1",
                                                             "1,C3:1,C2:1;3,C2:1,C3:1;4,C2:1,C3:1;5,C2:1",
                                                             "1,C2:1,C3:1;3,C2:1,C3:1;4,C2:1,C3:1",
                                                             "1,C2:1,C3:1;3,C2:1,C3:1;4,C2:1,C3:1",
                                                             "1,C2:1,C3:1;3,C2:1,C3:1;4,C2:1,C3:1",
                                                             "1,C2:1,C3:1;3,C2:1,C3:1;4,C2:1,C3:1"};
const std::vector<std::string> BasecampData::enermyNames = {"2,E1:3,E2:2;4,E1:5",
                                                            "1,T1:2;2,T2:2;3,T6:2;4,T6:2", ""};
const std::vector<int> BasecampData::autoBuildInterval = {10, 10, 10, 45, 45, 45, 45,
                                                          54, 54, 45, 4,  5,  45, 45};
const std::vector<int> BasecampData::healthInLevel = {600, 660, 780, 960, 1200, 1500, 1860, 2280, 2760, 3300};
