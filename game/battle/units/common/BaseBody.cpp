/*
 * Sets a battle unit up, takes its damage and ends its life. InitBasicAttr fills the attributes
 * from the tables and props and registers the unit; it has to run before JoinSideAndDeploy, which
 * uses the unit code and deploy time it stores. BeHit lowers health_ and, on a kill, updates the
 * battle's counts and calls SelfDestroy, which unregisters the unit and broadcasts its death. The
 * battle managers may be absent, so their pointers are tested before use.
 */
#include "game/battle/units/common/BaseBody.h"

#include <cmath>
#include <string_view>

#include "engine/base/Mathf.h"
#include "engine/physics/Physics2D.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/time/Time.h"
#include "game/battle/port/BattleEvents.h"
#include "game/battle/port/BattleScreen.h"
#include "game/battle/state/FightStatusDataMgr.h"
#include "game/battle/units/common/BaseBodyMaker.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/battle/units/common/BodyColorMaker.h"
#include "game/core/base/MyDebug.h"
#include "game/core/events/Messenger.h"
#include "game/core/layers/LayerMgr.h"
#include "game/core/sound/So.h"
#include "game/core/time/TimeEx.h"
#include "game/data/records/UnitRecords.h"
#include "game/data/tables/ExpDataMgr.h"
#include "game/data/tables/units/UnitBasicAttrMgr.h"

SK_REGISTER(BaseBody) {}

namespace {
engine::PerWorld<int> downForce([] { return BaseBody::DOWN_FORCE_BACK; });
}  // namespace

// Returns a reference, so a caller can change the strength in place; AddDownForce reads it afresh
// on each call.
int& BaseBody::DOWN_FORCE() {
    return downForce.get();
}

void BaseBody::Awake() {
    transform_ = transform();
    enabled(false);
}

// The manager is told before mIfA changes, so during that call the unit still reports its old
// side. The colour is set even when the side stays the same: a new enemy unit goes from false to
// false, which sends no notice but still needs its tint.
void BaseBody::ifA_(bool a) {
    if (a != mIfA && BattlefieldUnitsMgr::Exist()) BattlefieldUnitsMgr::inst()->UnitChangedSide();
    mIfA = a;
    BodyColorMaker::SetColorWithTeam(gameObject(), a);
}

engine::RigidBody2D* BaseBody::mRigidbody() {
    // The flag is separate from the pointer so that a missing body is remembered too. A body added
    // after the first call is therefore not found.
    if (!rigidbodyLooked_) {
        _mRigidbody = GetComponent<engine::RigidBody2D>();
        rigidbodyLooked_ = true;
    }
    return _mRigidbody.get();
}

void BaseBody::SetControl(bool _isControl) {
    SKIRMISH_PATCHABLE(BaseBody, SetControl, _isControl);
    isInControl = _isControl;
    // Set whichever value is passed and not cleared here, so it records that control was ever set,
    // while isInControl follows the latest call.
    isControled = true;
}

// Empty apart from the patch hook, as are the next four operations, so a unit kind overrides just
// those it needs.
void BaseBody::HelpTeammate() {
    SKIRMISH_PATCHABLE(BaseBody, HelpTeammate);
}

void BaseBody::ResetDirection(int dir) {
    SKIRMISH_PATCHABLE(BaseBody, ResetDirection, dir);
}

void BaseBody::ClearAfterGameOver() {
    SKIRMISH_PATCHABLE(BaseBody, ClearAfterGameOver);
}

void BaseBody::StopWalk(float stopTime) {
    SKIRMISH_PATCHABLE(BaseBody, StopWalk, stopTime);
}

void BaseBody::Hide(bool isHide) {
    SKIRMISH_PATCHABLE(BaseBody, Hide, isHide);
}

