// The controller's support strikes, airborne drops and retaliation shots.
#include <algorithm>

#include "engine/base/Random.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/time/Time.h"
#include "game/battle/ai/BasicAIWaveCtrl.h"
#include "game/battle/field/teams/Teams.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/common/BaseBodyMaker.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/battle/units/common/BeHitInfo.h"
#include "game/battle/units/super/SuperWeaponMaker.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "game/data/tables/units/UnitBasicAttrMgr.h"
#include "game/data/tables/units/UnitInfoMgr.h"

namespace {

constexpr const char* kWarningPath = "Prefab/Effect/SuperWarn";

bool IsAirborne(const std::string& code) {
    return code == "S1" || code == "S2";
}

int TrainCost(const std::string& code) {
    return UnitInfoMgr::Inst().GetTrainCost(code);
}

float PosX(const BaseBody* unit) {
    return unit->transform()->position().x;
}

}  // namespace

// One roll of the support timer. It fails when the chance misses, when the drawn code is too dear
// or when neither a target nor a drop is found; a failure adds fai and retries after faiNex. With
// suc 0.4 and fai 0.2 the chance goes 0.4, 0.6, 0.8.
void BasicAIWaveCtrl::SparkSuperWeapon() {
    SKIRMISH_PATCHABLE(BasicAIWaveCtrl, SparkSuperWeapon);
    if (!supportInfo || !supportInfo->HasSupportUnit()) return;
    int cost = 0;
    // Paid only when it launches: the drawn code's cost, also for a drop that went in its place.
    auto launch = [&] {
        const std::string code = supportInfo->GetUnitCodeByProb().value_or("");
        cost = TrainCost(code);
        if (curEnergy < static_cast<float>(cost)) return false;
        if (IsAirborne(code)) {
            StartSupportAirborne(code);
            return true;
        }
        engine::Vector3 target;
        if (GetSuperWeaponTarPosInTeamA(code, target)) {
            StartFireSuperWeapon(code, target);
            ++supportStrikes;
            return true;
        }
        // Nothing worth the weapon: half the time a drop goes instead.
        const auto& airborne = supportInfo->AirborneUnits();
        // Range leaves out its upper bound for integers, as the index draw below needs, so 0 to 49
        // sends a drop and 50 to 99 does not.
        if (engine::Random::Range(0, 100) >= 50 || airborne.empty()) return false;
        StartSupportAirborne(
            airborne[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(airborne.size())))]);
        return true;
    };
    // The chance is tested first, so launch, which starts tasks, does not run on a missed roll.
    const bool success = engine::Random::Range(0.0f, 1.0f) <= curSupportCreateProb && launch();
    if (success) {
        curSupportCreateProb = supportInfo->suc;
        DecreaseEnergy(static_cast<float>(cost), 0);
        Invoke("SparkSuperWeapon", supportInfo->interval, [this] { SparkSuperWeapon(); });
    } else {
        curSupportCreateProb += supportInfo->fai;
        Invoke("SparkSuperWeapon", supportInfo->faiNex, [this] { SparkSuperWeapon(); });
    }
}

bool BasicAIWaveCtrl::GetSuperWeaponTarPosInTeamA(const std::string& supportCode,
                                                  engine::Vector3& targetPos) {
    targetPos = engine::Vector3::Zero();
    // M2 is aimed at aircraft alone; other codes consider only units that are not aircraft.
    const bool wantAir = supportCode == "M2";
    auto& attrs = UnitBasicAttrMgr::Inst();
    std::vector<SupportTargetWrapper> candidates;
    for (BaseBody* unit : BattlefieldUnitsMgr::inst()->GetAliveUnits(true)) {
        if (unit->IgnoreAttack || (unit->unitCategory == UnitCategory::Aircraft) != wantAir) continue;
        const std::string& code = unit->UnitCode();
        candidates.push_back({unit, unit->transform()->position(), TrainCost(code),
                              attrs.GetUnitCombineAttr(code, 1).GetAttrValue(UnitAttrType::Hp)});
    }
    return GetAiSupportTarPos(supportCode, std::move(candidates), targetPos);
}

