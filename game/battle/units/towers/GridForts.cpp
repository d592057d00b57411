/*
 * Runs the two kinds of grid fort. Update hands over to Cycle, which finds a target and calls Aim
 * once the attack interval has passed; Aim turns the gun and ends in Fire. The gun fort leaves the
 * shooting to FireBurst, while the missile fort measures its target's speed, aims at a predicted
 * point and starts a task that empties the rack missile by missile. The rack sprites double as the
 * ammunition state: shown means loaded. Init has to come first, since it sets up the side, the gun
 * and the rack.
 */
#include "game/battle/units/towers/GridForts.h"

#include <cmath>
#include <set>

#include "engine/base/Log.h"
#include "engine/base/Mathf.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scenescript/SceneScript.h"
#include "engine/script/ScriptMath.h"
#include "engine/time/Time.h"
#include "game/battle/units/towers/FortField.h"
#include "game/battle/units/weapons/C3_Missle.h"
#include "game/core/layers/LayerMgr.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "game/core/sound/So.h"
#include "game/core/util/Util.h"

SK_REGISTER(BaseC2) {}
SK_REGISTER(BaseC3) {
    // FireMissle schedules the reload by this string, so it has to match the one given to Invoke
    // and IsInvoking.
    t.Message("ReloadMissle", &BaseC3::ReloadMissle);
}
namespace {
float Now() {
    return static_cast<float>(engine::Time::time());
}

// Missile templates that failed to load in this World.
engine::PerWorld<std::set<std::string>> missingMissles;

engine::SpriteRenderer* RackSprite(engine::Transform* rack) {
    return rack ? rack->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
}
}  // namespace

SK_REGISTER(C2_1) {}
SK_REGISTER(C2_2) {}
SK_REGISTER(C2_3) {}
SK_REGISTER(C2_4) {}
SK_REGISTER(C3_1) {}
SK_REGISTER(C3_2) {}
SK_REGISTER(C3_3) {}
SK_REGISTER(C3_4) {}

void BaseC2::Init(int level, int direction, const std::string& initTag) {
    SKIRMISH_PATCHABLE(BaseC2, Init, level, direction, initTag);
    InitCommon(UNIT_CODE, level, direction, initTag);
    JoinSide(fort_field::TeamLayer(direction == 1), fort_field::TeamEnemyLayerMask(direction == 1),
             "C2_Born");
    isFiring = false;
    BuildBody();
}

void BaseC2::BuildBody() {
    SKIRMISH_PATCHABLE(BaseC2, BuildBody);
    FindGun();
    ResetDirection(direction_);
}

void BaseC2::ResetDirection(int dir) {
    SKIRMISH_PATCHABLE(BaseC2, ResetDirection, dir);
    FaceOnGrid(dir);
}

void BaseC2::Update() {
    SKIRMISH_PATCHABLE(BaseC2, Update);
    if (isDeploying_) return;
    RangeCycle();
}

void BaseC2::Aim() {
    SKIRMISH_PATCHABLE(BaseC2, Aim);
    engine::Transform* target = AimableTarget();
    if (!target) return;
    // Stamped when the turn begins, not at the shot, so the time spent turning counts towards the
    // attack interval.
    lastAttackTime_ = Now();
    const float angle = GunAngleTo(target->position());
    engine::Transform* gun = gunTrans.get();
    // The time comes from the size of the aim angle, not from how far the gun has to move: 30
    // degrees at an aimSpd of 60 gives 0.5 s. With an aimSpd of 0 the quotient goes unused, as
    // TurnAndFire snaps the gun instead.
    TurnAndFire(angle, gun ? gun->position() : transform_->position(), std::fabs(angle) / aimSpd);
}

void BaseC2::Fire() {
    SKIRMISH_PATCHABLE(BaseC2, Fire);
    // keepsRange is false, so a target that leaves the range while the gun turns is still fired
    // at, provided its object is active.
    FireBurst(
        {.fireSound = "C2_Fire", .shellBack = 10, .shellUp = 0, .loopSound = false, .keepsRange = false});
}

void BaseC2::RecoverGun() {
    SKIRMISH_PATCHABLE(BaseC2, RecoverGun);
    ReturnGun();
}

void BaseC2::OnRecoverGunComplete() {
    SKIRMISH_PATCHABLE(BaseC2, OnRecoverGunComplete);
    PlanIdleSway();
}

void BaseC2::DoGunIdleAnim() {
    SKIRMISH_PATCHABLE(BaseC2, DoGunIdleAnim);
    SwayGun({.upPercent = 70, .up = 15, .down = -10});
}

void BaseC2::SelfDestroy() {
    SKIRMISH_PATCHABLE(BaseC2, SelfDestroy);
    fort_field::EraseBuilding(gameObject());
    BaseFort::SelfDestroy();
}