// The order matters. The side decides whose props apply, SetEtcInfo needs unitCode and sets the
// flags tested further down, and the tower values replace the table's before the prop factors
// scale them.
void BaseBody::InitBasicAttr(const std::string& _unitCode, int level, int direction) {
    SKIRMISH_PATCHABLE(BaseBody, InitBasicAttr, _unitCode, level, direction);
    unitCode = _unitCode;
    beHitInfo = std::make_unique<BeHitInfo>(gameObject(), unitCode);
    battleLevel_ = 0;
    // Direction 1 is the player's side; any other value makes an enemy.
    ifA_(direction == 1);

    combineAttr = UnitBasicAttrMgr::Inst().GetUnitCombineAttr(unitCode, level);
    auto attr = [this](UnitAttrType t) { return combineAttr->GetAttrValue(t); };
    using engine::Mathf::CeilToInt;
    initAttack_ = attr(UnitAttrType::Atk);
    damageRange = attr(UnitAttrType::DmgRng);
    // Counts and enum values come out of the table as floats and are rounded up: 1.2 would become
    // 2.
    DmgEffCnt = CeilToInt(attr(UnitAttrType::DmgEffCnt));
    // A code the tables lack reads 0 here: 1 / 0 is +inf, so it never attacks.
    attackInterval_ = 1.0f / attr(UnitAttrType::AtkSpd);
    attackRangeMin = attr(UnitAttrType::AtkRngMin);
    attackRangeMax = attr(UnitAttrType::AtkRngMax);
    aimSpd = attr(UnitAttrType::AimSpd);
    moveSpeed = attr(UnitAttrType::MovSpd);
    initHealth_ = attr(UnitAttrType::Hp);
    attackType = CeilToInt(attr(UnitAttrType::AtkType));
    attackCnt = CeilToInt(attr(UnitAttrType::AtkCnt));
    deployTime_ = attr(UnitAttrType::DpTm);
    DefenceType = static_cast<UnitDefenceType>(CeilToInt(attr(UnitAttrType::UDC)));
    AtkSc1 = attr(UnitAttrType::AtkSc1);
    AtkSc2 = attr(UnitAttrType::AtkSc2);
    AtkSc3 = attr(UnitAttrType::AtkSc3);
    AtkSc4 = attr(UnitAttrType::AtkSc4);

    SetEtcInfo();

    // Towers take attack and health from the level tables instead of the unit tables; their other
    // attributes stay as read above.
    if (IsMainTower) {
        initAttack_ = static_cast<float>(ExpDataMgr::Inst().GetMainTowerATK(level));
        initHealth_ = static_cast<float>(ExpDataMgr::Inst().GetMainTowerHP(level));
    } else if (unitCode == "C4") {
        initAttack_ = static_cast<float>(ExpDataMgr::Inst().GetSecTowerATK(level));
        initHealth_ = static_cast<float>(ExpDataMgr::Inst().GetSecTowerHP(level));
    }

    // The player's props weaken the enemy's units and the enemy's props the player's.
    const PropRecordMgr& props = PropRecordMgr::inst();
    const bool own = mIfA;
    float atkFactor = 1, hpFactor = 1;
    // These two forts take the super attack prop alone: no other prop, their own or the enemy's,
    // reaches them here.
    if (IsBuilding && (unitCode == "C2" || unitCode == "C3")) {
        atkFactor = 1 + props.GetActivePropsEffect(PropEffectType::AddSuperAtk, own);
    } else {
        const float addAtk = props.GetActivePropsEffect(PropEffectType::AddNormalAtk, own);
        const float reduceAtk = props.GetActivePropsEffect(PropEffectType::ReduceEnemyAtk, !own);
        const float reduceHp = props.GetActivePropsEffect(PropEffectType::ReduceEnemyHp, !own);
        const float atkSpeed = props.GetActivePropsEffect(PropEffectType::AtkSpeedAdd, own);
        const float moveSpd = props.GetActivePropsEffect(PropEffectType::NormalMoveSpdAdd, own);
        // The bonus shortens the interval instead of raising the rate. With 2 attacks per second
        // and a bonus of 0.2, 0.5 s becomes 0.4 s, which is 2.5 attacks per second, not 2.4.
        attackInterval_ *= 1 - atkSpeed;
        moveSpeed *= 1 + moveSpd;
        // Bonus and penalty are added up, not multiplied: +0.3 and -0.1 give 1.2, so an attack of
        // 50 becomes 60.
        atkFactor = 1 + addAtk - reduceAtk;
        hpFactor = 1 - reduceHp;
    }
    initAttack_ *= atkFactor;
    initHealth_ *= hpFactor;
    // Copied after the factors, so the unit starts at full health by IsFullHp.
    attack_ = initAttack_;
    health_ = initHealth_;

    hpBarOffset = BaseBodyMaker::inst().GetHpBarOffset(unitCode);
    // Dated back by one interval, so at time 0 a whole interval has already passed: with 0.5 s, 0
    // - (-0.5) = 0.5.
    lastAttackTime_ = -attackInterval_;
    IsInited = true;
    FireBulletRoundIdx = 0;
    // Registered last, so the manager receives a unit whose side, health and attributes are filled
    // in.
    if (BattlefieldUnitsMgr* mgr = BattlefieldUnitsMgr::inst()) mgr->AddBaseBody(this);
}

