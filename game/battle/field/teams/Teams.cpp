/*
 * Sets up the two sides of a battle and settles it when it ends. Awake calls InitTeam, which
 * claims the side's single instance, sets its layers and direction, and schedules the main tower
 * for the end of the frame. Direction is 1 for TeamA and -1 for TeamB, and it drives tower
 * placement, tower level and unit creation. TeamA listens for fallen towers and takes the outcome
 * through FinishFightWithResult to the status manager, the screen, the result post and the
 * GameOver broadcast. TeamB adds the controller of the chosen mode.
 */
#include "game/battle/field/teams/Teams.h"

#include "engine/scene/PerWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeInfo.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/scenescript/SceneScript.h"
#include "engine/script/ScriptMath.h"
#include "game/battle/field/scene/BattleSceneModules.h"
#include "game/battle/field/teams/BattlefieldFlagMgr.h"
#include "game/battle/port/BattleEvents.h"
#include "game/battle/port/BattleScreen.h"
#include "game/battle/state/BattlefieldPowerMgr.h"
#include "game/battle/state/FightStatusDataMgr.h"
#include "game/battle/state/FightTimeMgr.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/common/BaseBodyMaker.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/core/base/MyDebug.h"
#include "game/core/events/Messenger.h"
#include "game/core/layers/LayerMgr.h"
#include "game/core/sound/BGMController.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/UserProfile.h"
#include "game/data/tables/levels/LevelCfgDataMgr.h"
#include "game/data/texts/LanguageManager.h"

SK_REGISTER(BaseTeam) {
    t.Field("teamLayerMask", &BaseTeam::teamLayerMask)
        .Field("teamLayer", &BaseTeam::teamLayer)
        .Field("direction", &BaseTeam::direction);
}
SK_REGISTER(TeamA) {}
SK_REGISTER(TeamB) {}

namespace {
using Debug = MyDebug::Debug;

// The enemy masks live outside the team components, so the static enemyLayerMask() can hand out a
// reference without an instance. InitTeam writes them, and destroying a team does not reset them.
engine::PerWorld<int> teamAEnemyMask;
engine::PerWorld<int> teamBEnemyMask;

LocalUserProfile& Choice() {
    return *LocalUserProfile::inst();
}

// Adding and removing a listener both build the callback here, so the two calls name the same
// object and method.
Callback<bool> MainTowerHandler(TeamA* team) {
    return Callback<bool>(team, &TeamA::OnMainTowerDestroy);
}
Callback<bool> SecTowerHandler(TeamA* team) {
    return Callback<bool>(team, &TeamA::OnSecTowerDestroy);
}
}  // namespace

// ---- BaseTeam

void BaseTeam::Awake() {
    InitTeam();
}

engine::Vector3 BaseTeam::GetDefaultInitPosition(const std::string& unitCode) {
    SKIRMISH_PATCHABLE(BaseTeam, GetDefaultInitPosition, unitCode);
    const engine::Vector3 p = transform()->position();
    // The offset is asked for with the side's direction, so the same unit code can start
    // differently on each side.
    const engine::Vector3 offset = BaseBodyMaker::inst().GetUnitBornOffset(unitCode, direction);
    return {p.x + offset.x, p.y + offset.y, p.z + offset.z};
}

void BaseTeam::AddMember(const std::string& unitCode, const char* objectName, const std::string& initTag,
                         int level, engine::Vector3 initPos, engine::Vector3 targetPos) {
    SKIRMISH_PATCHABLE(BaseTeam, AddMember, unitCode, objectName, initTag, level, initPos, targetPos);
    // The task runs on after the caller returns, so the name is copied. The optional keeps a null
    // name distinct from an empty one, as null means naming the unit by its instance id.
    std::optional<std::string> name;
    if (objectName) name = objectName;
    StartTask(AddMemberSteps(unitCode, std::move(name), initTag, level, initPos, targetPos));
}

// The parameters are taken by value because the coroutine uses them again after its wait;
// references to the caller's strings could dangle by then.
engine::Task BaseTeam::AddMemberSteps(std::string unitCode, std::optional<std::string> objectName,
                                      std::string initTag, int level, engine::Vector3 initPos,
                                      engine::Vector3 targetPos) {
    // Only "T6" comes as a pair. The wait in the loop also follows the last unit, so the task for
    // a single unit ends about a second after the unit was made.
    const int count = unitCode == "T6" ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        DoAddMember(unitCode, objectName ? objectName->c_str() : nullptr, initTag, level, initPos, targetPos);
        co_await engine::WaitSeconds(1.0f);
    }
}

