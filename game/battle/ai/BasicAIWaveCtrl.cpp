/*
 * Runs the enemy side's energy, normal waves, forts and emergency waves. A mode controller calls
 * InitAIData, which loads the level's records and sets timers that reschedule themselves, and
 * AddListener for the battle events; its per-frame step regains energy and forces a wave when the
 * purse is full. Timer, forced and emergency waves go through StartAddEnemy into the AddEnemy
 * task, forts through AddFortCorotine, and both spend the one curEnergy through DecreaseEnergy.
 * isAddingEnemy holds back forced and emergency waves while a wave task runs. OnGameOver stops
 * tasks and timers, and OnDestroy ends the subscriptions.
 */
#include "game/battle/ai/BasicAIWaveCtrl.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Random.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scenescript/SceneScript.h"
#include "engine/time/Time.h"
#include "game/battle/field/teams/BattlefieldFlagMgr.h"
#include "game/battle/field/teams/Teams.h"
#include "game/battle/port/BattleEvents.h"
#include "game/battle/state/FightStatusDataMgr.h"
#include "game/battle/state/FightTimeMgr.h"
#include "game/battle/state/grid/BuildingGridMgr.h"
#include "game/battle/units/anim/SpriteFade.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/common/BaseBodyMaker.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/battle/units/common/BeHitInfo.h"
#include "game/core/base/MyDebug.h"
#include "game/core/events/Messenger.h"
#include "game/core/util/Util.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/tables/units/UnitBasicAttrMgr.h"
#include "game/data/tables/units/UnitInfoMgr.h"

SK_REGISTER(BasicAIWaveCtrl) {}

using Debug = MyDebug::Debug;

namespace {

// The four handlers are built in these helpers from the same object and method, so RemoveListener
// hands the Messenger the counterpart of what AddListener registered.
Callback<BattleResult> GameOverHandler(BasicAIWaveCtrl* c) {
    return Callback<BattleResult>(c, &BasicAIWaveCtrl::OnGameOver);
}
Callback<bool, BeHitInfo*> MainHitHandler(BasicAIWaveCtrl* c) {
    return Callback<bool, BeHitInfo*>(c, &BasicAIWaveCtrl::OnMainHitedByArmy);
}
Callback<bool, BeHitInfo*> SecHitHandler(BasicAIWaveCtrl* c) {
    return Callback<bool, BeHitInfo*>(c, &BasicAIWaveCtrl::OnSecHitedByArmy);
}
Callback<BaseBody*> KilledHandler(BasicAIWaveCtrl* c) {
    return Callback<BaseBody*>(c, &BasicAIWaveCtrl::OnUnitBeKilled);
}

// Clears the flag when the wave task ends in any way: run out, stopped, or thrown out of.
struct AddingEnemyGuard {
    // Held as a Ref because the task's frame may be destroyed after the controller; the destructor
    // then finds null and touches nothing.
    engine::Ref<BasicAIWaveCtrl> ctrl;
    explicit AddingEnemyGuard(BasicAIWaveCtrl* c) : ctrl(c) { c->isAddingEnemy = true; }
    AddingEnemyGuard(const AddingEnemyGuard&) = delete;
    AddingEnemyGuard& operator=(const AddingEnemyGuard&) = delete;
    ~AddingEnemyGuard() {
        if (BasicAIWaveCtrl* c = ctrl.get()) c->isAddingEnemy = false;
    }
};

}  // namespace

void BasicAIWaveCtrl::AddListener() {
    SKIRMISH_PATCHABLE(BasicAIWaveCtrl, AddListener);
    Messenger<BattleResult>::AddListener(BattleEvents::GameOver, GameOverHandler(this));
    Messenger<bool, BeHitInfo*>::AddListener(BattleEvents::MainHitedByArmy, MainHitHandler(this));
    Messenger<bool, BeHitInfo*>::AddListener(BattleEvents::SecHitedByArmy, SecHitHandler(this));
    Messenger<BaseBody*>::AddListener(BattleEvents::UnitBeKilled, KilledHandler(this));
}