// Clears the flags before deriving them, so a repeated setup with another code keeps nothing of
// the former one. C0 becomes a building and the main tower; S1 gets IgnoreAttack, which makes
// BeHit return at once.
void BaseBody::SetEtcInfo() {
    SKIRMISH_PATCHABLE(BaseBody, SetEtcInfo);
    IgnoreAttack = false;
    IsBuilding = false;
    IsMainTower = false;
    IsSecTower = false;
    unitCategory = GetUnitCategory(unitCode);
    if (unitCategory == UnitCategory::Fort) {
        IsBuilding = true;
        if (unitCode == "C0") IsMainTower = true;
        if (unitCode == "C4") IsSecTower = true;
    } else if (unitCategory == UnitCategory::Aircraft && (unitCode == "S1" || unitCode == "S2")) {
        IgnoreAttack = true;
    }
}

UnitCategory BaseBody::GetUnitCategory(const std::string& code) {
    SKIRMISH_PATCHABLE_STATIC(BaseBody, GetUnitCategory, code);
    // The first letter decides alone: T3 is a vehicle, F1 and S1 are aircraft. Codes such as E1
    // and J2, and an empty one, fall through to soldier.
    switch (code.empty() ? '\0' : code[0]) {
        case 'C':
            return UnitCategory::Fort;
        case 'T':
            return UnitCategory::Vehicle;
        case 'F':
        case 'S':
            return UnitCategory::Aircraft;
        default:
            return UnitCategory::Soldier;
    }
}

float BaseBody::GetAttackScale(UnitDefenceType targetDefenceType) const {
    SKIRMISH_PATCHABLE(BaseBody, GetAttackScale, targetDefenceType);
    switch (targetDefenceType) {
        case UnitDefenceType::Soldier:
            return AtkSc1;
        case UnitDefenceType::Armor:
            return AtkSc2;
        case UnitDefenceType::Air:
            return AtkSc3;
        case UnitDefenceType::Building:
            return AtkSc4;
        // A class without a scale gives 0, so damage multiplied by it vanishes.
        default:
            return 0;
    }
}

// With 100 health, a power of 40 leaves 60 and returns; a further 60 lands exactly on 0 and goes
// on to the kill. A hit that leaves health does not touch isKill, so the caller must reset a
// record it uses again.
void BaseBody::BeHit(float _power, BeHitInfo* _beHitInfo) {
    SKIRMISH_PATCHABLE(BaseBody, BeHit, _power, _beHitInfo);
    if (IgnoreAttack) return;
    if (health_ <= 0) {
        // A hit on a dead unit claims no kill, so one death is counted once.
        if (_beHitInfo) _beHitInfo->isKill = false;
        return;
    }
    // A NaN would fail the comparison below and kill; a negative power would heal past full health.
    // Both count as no damage.
    if (!(_power >= 0)) return;
    if (_power <= health_) {
        health_ -= _power;
        if (health_ > 0) return;
    } else {
        health_ = 0;
    }
    if (_beHitInfo) {
        _beHitInfo->isKill = true;
        _beHitInfo->hitPos = transform()->position();
    }
    // Counted before SelfDestroy, so listeners to the death message already see the new totals.
    if (FightStatusDataMgr* status = FightStatusDataMgr::inst()) {
        if (mIfA)
            ++status->uLost;
        else
            ++status->uKills;
    }
    SelfDestroy();
}

// Called directly, it ends the unit without touching the kill and loss counts. Zero health makes
// later hits take the dead branch of BeHit, and leaving the manager first means that listeners no
// longer find the unit registered.
void BaseBody::SelfDestroy() {
    SKIRMISH_PATCHABLE(BaseBody, SelfDestroy);
    health_ = 0;
    if (BattlefieldUnitsMgr* mgr = BattlefieldUnitsMgr::inst()) mgr->RemoveBaseBody(this);
    Messenger<BaseBody*>::Broadcast(BattleEvents::UnitBeKilled, this);
}