bool BasicAIWaveCtrl::GetAiSupportTarPos(const std::string& supportCode,
                                         std::vector<SupportTargetWrapper> candidates,
                                         engine::Vector3& targetPos) {
    targetPos = engine::Vector3::Zero();
    if (candidates.empty()) return false;
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.position.x < b.position.x; });
    const UnitCombineAttr weapon = UnitBasicAttrMgr::Inst().GetUnitCombineAttr(supportCode, 1);
    const float atk = weapon.GetAttrValue(UnitAttrType::Atk);
    const float dmg = atk * weapon.GetAttrValue(UnitAttrType::AtkCnt);
    // A unit the weapon kills counts its full cost, a survivor 60% of the share of its hit points
    // lost. Damage 200 on 500 hp at cost 100 gives 200 * 100 / 500 * 0.6 = 24. The hp > 0 test
    // keeps the division from 0.
    auto value = [&](const SupportTargetWrapper& c) {
        const float cost = static_cast<float>(c.trainCost);
        if (c.hp < dmg) return cost;
        return c.hp > 0 ? dmg * cost / c.hp * 0.6f : 0;
    };

    const std::size_t n = candidates.size();
    float bestValue = 0;
    std::size_t bestStart = 0, bestEnd = 0;
    // Tries each unit as the left edge of a 960 wide window, relying on the sort by x; [s, e)
    // holds what fits. With units at 0, 500, 900 and 1200 the start 0 takes the first three and
    // the start 500 the last three. On a tie the left-most window stays, since a later one must be
    // greater.
    for (std::size_t s = 0; s < n; ++s) {
        float sum = 0;
        std::size_t e = s;
        for (; e < n && candidates[e].position.x - candidates[s].position.x <= SupportWindowWidth; ++e)
            sum += value(candidates[e]);
        if (sum > bestValue) {
            bestValue = sum;
            bestStart = s;
            bestEnd = e;
        }
    }
    // The cluster must be worth more than three times the weapon: at a cost of 50 a value of 150
    // is still refused.
    if (bestEnd == bestStart || bestValue <= SupportWorthScale * static_cast<float>(TrainCost(supportCode)))
        return false;

    engine::Vector3 mean = engine::Vector3::Zero();
    float speed = 0, rangeMax = 0;
    for (std::size_t i = bestStart; i < bestEnd; ++i) {
        mean += candidates[i].position;
        // A candidate without a body still counts in the mean position and in the divisor, adding
        // no speed or reach.
        if (const BaseBody* b = candidates[i].body.get()) {
            speed += b->moveSpeed;
            rangeMax += b->attackRangeMax;
        }
    }
    const float count = static_cast<float>(bestEnd - bestStart);
    mean *= 1 / count;
    speed /= count;
    rangeMax /= count;

    engine::Vector3 target = mean;
    // Leads the moving cluster: mean 1000, speed 40 and 5 s for M3 give 1200. With a reach of 300
    // a building at 1400 lies before 1500, so the aim falls back to 1100.
    target.x += speed * GetSupportArriveDelay(supportCode);
    // Aimed no deeper than the cluster's reach short of the first of the enemy's own buildings on the way.
    const BaseBody* building = nullptr;
    for (const BaseBody* unit : BattlefieldUnitsMgr::inst()->GetAliveUnits(false)) {
        const float x = PosX(unit);
        if (unit->IsBuilding && x > mean.x && x < target.x + rangeMax && (!building || x < PosX(building)))
            building = unit;
    }
    if (building) target.x = PosX(building) - rangeMax;
    targetPos = target;
    return true;
}

// Used to lead the aim; the pause between marker and launch is supportInfo->delay instead. An
// unlisted code gets 0 and so no lead.
float BasicAIWaveCtrl::GetSupportArriveDelay(const std::string& supportCode) {
    if (supportCode == "M1" || supportCode == "M2") return 1;
    if (supportCode == "M3") return 5;
    if (supportCode == "M4") return 2.4f;
    if (supportCode == "M5") return 4.5f;
    return 0;
}

void BasicAIWaveCtrl::Warning(engine::Vector3 position) {
    ObjectPoolManager::createPooled(engine::Resources::Load<engine::Template>(kWarningPath),
                                    BaseBodyMaker::inst().GetTerrainSurface(position.x),
                                    engine::Quaternion::Identity());
}

void BasicAIWaveCtrl::StartFireSuperWeapon(const std::string& unitCode, engine::Vector3 tarPos) {
    StartTask(FireSuperWeapon(unitCode, tarPos, supportInfo->delay));
}

void BasicAIWaveCtrl::StartSupportAirborne(const std::string& supportUnitCode) {
    ++airborneDrops;
    StartTask(SupportAirborne(supportUnitCode, supportInfo->delay));
}

// Takes its arguments by value, since the task outlives the call that started it. The target is
// fixed when the marker appears; the level is drawn at launch.
engine::Task BasicAIWaveCtrl::FireSuperWeapon(std::string unitCode, engine::Vector3 tarPos, float delay) {
    Warning(tarPos);
    co_await engine::WaitSeconds(delay);
    SuperWeaponMaker::MakeSuperWeaponByName(unitCode, GetLevel(), -1, tarPos);
}