void BasicAIWaveCtrl::RemoveListener() {
    SKIRMISH_PATCHABLE(BasicAIWaveCtrl, RemoveListener);
    Messenger<BattleResult>::RemoveListener(BattleEvents::GameOver, GameOverHandler(this));
    Messenger<bool, BeHitInfo*>::RemoveListener(BattleEvents::MainHitedByArmy, MainHitHandler(this));
    Messenger<bool, BeHitInfo*>::RemoveListener(BattleEvents::SecHitedByArmy, SecHitHandler(this));
    Messenger<BaseBody*>::RemoveListener(BattleEvents::UnitBeKilled, KilledHandler(this));
}

void BasicAIWaveCtrl::InitAIData(const std::string& levelID) {
    SKIRMISH_PATCHABLE(BasicAIWaveCtrl, InitAIData, levelID);
    auto& ai = AIDataMgr::Inst();
    normalInfo = ai.GetAINormalWaveInfo(levelID);
    supportInfo = ai.GetAISupportUnitInfo(levelID);
    fortInfo = ai.GetAIFortWaveInfo(levelID);
    aiEtcInfo = ai.GetAiEtcInfo(levelID);
    // Each missing record switches off its own part: no normal record means no waves, no support
    // record no strikes, no fort record no forts, and without aiEtcInfo no energy accrues.
    if (!normalInfo || !supportInfo || !fortInfo || !aiEtcInfo)
        Debug::LogError("aiData: level " + levelID + " lacks records; the enemy runs with what there is");
    if (normalInfo) normalInfo->Pretreatment();
    if (supportInfo) supportInfo->Pretreatment();
    if (fortInfo) fortInfo->Pretreatment();

    if (aiEtcInfo) {
        curEnergy = 0.6f * aiEtcInfo->maxEnergy;
        emergencySuperProb = aiEtcInfo->emerSuperProb;
        ResetEmergencyIntelVal();
    }
    curNormalCreateProb = 1;
    if (normalInfo)
        Invoke("AddEnemyMain", normalInfo->interval * CalcFirstNormalWaveIntervalScale(),
               [this] { AddEnemyMain(); });
    if (supportInfo) {
        curSupportCreateProb = supportInfo->suc;
        if (supportInfo->HasSupportUnit())
            Invoke("SparkSuperWeapon", supportInfo->interval * 0.5f, [this] { SparkSuperWeapon(); });
    }
    if (fortInfo) Invoke("AddFort", fortInfo->interval * 0.5f, [this] { AddFort(); });
}

// Share of the interval before the first normal wave. With an interval of 20 s it comes after 0 to
// 5 s online and after 5 to 10 s in the other modes.
float BasicAIWaveCtrl::CalcFirstNormalWaveIntervalScale() {
    if (LocalUserProfile::inst()->GameMode == GameMode::Online) return engine::Random::Range(0.0f, 0.25f);
    return engine::Random::Range(0.25f, 0.5f);
}

void BasicAIWaveCtrl::Update() {
    if (!aiEtcInfo) return;
    curEnergy =
        std::min(aiEtcInfo->maxEnergy, curEnergy + aiEtcInfo->energySpeed * engine::Time::deltaTime());
    // The energy can be full while a wave task is still waiting between units; without the flag a
    // new wave could then start on each frame.
    if (curEnergy >= aiEtcInfo->maxEnergy && !isAddingEnemy) ForceAddEnemyAfterFullEnergy();
}

bool BasicAIWaveCtrl::StepAndTimedOut() {
    // Needs the qualified name: a virtual call would reach the mode controller's Update, which
    // calls this method again without end.
    BasicAIWaveCtrl::Update();
    return FightTimeMgr::Inst()->IsTimeOut();
}

void BasicAIWaveCtrl::OnDestroy() {
    RemoveListener();
}

void BasicAIWaveCtrl::ForceAddEnemyAfterFullEnergy() {
    SKIRMISH_PATCHABLE(BasicAIWaveCtrl, ForceAddEnemyAfterFullEnergy);
    if (!normalInfo) return;
    // The pending roll is dropped before a new one is set, so one AddEnemyMain timer is left and
    // the forced wave takes the place of the regular one: the chance is back at suc and a full
    // interval follows.
    CancelInvoke("AddEnemyMain");
    StartAddEnemy(GetAmount(), 0, false, {});
    curNormalCreateProb = normalInfo->suc;
    Invoke("AddEnemyMain", normalInfo->interval, [this] { AddEnemyMain(); });
}