void BaseBody::StopMomentum() {
    SKIRMISH_PATCHABLE(BaseBody, StopMomentum);
    if (engine::RigidBody2D* body = mRigidbody()) {
        body->velocity({0, 0});
        body->angularVelocity(0);
    }
}

void BaseBody::RestIfStill() {
    // Box2D's own tolerances for rest: 0.01 m/s (1 unit/s) and 2 degrees/s.
    engine::RigidBody2D* body = mRigidbody();
    if (body && body->IsAwake() && body->velocity().SqrMagnitude() < 1 &&
        std::abs(body->angularVelocity()) < 2)
        body->Sleep();
}

// Momentum is cancelled on each call, but the downward push comes only when the state changes, so
// repeating the same value does not add more force.
void BaseBody::ForceStop(bool _stop) {
    SKIRMISH_PATCHABLE(BaseBody, ForceStop, _stop);
    StopMomentum();
    if (_stop != isForceStop) {
        isForceStop = _stop;
        AddDownForce();
    }
}

void BaseBody::AddDownForce() {
    SKIRMISH_PATCHABLE(BaseBody, AddDownForce);
    if (TimeEx::IsPaused()) return;
    if (engine::RigidBody2D* body = mRigidbody())
        body->AddForce({0, -static_cast<float>(DOWN_FORCE())}, engine::ForceMode2D::Force);
}

void BaseBody::AddInitDropForce() {
    SKIRMISH_PATCHABLE(BaseBody, AddInitDropForce);
    if (engine::RigidBody2D* body = mRigidbody()) {
        const engine::Vector2 g = engine::Physics2D::gravity();
        // An impulse divided by the mass is the change of speed, so the mass cancels out: light
        // and heavy units alike gain 0.2 times gravity, the speed of 0.2 s of free fall at normal
        // gravity scale.
        const float k = 0.2f * body->mass();
        body->AddForce({k * g.x, k * g.y}, engine::ForceMode2D::Impulse);
    }
}

bool BaseBody::StopIfBattleFinished() {
    const FightStatusDataMgr* status = FightStatusDataMgr::inst();
    if (!status || !status->IsFinished()) return false;
    BattlefieldUnitsMgr::LetUnitStopWorking(this);
    return true;
}

engine::Task BaseBody::JoinSideAndDeploy(int direction) {
    const LayerMgr& layers = LayerMgr::Inst();
    BattlefieldUnitsMgr* mgr = BattlefieldUnitsMgr::inst();
    const int id = gameObject()->GetInstanceID();
    if (direction == 1) {
        enermyLayerMask_ = layers.LayerMask_B();
        if (mgr) mgr->AddTransToTeamA2(id, transform());
        if (So* so = So::und()) so->PlayeUIClip(unitCode + "_Born");
    } else {
        enermyLayerMask_ = layers.LayerMask_A();
        if (mgr) mgr->AddTransToTeamB2(id, transform());
    }
    // The component runs during the deploy wait, with isDeploying_ still true to mark the unit as
    // not yet free.
    if (!StopIfBattleFinished()) enabled(true);
    if (initTag_ == "Menu") DeployTimingPanel::BindObject(this, deployTime_);
    engine::WaitSeconds deploy(deployTime_ > 0 ? deployTime_ : 0.0f);
    co_await deploy;

    // The battle can end during the wait, hence the second check; isDeploying_ then stays true.
    if (StopIfBattleFinished()) co_return;
    isDeploying_ = false;
}

void BaseBody::AddToMiniMapTrans() {
    SKIRMISH_PATCHABLE(BaseBody, AddToMiniMapTrans);
    // A failure here costs the unit its minimap entry and a warning, not the caller's whole setup.
    try {
        BattlefieldUnitsMgr* mgr = BattlefieldUnitsMgr::inst();
        if (!mgr) return;
        if (mIfA)
            mgr->AddTransToTeamA(gameObject()->GetInstanceID(), transform());
        else
            mgr->AddTransToTeamB(gameObject()->GetInstanceID(), transform());
    } catch (const std::exception&) {
        MyDebug::Debug::LogWarning("------------- there is something wrong when add " + gameObject()->name() +
                                   "   into minimap " + std::to_string(engine::Time::time()));
    }
}