void BaseTeam::DoAddMember(const std::string& unitCode, const char* objectName, const std::string& initTag,
                           int level, engine::Vector3 initPos, engine::Vector3 targetPos) {
    SKIRMISH_PATCHABLE(BaseTeam, DoAddMember, unitCode, objectName, initTag, level, initPos, targetPos);
    engine::SceneObject* obj = CreateUnitObject(unitCode, objectName, initTag, level, initPos);
    if (!obj) return;
    // Two codes share each carrier class: both "S1" and "F4" units are expected to hold an "F4"
    // component, and "S2" and "F5" an "F5" one. For other codes targetPos goes unused.
    const char* carrier = unitCode == "S1" || unitCode == "F4"   ? "F4"
                          : unitCode == "S2" || unitCode == "F5" ? "F5"
                                                                 : nullptr;
    if (!carrier) return;
    // The drop carriers fly to the target; their classes come with the aircraft.
    if (obj->GetComponent(carrier))
        obj->SendMessage("SetDestX", targetPos);
    else
        Debug::LogWarning(std::string("AddMember: ") + unitCode + " carries no " + carrier +
                          "; no drop target");
}

engine::SceneObject* BaseTeam::CreateUnitObject(const std::string& unitCode, const char* objectName,
                                                const std::string& initTag, int level,
                                                engine::Vector3 initPos) {
    SKIRMISH_PATCHABLE(BaseTeam, CreateUnitObject, unitCode, objectName, initTag, level, initPos);
    engine::SceneObject* obj = BaseBodyMaker::inst().CreateUnit(unitCode, initTag, level, direction, initPos);
    if (!obj) return nullptr;
    obj->transform()->SetParent(transform());
    obj->name(objectName ? std::string(objectName) : std::to_string(obj->GetInstanceID()));
    return obj;
}

void BaseTeam::CreateMainTowerDelay() {
    SKIRMISH_PATCHABLE(BaseTeam, CreateMainTowerDelay);
    StartTask(CreateDelay(), "CreateDelay");
}

engine::Task BaseTeam::CreateDelay() {
    // InitTeam asks for the tower before it has finished; waiting for the end of the frame creates
    // the tower after the rest of that setup, such as the BattleManager that TeamA adds.
    co_await engine::EndOfFrame();
    CreateMainTower();
}

void BaseTeam::CreateMainTower() {
    SKIRMISH_PATCHABLE(BaseTeam, CreateMainTower);
    // Direction turns the 380 inset towards the field: a TeamA object at x = 0 puts its tower at
    // 380, and a TeamB object at x = 2000 puts its tower at 1620.
    const float x =
        transform()->position().x + static_cast<float>(direction) * (CameraEdgeMargin + MainTowerInset);
    int level = 1;
    LocalUserProfile& choice = Choice();
    // The player's tower takes the player's own level. The enemy's takes the robot's level online
    // and the level record's value in other modes, and stays at 1 when there is no record.
    if (direction == 1) {
        level = UserProfile::inst().Level();
    } else if (choice.GameMode == GameMode::Online) {
        level = choice.GetRobotDetailInfo().level;
    } else if (auto cfg = LevelCfgDataMgr::Inst().GetLevelCfgData(choice.LevID)) {
        level = cfg->mainTowerLev;
    } else if (choice.LevID.empty()) {
        // A battle scene started directly, without a level chosen.
        Debug::LogWarning("No level chosen; the enemy main tower takes level 1");
    } else {
        Debug::LogError("Level " + choice.LevID + " has no record; the enemy main tower takes level 1");
    }
    BaseBodyMaker::inst().CreateFortUnit("C0", "", level, direction, x);
}

// ---- TeamA

int& TeamA::enemyLayerMask() {
    return teamAEnemyMask.get();
}