void BasicAIWaveCtrl::AddEnemyMain() {
    SKIRMISH_PATCHABLE(BasicAIWaveCtrl, AddEnemyMain);
    if (!normalInfo) return;
    // A failed roll adds fai and tries again after faiNex rather than the full interval. With suc
    // 0.5 and fai 0.2 the chance goes 0.5, 0.7, 0.9 and then 1.1, which cannot fail.
    if (engine::Random::Range(0.0f, 1.0f) < curNormalCreateProb) {
        StartAddEnemy(GetAmount(), 0, false, {});
        curNormalCreateProb = normalInfo->suc;
        Invoke("AddEnemyMain", normalInfo->interval, [this] { AddEnemyMain(); });
    } else {
        curNormalCreateProb += normalInfo->fai;
        Invoke("AddEnemyMain", normalInfo->faiNex, [this] { AddEnemyMain(); });
    }
}

int BasicAIWaveCtrl::GetAmount() {
    SKIRMISH_PATCHABLE(BasicAIWaveCtrl, GetAmount);
    return normalInfo ? normalInfo->GetAmountByProb() : 0;
}

std::optional<std::string> BasicAIWaveCtrl::GetName() {
    if (!normalInfo) return std::nullopt;
    return normalInfo->GetUnitCodeByProb();
}

int BasicAIWaveCtrl::GetLevel() {
    SKIRMISH_PATCHABLE(BasicAIWaveCtrl, GetLevel);
    return normalInfo ? normalInfo->GetLvByProb() : 1;
}

bool BasicAIWaveCtrl::IsFortRelativeUnit(const std::string& unitCode) {
    return unitCode != "F1" && unitCode != "F2" && unitCode != "F3" && unitCode != "T6" && unitCode != "J3";
}

bool BasicAIWaveCtrl::DecreaseEnergy(const std::string& unitCode, float leastEnergy) {
    return DecreaseEnergy(static_cast<float>(UnitInfoMgr::Inst().GetTrainCost(unitCode)), leastEnergy);
}

bool BasicAIWaveCtrl::DecreaseEnergy(float decreasVal, float leastEnergy) {
    // leastEnergy is the floor left after paying, and it may be negative. With 30 energy and a
    // cost of 50 a floor of 0 refuses and leaves the purse alone, while a floor of -40 pays and
    // leaves -20.
    if (curEnergy - decreasVal < leastEnergy) return false;
    curEnergy -= decreasVal;
    return true;
}

void BasicAIWaveCtrl::StartAddEnemy(int amount, float leastEnergy, bool isEmergency,
                                    engine::Vector3 emergencyPosition) {
    StartTask(AddEnemy(amount, leastEnergy, isEmergency, emergencyPosition));
}

BasicAIWaveCtrl::PlayerFront BasicAIWaveCtrl::CollectUnitInfo() {
    PlayerFront front;
    for (BaseBody* unit : BattlefieldUnitsMgr::inst()->GetAliveUnits(true)) {
        const std::string& code = unit->UnitCode();
        if (code == "C0" || code == "C4" || code == "S1" || code == "S2") continue;
        const float x = unit->gameObject()->transform()->position().x;
        if (BaseBody::GetUnitCategory(code) == UnitCategory::Aircraft) {
            front.playerHasAirUnit = true;
            front.playerRightAirPosX = std::max(front.playerRightAirPosX, x);
        } else {
            front.playerHasGroundUnit = true;
            front.playerRightGroundPosX = std::max(front.playerRightGroundPosX, x);
        }
        front.playerRightPosX = std::max(front.playerRightPosX, x);
    }
    return front;
}