engine::Task BasicAIWaveCtrl::SupportAirborne(std::string supportUnitCode, float delay) {
    TeamB* team = TeamB::Inst();
    if (!team) co_return;
    engine::Vector3 frontPoint = team->transform()->position();
    bool find = false;
    float leftBound = 0;
    for (BaseBody* unit : BattlefieldUnitsMgr::inst()->GetAliveUnits(false)) {
        if (unit->IgnoreAttack || !IsFortRelativeUnit(unit->UnitCode())) continue;
        // The first unit found sets the bound whatever its x, so the initial 0 cannot pass for a
        // left-most position.
        if (!find || PosX(unit) < leftBound) leftBound = PosX(unit);
        find = true;
    }
    if (find) frontPoint.x = leftBound;
    Warning(frontPoint);
    co_await engine::WaitSeconds(delay);
    team = TeamB::Inst();
    if (!team) co_return;
    team->AddMember(supportUnitCode, nullptr, "", GetLevel(), team->GetDefaultInitPosition(supportUnitCode),
                    frontPoint);
}

void BasicAIWaveCtrl::RecordEnemyInfoMainTowerBeAttack(BeHitInfo* beHitInfo) {
    SKIRMISH_PATCHABLE(BasicAIWaveCtrl, RecordEnemyInfoMainTowerBeAttack, beHitInfo);
    if (!supportInfo || !supportInfo->HasSupportUnit() || !enabled() || !beHitInfo) return;
    engine::SceneObject* attacker = beHitInfo->Attacker();
    const std::string& attackerCode = beHitInfo->AttackerUnitCode();
    if (!attacker || attackerCode.empty()) return;
    MainTowerRetaliateInfo& info = retaliateInfoDic[attacker->GetInstanceID()];
    const float now = engine::Time::time();
    // A hit within retaliateInterval of the attacker's last counted one is ignored, so rapid fire
    // does not raise the chance faster. With emergencySuperProb 0.1 the third counted hit has a
    // chance of 0.3 if no shot was fired before.
    if (now - info.beHitTime < retaliateInterval) return;
    info.sparkSupperWeaponProb += emergencySuperProb;
    info.beHitTime = now;
    if (!(engine::Random::Range(0.0f, 1.0f) < info.sparkSupperWeaponProb)) return;

    std::vector<std::string> codes = supportInfo->CanChooseUnits();
    const int count = static_cast<int>(codes.size());
    for (int i = 0; i < count; ++i) std::swap(codes[i], codes[engine::Random::Range(0, count)]);
    const bool airAttacker = attackerCode[0] == 'F';
    const float leastEnergy = CalcRetaliateLeastEnergy();
    auto pick = std::find_if(codes.begin(), codes.end(), [&](const std::string& code) {
        // DecreaseEnergy stands last because it pays: unsuited codes are ruled out before it, and
        // find_if stops at the first success, so no more than one weapon is paid for.
        return !IsAirborne(code) && (code == "M2") == airAttacker && DecreaseEnergy(code, leastEnergy);
    });
    if (pick == codes.end()) return;
    // Shots are spaced for the whole controller; one chosen too soon is paid for and lost.
    if (now - lastRealRetaliateTime < realRetaliateInterval) return;
    // A shot that goes out resets the attacker's chance; a failed draw leaves it to grow.
    info.sparkSupperWeaponProb = 0;
    StartFireSuperWeapon(*pick, attacker->transform()->position());
    lastRealRetaliateTime = now;
    ++retaliationShots;
}

// The floor lets a shot run into debt: with a maximum of 100 it is -40, so 10 energy pays a cost
// of 45 and leaves -35. Purchases with a floor of 0 then wait until the energy has grown back.
float BasicAIWaveCtrl::CalcRetaliateLeastEnergy() const {
    return aiEtcInfo ? -0.4f * aiEtcInfo->maxEnergy : 0;
}

void BasicAIWaveCtrl::OnUnitBeKilled(BaseBody* body) {
    // Forgets a dead player unit, so the map does not keep its entry and an object with the same
    // id would start from no chance.
    if (body && body->ifA_()) RemoveRetaliateInfo(body->gameObject());
}

void BasicAIWaveCtrl::RemoveRetaliateInfo(engine::SceneObject* unitObj) {
    if (unitObj) retaliateInfoDic.erase(unitObj->GetInstanceID());
}

void BasicAIWaveCtrl::ClearRetaliateInfo() {
    retaliateInfoDic.clear();
}