void TeamA::Awake() {
    BaseTeam::Awake();
    // InitTeam returns early for a duplicate, but control still comes back here. Without this
    // check the duplicate would subscribe too, and each fallen tower could be handled twice.
    if (instance.get() != this) return;
    Messenger<bool>::AddListener(BattleEvents::MainTowerDestroy, MainTowerHandler(this));
    Messenger<bool>::AddListener(BattleEvents::SecTowerDestroy, SecTowerHandler(this));
}

void TeamA::InitTeam() {
    SKIRMISH_PATCHABLE(TeamA, InitTeam);
    Debug::Log("TeamA Init");
    // A second TeamA removes itself before touching any shared state, so the running battle keeps
    // its power, status and layers.
    if (instance && instance.get() != this) {
        engine::World::Destroy(this);
        return;
    }
    instance = this;
    LayerMgr& layers = LayerMgr::Inst();
    teamLayer = layers.Layer_A();
    teamLayerMask = layers.LayerMask_A();
    enemyLayerMask() = layers.LayerMask_B();
    direction = 1;
    gameObject()->name(TeamAName);
    BattlefieldPowerMgr::inst()->Init();
    FightStatusDataMgr::inst()->StartBattle(Choice().GameMode, Choice().LevID);
    CreateMainTowerDelay();
    isGameOver = false;
    InitBattleManagegr();
}

void TeamA::Start() {
    StartTask(CreateTeamFlagAtFrameEnd());
}

engine::Task TeamA::CreateTeamFlagAtFrameEnd() {
    co_await engine::EndOfFrame();
    BattlefieldFlagMgr::Inst()->CreateTeamFlag();
}

void TeamA::OnDestroy() {
    // A duplicate on its way out must not clear the live team's instance, its listeners or the
    // unit maker.
    if (instance.get() != this) return;
    instance.reset();
    BaseBodyMaker::inst().Clear();
    Messenger<bool>::RemoveListener(BattleEvents::MainTowerDestroy, MainTowerHandler(this));
    Messenger<bool>::RemoveListener(BattleEvents::SecTowerDestroy, SecTowerHandler(this));
}

void TeamA::InitBattleManagegr() {
    SKIRMISH_PATCHABLE(TeamA, InitBattleManagegr);
    // Keeps an existing BattleManager instead of adding a second one.
    if (!BattleManager::Exist()) gameObject()->AddComponent<BattleManager>();
}

void TeamA::FinishFight(BattleResult result, float popResultPageDelay) {
    SKIRMISH_PATCHABLE(TeamA, FinishFight, result, popResultPageDelay);
    FinishFightWithResult(result, popResultPageDelay);
}

void TeamA::FinishFightWithResult(BattleResult result, float popResultPageDelay) {
    SKIRMISH_PATCHABLE(TeamA, FinishFightWithResult, result, popResultPageDelay);
    FightStatusDataMgr* status = FightStatusDataMgr::inst();
    // A second end would settle (and pay) twice.
    if (isGameOver || status->IsFinished()) return;
    const GameMode mode = Choice().GameMode;
    // Only Normal and Online turn a time-out into a win, loss or draw by the towers. In the other
    // modes Timeout stays as it is, so a timed-out Dare fight is posted with "isVic" "0".
    if (result == BattleResult::Timeout && (mode == GameMode::Normal || mode == GameMode::Online))
        result = JudgeResultByTowerState();
    // Must come before PostGameResult, which reads the result and rewards back from the status
    // manager.
    status->FinishBattle(result);
    if (BGMController::Exist()) BGMController::inst()->FadeOut();
    if (mode != GameMode::Train)
        BattlefieldUIMgr::FinishGameInTime(mode, result, popResultPageDelay);
    else
        TrainBehaviourCtrl::TrainOver(result, popResultPageDelay);
    PostGameResult();
    Messenger<BattleResult>::Broadcast(BattleEvents::GameOver, result);
    isGameOver = true;
    BattlefieldUnitsMgr::inst()->AllUnitsStopWorking();
}