float BasicAIWaveCtrl::CalcSpawnX(const std::string& unitCode, const PlayerFront& front, float flagX,
                                  float homeX, bool isEmergency, float hitX) {
    auto attr = UnitBasicAttrMgr::Inst().GetUnitBasicAttr(unitCode);
    const float rangeMin = attr ? attr->GetAttrValue(UnitAttrType::AtkRngMin) : 0;
    const float rangeMax = attr ? attr->GetAttrValue(UnitAttrType::AtkRngMax) : 0;
    float x;
    if (isEmergency) {
        // Emergency units stand at the hit point plus their own minimum range, or plus 100 for the
        // two codes named here; the player's front plays no part.
        x = hitX + (unitCode == "T6" || unitCode == "F3" ? Dis_100 : rangeMin);
    } else {
        float anchorAir, anchorGround;
        // With no player units playerRightPosX is the lowest float, so the gap counts as far and
        // the place is random between the flag and the home.
        if (flagX - front.playerRightPosX > Dis_1000) {
            anchorAir = anchorGround = engine::Random::Range(flagX, homeX);
        } else {
            auto candidate = [&](float rightX) {
                return flagX - rightX > Dis_1000 ? engine::Random::Range(flagX, homeX) : rightX + Dis_100;
            };
            const float air = front.playerHasAirUnit ? candidate(front.playerRightAirPosX) : 0;
            const float ground = front.playerHasGroundUnit ? candidate(front.playerRightGroundPosX) : 0;
            // At least one kind is present here, as some player unit has come to within 1000 of
            // the flag or past it. A missing kind borrows the other's anchor, so its placeholder 0
            // is not used.
            anchorAir = front.playerHasAirUnit ? air : ground;
            anchorGround = front.playerHasGroundUnit ? ground : air;
        }
        // A random point in the attack range spreads the wave. With the player's ground front at
        // 2800, the flag at 3000 and r = 400, a ground unit has its anchor at 2900 and goes to
        // 3300; a result of 2950 would be lifted to the flag at 3000.
        const float r = engine::Random::Range(rangeMin, rangeMax);
        x = (BaseBody::GetUnitCategory(unitCode) == UnitCategory::Aircraft ? anchorAir : anchorGround) + r;
    }
    return std::max(x, flagX);
}

engine::Task BasicAIWaveCtrl::AddEnemy(int amount, float leastEnergy, bool isEmergency,
                                       engine::Vector3 emergencyPosition) {
    AddingEnemyGuard guard(this);
    bool emptyLogged = false, unknownLogged = false;
    // amount is the number of draws, not of units: a draw that is unknown or too dear is skipped
    // without a wait, and a cheaper later draw may still be paid.
    for (int i = 0; i < amount; ++i) {
        std::optional<std::string> unitCode = GetName();
        if (!unitCode) {
            if (!emptyLogged) Debug::LogError("BasicAIWaveCtrl: the battle's unit list is empty; no wave");
            emptyLogged = true;
            continue;
        }
        // A code the unit tables do not know cannot be placed: it is skipped before it is paid.
        if (!UnitBasicAttrMgr::Inst().GetUnitBasicAttr(*unitCode)) {
            if (!unknownLogged)
                Debug::LogWarning("BasicAIWaveCtrl: " + *unitCode + " has no basic attributes; skipped");
            unknownLogged = true;
            continue;
        }
        if (!DecreaseEnergy(*unitCode, leastEnergy)) continue;
        const int unitLevel = GetLevel();
        if (TeamB* team = TeamB::Inst()) {
            const float homeX = team->gameObject()->transform()->position().x;
            float flagX = BattlefieldFlagMgr::Inst()->GetFlagPosX(false);
            // Without an enemy flag the frontier reads as the largest float; the home stands in.
            if (!(flagX < std::numeric_limits<float>::max())) flagX = homeX;
            const float x = CalcSpawnX(*unitCode, isEmergency ? PlayerFront{} : CollectUnitInfo(), flagX,
                                       homeX, isEmergency, emergencyPosition.x);
            team->AddMember(*unitCode, nullptr, "Menu", unitLevel,
                            BaseBodyMaker::inst().GetBornPosition(*unitCode, x, -1), {0, 0, 0});
        }
        co_await engine::WaitSeconds(WaveUnitGap);
    }
}

void BasicAIWaveCtrl::AddFort() {
    SKIRMISH_PATCHABLE(BasicAIWaveCtrl, AddFort);
    StartTask(AddFortCorotine());
}