void BaseC3::Init(int level, int direction, const std::string& initTag) {
    SKIRMISH_PATCHABLE(BaseC3, Init, level, direction, initTag);
    InitCommon(UNIT_CODE, level, direction, initTag);
    const LayerMgr& layers = LayerMgr::Inst();
    JoinSide(direction == 1 ? layers.Layer_A() : layers.Layer_B(),
             direction == 1 ? layers.LayerMask_B() : layers.LayerMask_A(), "C3_Born");
    missleCnt = attackCnt;
    if (missleCnt > 0) attack_ /= static_cast<float>(missleCnt);
    missleTransArr.clear();
    for (int i = 1; i <= missleCnt; ++i)
        missleTransArr.emplace_back(transform()->Find("gun/missle_" + std::to_string(i)));
    lastTargetPosition = {};
    isFiring = false;
    BuildBody();
}

void BaseC3::BuildBody() {
    SKIRMISH_PATCHABLE(BaseC3, BuildBody);
    gunTrans = transform()->Find("gun");
    ResetDirection(direction_);
}

void BaseC3::ResetDirection(int dir) {
    SKIRMISH_PATCHABLE(BaseC3, ResetDirection, dir);
    FaceOnGrid(dir);
}

void BaseC3::SelfDestroy() {
    SKIRMISH_PATCHABLE(BaseC3, SelfDestroy);
    fort_field::EraseBuilding(gameObject());
    BaseFort::SelfDestroy();
}

void BaseC3::Update() {
    SKIRMISH_PATCHABLE(BaseC3, Update);
    if (isDeploying_) return;
    if (!IsTargetNullOrDestroyed()) {
        const engine::Vector3 now = attackTarget_()->position();
        const float dt = engine::Time::deltaTime();
        // A frame with a dt of 0 keeps the last speed. On the first frame of a new target the
        // difference spans two positions: a jump of 300 in 0.02 s reads as 15000 a second, which
        // the limit in PredictTargetPostion is there to catch.
        if (dt > 0) targetMoveSpd = (now - lastTargetPosition) / dt;
        lastTargetPosition = now;
    }
    RangeCycle();
}

engine::Vector3 BaseC3::PredictTargetPostion(engine::Vector3 nowTargetPos) {
    SKIRMISH_PATCHABLE(BaseC3, PredictTargetPostion, nowTargetPos);
    const float d = engine::Vector3::Distance(transform_->position(), nowTargetPos);
    // Flight time times speed in x: a 2 s flight against a target moving at -50 leads by -100,
    // within the limit. The fallback is signed by direction_, -100 for direction 1 and +100 for
    // direction -1, so it lies on the fort's side of a target ahead.
    float lead = d / C3_Missle::kSpeed * targetMoveSpd.x;
    if (std::fabs(lead) > 200) lead = -100.0f * static_cast<float>(direction_);
    return {nowTargetPos.x + lead, nowTargetPos.y, nowTargetPos.z};
}

bool BaseC3::IsValidTargetPos(engine::Vector3 tarPos) {
    SKIRMISH_PATCHABLE(BaseC3, IsValidTargetPos, tarPos);
    const engine::Vector3 own = transform_->position();
    // direction_ turns "ahead" into a sign: for direction -1 a point 40 to the left gives -40 * -1
    // = 40 and passes. A point level in x gives 0 and passes too.
    if ((tarPos.x - own.x) * static_cast<float>(direction_) < 0) return false;
    return Util::IsInAttackRange(own, tarPos, attackRangeMax);
}

void BaseC3::Aim() {
    SKIRMISH_PATCHABLE(BaseC3, Aim);
    engine::Transform* target = attackTarget_();
    if (!target) return;
    engine::Transform* gun = gunTrans.get();
    if (!KeepLineOfSight(gun ? gun->position() : transform_->position(), target->position())) return;
    if (target->gameObject()->layer() == gameObject()->layer() ||
        !target->gameObject()->activeInHierarchy()) {
        attackTarget_(nullptr);
        return;
    }
    const engine::Vector3 targetPos = target->position();
    missleTarPos = PredictTargetPostion(targetPos);
    // The predicted point is tried first, then the target's present position; the target is given
    // up only when neither lies ahead and in range.
    if (!IsValidTargetPos(missleTarPos)) missleTarPos = targetPos;
    if (!IsValidTargetPos(missleTarPos)) {
        attackTarget_(nullptr);
        return;
    }
    missleTarPos.z = 0;
    engine::Transform* first = missleTransArr.empty() ? nullptr : missleTransArr.front().get();
    if (!first) return;
    const engine::Vector3 from = first->position();
    const float angle = CalAng({from.x, from.y, 0}, missleTarPos, direction_);
    if (engine::Mathf::Approximately(angle, 0)) {
        attackTarget_(nullptr);
        return;
    }
    isFiring = true;
    lastAttackTime_ = Now();
    TurnAndFire(angle, from, std::fabs(angle) / aimSpd);
}