// A true flag counts as a fallen tower. Main towers decide first, with the player's checked before
// the enemy's; then a secondary tower lost by one side only. If just the enemy's secondary tower
// fell, the player wins; if both or neither fell, the result is Planish.
BattleResult TeamA::JudgeResultByTowerState() {
    SKIRMISH_PATCHABLE(TeamA, JudgeResultByTowerState);
    bool playerMain = false, playerSec = false, enemyMain = false, enemySec = false;
    FightStatusDataMgr::inst()->CalcTowerStateDetail(playerMain, playerSec, enemyMain, enemySec);
    if (playerMain) return BattleResult::Lose;
    if (enemyMain) return BattleResult::Win;
    if (playerSec && !enemySec) return BattleResult::Lose;
    if (enemySec && !playerSec) return BattleResult::Win;
    return BattleResult::Planish;
}

// ifA names the side that lost the tower, so the score goes to the other side and the player loses
// when it is true.
void TeamA::OnMainTowerDestroy(bool ifA) {
    SKIRMISH_PATCHABLE(TeamA, OnMainTowerDestroy, ifA);
    // Once the battle is over, a further main tower falling must not change the score or the tower
    // state.
    if (isGameOver) return;
    FightStatusDataMgr* status = FightStatusDataMgr::inst();
    status->IncreaseScore(!ifA);
    // The tower state codes are 0 and 1 for the player's and the enemy's main tower, and 2 and 3
    // for their secondary towers.
    status->MergeTowerState(ifA ? 0 : 1);
    // The clock stops before the settlement because the result map reads the total fight time from
    // it.
    FightTimeMgr::Inst()->StopTiming();
    FinishFightWithResult(ifA ? BattleResult::Lose : BattleResult::Win, 4);
}

// Losing a secondary tower does not end the battle; it changes the score and the recorded tower
// state.
void TeamA::OnSecTowerDestroy(bool ifA) {
    SKIRMISH_PATCHABLE(TeamA, OnSecTowerDestroy, ifA);
    FightStatusDataMgr* status = FightStatusDataMgr::inst();
    status->IncreaseScore(!ifA);
    status->MergeTowerState(ifA ? 2 : 3);
    // The notice is for an enemy loss only, and only while the enemy main tower (direction -1) can
    // still be found.
    if (!ifA && BattlefieldUnitsMgr::inst()->FindMainTower(-1))
        GameMsgTxtPage::ShowEtcInfo(LanguageManager::Text("EnemyC4die"), 0.5f, 0.5f, 3);
}

// ---- TeamB

int& TeamB::enemyLayerMask() {
    return teamBEnemyMask.get();
}

// The names are looked up in the type registry, so each must match the name its component is
// registered under.
std::string TeamB::ControllerOf(GameMode mode) {
    switch (mode) {
        case GameMode::Normal:
            return "NormalLevelAICtrl";
        case GameMode::Online:
            return "RobotAICtrl";
        case GameMode::Zombie:
            return "ZombieWaveCtrl";
        case GameMode::Dare:
            return "DareModeAICtrl";
        default:
            return "";  // training is driven by its script; None has no enemy side
    }
}

// Zombie has a controller but no enemy main tower, while Train has the tower but no controller, so
// the two questions are answered separately.
bool TeamB::HasMainTower(GameMode mode) {
    return mode == GameMode::Train || mode == GameMode::Normal || mode == GameMode::Online ||
           mode == GameMode::Dare;
}

void TeamB::InitTeam() {
    SKIRMISH_PATCHABLE(TeamB, InitTeam);
    // As in TeamA, a duplicate leaves before it can overwrite the instance or the enemy mask.
    if (instance && instance.get() != this) {
        engine::World::Destroy(this);
        return;
    }
    instance = this;
    LayerMgr& layers = LayerMgr::Inst();
    teamLayer = layers.Layer_B();
    teamLayerMask = layers.LayerMask_B();
    enemyLayerMask() = layers.LayerMask_A();
    direction = -1;
    const GameMode mode = Choice().GameMode;
    const std::string controller = ControllerOf(mode);
    if (!controller.empty()) {
        // Controllers are found by name, so a build without one still runs the battle.
        if (engine::TypeRegistry::Find(controller))
            gameObject()->AddComponent(controller);
        else
            Debug::LogWarning("TeamB: no " + controller + " in this build; the enemy sends no waves");
    }
    // The wait inside puts the tower after the controller added above.
    if (HasMainTower(mode)) CreateMainTowerDelay();
}

void TeamB::OnDestroy() {
    // The check keeps a destroyed duplicate from clearing the live team's instance.
    if (instance.get() == this) instance.reset();
}