engine::Task BasicAIWaveCtrl::AddFortCorotine() {
    if (!fortInfo) co_return;
    const int totalAmt = fortInfo->GetAmountByProb();
    if (totalAmt <= 0) {
        Invoke("AddFort", fortInfo->interval, [this] { AddFort(); });
        co_return;
    }
    // The enemy's foremost unit, the one with the smallest x, bounds the search; starting one cell
    // past its own keeps forts behind it.
    float leftBound = std::numeric_limits<float>::max();
    for (BaseBody* unit : BattlefieldUnitsMgr::inst()->GetAliveUnits(false))
        if (!unit->IgnoreAttack && IsFortRelativeUnit(unit->UnitCode()))
            leftBound = std::min(leftBound, unit->gameObject()->transform()->position().x);
    BuildingGridMgr* grid = BuildingGridMgr::inst();
    const int maxCeilIdx = grid->GetMaxCeilIdx();
    int curCeilIdx = grid->GetCeilIdx(leftBound) + 1;
    for (int created = 0; created < totalAmt; ++created) {
        std::optional<std::string> unitCode = fortInfo->GetUnitCodeByProb();
        if (!unitCode || !DecreaseEnergy(*unitCode, 0)) continue;
        const int needCeilNum = BuildingOutline::GetNeedCeilNum(*unitCode);
        bool createSuc = false;
        // curCeilIdx carries over from fort to fort, so each search goes on behind the last fort
        // and cells already passed over are not tried again in this round.
        for (; curCeilIdx < maxCeilIdx && !createSuc; ++curCeilIdx) {
            float middle = 0;
            if (!grid->CheckIfCanPlaceBuilding(-1, grid->GetCeilCenter(curCeilIdx), needCeilNum, middle))
                continue;
            engine::SceneObject* fort =
                BaseBodyMaker::inst().CreateFortUnit(*unitCode, "AI", GetLevel(), -1, middle);
            // A fort that appears where the player looks fades in rather than popping up.
            if (fort && Util::IsVisiableInMainCamera({middle, 0, 0})) fort->AddComponent<SpriteFadeIn>();
            // Steps past the farther half of the fort: for 3 cells ceil(1.5) - 1 = 1, and with the
            // loop's own step the next search starts 2 cells on.
            curCeilIdx += static_cast<int>(std::ceil(needCeilNum * 0.5f)) - 1;  // the loop adds the last one
            createSuc = true;
        }
        if (createSuc) co_await engine::WaitSeconds(FortGap);
    }
    co_await engine::NextFrame();
    // Set at the end of the round, so the interval counts from the last fort and rounds do not
    // overlap.
    Invoke("AddFort", fortInfo->interval, [this] { AddFort(); });
}

void BasicAIWaveCtrl::OnMainHitedByArmy(bool ifA, BeHitInfo* info) {
    SKIRMISH_PATCHABLE(BasicAIWaveCtrl, OnMainHitedByArmy, ifA, info);
    // ifA marks a hit on the player's own side, which is of no concern here, and a late hit after
    // the finish must not start a new wave.
    if ((FightStatusDataMgr::Exist() && FightStatusDataMgr::inst()->IsFinished()) || ifA) return;
    if (engine::Time::time() - lastEmergencyTime > rndEmergencyIntelVal && !isAddingEnemy) {
        StartAddEnemy(GetAmount(), 0, true, info ? info->hitPos : engine::Vector3{});
        ResetEmergencyIntelVal();
    }
    RecordEnemyInfoMainTowerBeAttack(info);
}

void BasicAIWaveCtrl::OnSecHitedByArmy(bool ifA, BeHitInfo* info) {
    // Both kinds of tower share one emergency interval through this call.
    OnMainHitedByArmy(ifA, info);
}

void BasicAIWaveCtrl::ResetEmergencyIntelVal() {
    lastEmergencyTime = engine::Time::time();
    if (aiEtcInfo) rndEmergencyIntelVal = engine::Random::Range(aiEtcInfo->emerMin, aiEtcInfo->emerMax);
}

void BasicAIWaveCtrl::OnGameOver(BattleResult) {
    StopAllTasks();
    CancelInvoke();
    ClearRetaliateInfo();
    // Disabling stops Update, and with it the energy and the forced waves;
    // RecordEnemyInfoMainTowerBeAttack checks enabled(), so later hits draw no shot.
    enabled(false);
}