void BaseC3::Fire() {
    SKIRMISH_PATCHABLE(BaseC3, Fire);
    // The point is passed by value, so a volley under way keeps the aim it started with even if
    // Aim picks a new missleTarPos.
    if (attackTarget_()) StartTask(FireMissle(missleTarPos));
}

engine::Task BaseC3::FireMissle(engine::Vector3 tarPos) {
    for (int i = 1;; ++i) {
        // With three missiles the launches come at about 0, 0.3 and 0.6 s and the loop ends at 0.9
        // s; an attackInterval_ of 4 then reloads 1 s later. When isFiring drops, the rest stay on
        // the rack and the reload is still planned.
        if (i > missleCnt || !isFiring) {
            if (!IsInvoking("ReloadMissle")) Invoke("ReloadMissle", attackInterval_ * 0.25f);
            co_return;
        }
        engine::Transform* rack = static_cast<size_t>(i) <= missleTransArr.size()
                                      ? missleTransArr[static_cast<size_t>(i - 1)].get()
                                      : nullptr;
        engine::SpriteRenderer* sprite = RackSprite(rack);
        if (sprite && sprite->enabled()) {
            sprite->enabled(false);
            LaunchRackMissle(rack, tarPos);
        }
        engine::WaitSeconds step(kVolleyStep);
        co_await step;
    }
}

void BaseC3::LaunchRackMissle(engine::Transform* rack, engine::Vector3 tarPos) {
    const engine::Vector3 own = transform_->position();
    const int side = Util::WhereThePos(own);
    // A side of 0 means on screen. Both ends off the same side means the flight stays out of view;
    // ends off different sides may cross it, so they still get a missile.
    if (side != 0 && side == Util::WhereThePos(tarPos)) {
        // Nothing to see: the splash at once, on what the missile could hit.
        C3_Missle::HitSky(this, tarPos, damageRange, attack_, DmgEffCnt, enermyLayerMask_);
    } else {
        const engine::Vector3 from = rack->position();
        engine::SceneObject* o = CreateMissle(from, rack->rotation());
        C3_Missle* missle = o ? o->GetComponent<C3_Missle>() : nullptr;
        if (missle) {
            missle->Init(direction_, tarPos, this);
        } else {
            // No missile to show; it would still have arrived.
            if (o) ObjectPoolManager::destroyPooled(o);
            StartTask(LandSplash(tarPos, engine::Vector3::Distance(from, tarPos) / C3_Missle::kSpeed));
        }
    }
    if (So* so = So::und()) so->PlayClipByID("C3_Fire", own);
}

// The damage values are read after the wait, so a change to the fort during the flight counts at
// landing.
engine::Task BaseC3::LandSplash(engine::Vector3 tarPos, float delay) {
    engine::WaitSeconds flight(delay);
    co_await flight;
    C3_Missle::HitSky(this, tarPos, damageRange, attack_, DmgEffCnt, enermyLayerMask_);
}

void BaseC3::ReloadMissle() {
    SKIRMISH_PATCHABLE(BaseC3, ReloadMissle);
    for (const auto& rack : missleTransArr)
        if (engine::SpriteRenderer* sprite = RackSprite(rack.get())) sprite->enabled(true);
}

void BaseC3::RecoverGun() {
    SKIRMISH_PATCHABLE(BaseC3, RecoverGun);
    ReturnGun();
}

void BaseC3::OnRecoverGunComplete() {
    SKIRMISH_PATCHABLE(BaseC3, OnRecoverGunComplete);
    PlanIdleSway();
}

void BaseC3::DoGunIdleAnim() {
    SKIRMISH_PATCHABLE(BaseC3, DoGunIdleAnim);
    SwayGun({.upPercent = 100, .up = 20, .down = 20});
}

engine::SceneObject* BaseC3::TakeMissle(std::shared_ptr<const engine::Template>& ref, const std::string& path,
                                        engine::Vector3 pos, engine::Quaternion rot) {
    // An empty ref means either not yet loaded or failed before; the set of missing paths tells
    // the two apart.
    if (!ref) {
        std::set<std::string>& missing = missingMissles.get();
        if (missing.count(path)) return nullptr;
        ref = engine::Resources::Load<engine::Template>(path);
        if (!ref) {
            missing.insert(path);
            engine::Log::Error("missile template " + path + " is missing; its missiles land unseen");
            return nullptr;
        }
    }
    return ObjectPoolManager::createPooled(ref, pos, rot);
}
