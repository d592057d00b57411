/*
 * Drives the gun the towers share: when to search, turn, fire, rest and sway. A tower's Update can
 * enter through RangeCycle or BulletTowerStep into Cycle, which calls the tower's own Aim,
 * RecoverGun and DoGunIdleAnim; those can lean on helpers here such as TurnAndFire, ReturnGun and
 * SwayGun. A shot may come frames after its aim, because a smooth turn is a tween whose completion
 * calls Fire, so FireBurst checks the target again. isFiring, waitingRecoverGun and the planned
 * times carry the state from frame to frame.
 */
#include "game/battle/units/towers/GunTower.h"

#include <cmath>
#include <limits>

#include "engine/base/Assert.h"
#include "engine/base/Mathf.h"
#include "engine/base/Random.h"
#include "engine/physics/Physics2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/battle/units/effects/ExplosionManager.h"
#include "game/battle/units/weapons/BulletManager.h"
#include "game/core/layers/LayerMgr.h"
#include "game/core/sound/So.h"
#include "game/core/util/Util.h"

namespace {
float Now() {
    return static_cast<float>(engine::Time::time());
}
}  // namespace

void BaseGunTower::Cycle(const std::function<bool()>& inRange) {
    const float now = Now();
    // A dead unit whose object stays a while (a ruin) is no target.
    if (attackTarget_() && IsTargetNullOrDestroyed()) attackTarget_(nullptr);
    if (attackTarget_()) {
        if (now - lastAttackTime_ > attackInterval_) {
            if (inRange()) {
                isFiring = true;
                Aim();
                return;
            }
            isFiring = false;
            RecoverGunDelay();
        }
    } else if (isFiring) {
        // The frame that finds the target gone only stops the firing; the search for another
        // starts on a later one.
        isFiring = false;
        RecoverGunDelay();
    } else if (CanSearchTargetThisFrame()) {
        FindTarget();
    }
    if (waitingRecoverGun) {
        if (!attackTarget_() && now > nextRecoverGunTime) RecoverGun();
        // RecoverGun may clear waitingRecoverGun, hence the second look. ReturnGun has by then
        // pushed nextDoIdleTime to the float maximum, or PlanIdleSway has set it seconds ahead, so
        // no sway starts in the same frame.
        if (waitingRecoverGun) return;
    }
    if (!attackTarget_() && now > nextDoIdleTime) DoGunIdleAnim();
}

void BaseGunTower::RangeCycle() {
    Cycle([this] {
        return Util::IsInAttackRange(transform_->position(), attackTarget_()->position(), attackRangeMax);
    });
}

bool BaseGunTower::KeepLineOfSight(engine::Vector3 from, engine::Vector3 target) {
    // tarPrePos_ is the last point found clear, so a target that hardly moves costs no further
    // Linecast. Only a clear line is stored; a blocked one drops the target.
    if (Util::IsNearPos(target, tarPrePos_)) return true;
    if (engine::Physics2D::Linecast({from.x, from.y}, {target.x, target.y},
                                    LayerMgr::Inst().LayerMaks_Terrain())) {
        attackTarget_(nullptr);
        return false;
    }
    tarPrePos_ = target;
    return true;
}

engine::Transform* BaseGunTower::AimableTarget() {
    engine::Transform* target = attackTarget_();
    if (!target) return nullptr;
    engine::Transform* gun = gunTrans.get();
    const engine::Vector3 gunPos = gun ? gun->position() : transform_->position();
    if (!KeepLineOfSight(gunPos, target->position())) return nullptr;
    const engine::Vector3 targetPos = target->position();
    // Signed by direction_: with direction -1, a gun at x 100 and a target at 40, -60 * -1 = 60,
    // which is ahead. The layer test below catches a target that now shares the tower's side.
    const bool ahead = (targetPos.x - gunPos.x) * static_cast<float>(direction_) >= 0;
    if (target->gameObject()->layer() == gameObject()->layer() || !ahead ||
        !Util::IsInAttackRange(transform_->position(), targetPos, attackRangeMax) ||
        !target->gameObject()->activeInHierarchy()) {
        attackTarget_(nullptr);
        return nullptr;
    }
    return target;
}

float BaseGunTower::GunAngleTo(engine::Vector3 to) const {
    const engine::Transform* gun = gunTrans.get();
    const engine::Vector3 from = gun ? gun->position() : transform_->position();
    return CalAng({from.x, from.y, 0}, {to.x, to.y, 0}, direction_);
}

void BaseGunTower::TurnAndFire(float angle) {
    engine::Transform* gun = gunTrans.get();
    if (!gun) {
        Fire();
        return;
    }
    // DeltaAngle takes the short way round: from 350 to 10 is 20 degrees, so 0.5 s at an aimSpd of
    // 40, where plain subtraction would give 340 degrees.
    const float turn = std::fabs(engine::Mathf::DeltaAngle(gun->eulerAngles().z, angle));
    TurnAndFire(angle, gun->position(), aimSpd > 0 ? turn / aimSpd : 0);
}

void BaseGunTower::TurnAndFire(float angle, engine::Vector3 seenAt, float seconds) {
    engine::Transform* gun = gunTrans.get();
    if (!gun) {
        Fire();
        return;
    }
    // Read back in [0, 360) whatever the parent's mirroring.
    const float gunZ = gun->eulerAngles().z;
    engine::Tweens::Kill(gun);
    if (aimSpd > 0 && Util::IsVisiableInMainCamera(seenAt) && Util::IsNeedToRotateSmooth(gunZ, angle)) {
        // The tower can be gone before the turn ends; the Ref then yields null and no shot
        // follows.
        engine::Ref<BaseGunTower> self(this);
        engine::Tweens::Rotate(gun, {0, 0, angle}, seconds).SetEase(engine::Ease::Linear).OnComplete([self] {
            if (BaseGunTower* u = self.get()) u->Fire();
        });
        return;
    }
    // Off screen, without a turning speed or when no smooth turn is needed, the gun snaps and
    // fires within the same call.
    gun->eulerAngles({0, 0, angle});
    Fire();
}

void BaseGunTower::ReturnGun() {
    waitingRecoverGun = false;
    // Holds back the idle sway until OnRecoverGunComplete plans the next one; an override that
    // plans none leaves the gun still until something else sets the time.
    nextDoIdleTime = std::numeric_limits<float>::max();
    engine::Transform* gun = gunTrans.get();
    if (gun && Util::IsVisiableInMainCamera(gun->position()) &&
        !Util::IsSmallAngle(gun->localEulerAngles().z)) {
        engine::Tweens::Kill(gun);
        engine::Ref<BaseGunTower> self(this);
        engine::Tweens::LocalRotate(gun, {0, 0, 0}, 1)
            .SetDelay(0.5f)
            .SetEase(engine::Ease::Linear)
            .OnComplete([self] {
                if (BaseGunTower* u = self.get()) u->OnRecoverGunComplete();
            });
        return;
    }
    if (gun) gun->localEulerAngles({0, 0, 0});
    OnRecoverGunComplete();
}

void BaseGunTower::PlanIdleSway() {
    nextDoIdleTime = Now() + engine::Random::Range(3.0f, 5.0f);
}

void BaseGunTower::SwayGun(SwayLook look) {
    // nextDoIdleTime is left in the past here, so Cycle can ask again on later frames and the sway
    // starts once the tower is in view.
    if (!Util::IsVisiableInMainCamera(transform_->position())) return;
    // A sway with one way only draws no side.
    const int r = look.upPercent >= 100 ? 0 : engine::Random::Range(0, 100);
    const float delay = engine::Random::Range(5.0f, 10.0f);
    // Covers the whole sway: 0.5 s out, the hold, 0.5 s back, then a rest. A hold of 6 and a rest
    // of 7 put the next one 14 s from now.
    nextDoIdleTime = Now() + delay + 0.5f + 0.5f + engine::Random::Range(5.0f, 10.0f);
    engine::Transform* gun = gunTrans.get();
    if (!gun) return;
    engine::Ref<engine::Transform> gunRef(gun);
    engine::Tweens::LocalRotate(gun, {0, 0, r < look.upPercent ? look.up : look.down}, 0.5f)
        .SetEase(engine::Ease::Linear)
        .OnComplete([gunRef, delay] {
            if (engine::Transform* g = gunRef.get())
                engine::Tweens::LocalRotate(g, {0, 0, 0}, 0.5f).SetDelay(delay).SetEase(engine::Ease::Linear);
        });
}

void BaseGunTower::FaceOnGrid(int dir) {
    direction_ = dir;
    transform()->localScale(dir == 1 ? ScaleRight : ScaleLeft);
    fort_field::AddToBuildingGrid(gameObject(), dir);
    nextDoIdleTime = Now() + engine::Random::Range(5.0f, 10.0f);
}

void BaseGunTower::FindGun() {
    engine::Transform* root = transform();
    gunTrans = root->Find("gun");
    firePos = root->Find("gun/firePos");
}

void BaseGunTower::InitBulletTower(const std::string& code, int level, int direction,
                                   const std::string& initTag, const std::string& bornSound) {
    InitCommon(code, level, direction, initTag);
    ResetDirection(direction);
    if (direction == 1 && !fort_field::IsJustEnterBattlefield())
        if (So* so = So::und()) so->PlayeUIClip(bornSound);
    enabled(true);
}

void BaseGunTower::FaceSide(int dir) {
    direction_ = dir;
    transform()->localScale(dir == 1 ? ScaleRight : ScaleLeft);
    const LayerMgr& layers = LayerMgr::Inst();
    // Layer and mask change together, so the tower hunts the side opposite its new one. A target
    // kept from before is dropped by AimBurst once the layers match. A dir other than 1 or -1
    // still mirrors the tower but leaves both as they were.
    if (dir == -1) {
        gameObject()->layer(layers.Layer_B());
        enermyLayerMask_ = layers.LayerMask_A();
    } else if (dir == 1) {
        gameObject()->layer(layers.Layer_A());
        enermyLayerMask_ = layers.LayerMask_B();
    }
    isFiring = false;
    BuildBody();
    nextDoIdleTime = Now() + engine::Random::Range(5.0f, 10.0f);
}

void BaseGunTower::BulletTowerStep() {
    if (isDeploying_) return;
    Cycle([this] {
        return !Util::IsVisiable(transform_->position(), attackTarget_()->position(), attackRangeMax);
    });
}

void BaseGunTower::AimBurst() {
    engine::Transform* target = attackTarget_();
    if (!target) return;
    // The line is tested from the tower's root, not from the gun as in AimableTarget, and range is
    // not tested here; FireBurst does that when keepsRange is set.
    if (!KeepLineOfSight(transform_->position(), target->position())) return;
    engine::Transform* gun = gunTrans.get();
    const engine::Vector3 gunPos = gun ? gun->position() : transform_->position();
    const engine::Vector3 targetPos = target->position();
    if (target->gameObject()->layer() == gameObject()->layer() ||
        (targetPos.x - gunPos.x) * static_cast<float>(direction_) < 0) {
        attackTarget_(nullptr);
        return;
    }
    lastAttackTime_ = Now();
    TurnAndFire(CalAng({gunPos.x, gunPos.y, 0}, {targetPos.x, targetPos.y, 0}, direction_));
}

void BaseGunTower::FireBurst(const BurstLook& look) {
    engine::Transform* target = attackTarget_();
    if (!target) return;
    if (!target->gameObject()->activeInHierarchy() ||
        (look.keepsRange &&
         !Util::IsInAttackRange(transform_->position(), target->position(), attackRangeMax))) {
        attackTarget_(nullptr);
        return;
    }
    engine::Transform* muzzle = firePos.get();
    if (!muzzle) return;
    const engine::Vector3 from = muzzle->position();
    const engine::Vector3 to = target->position();
    // Keeps the total: an attack_ of 90 in 3 bullets is 30 each. An attackCnt of 0 counts as one
    // bullet, which also avoids a division by zero.
    const int n = attackCnt > 0 ? attackCnt : 1;
    const float power = attack_ / static_cast<float>(n);
    const float dir = static_cast<float>(direction_);
    if (Util::WhereThePos(from) == 0 || Util::WhereThePos(to) == 0) {
        BulletManager* bullets = BulletManager::_instance();
        SK_ASSERT(bullets, "a tower fires only in a scene with a BulletManager");
        ++FireBulletRoundIdx;
        bullets->SparkMany(true, gameObject(), from, to, muzzle->rotation(), n, power, this);
        ExplosionManager::MakeGunFire("Explosion", from, muzzle->rotation(), 1, direction_);
        ExplosionManager::MakeBulletEmitterAtPoint(
            from - muzzle->right() * dir * look.shellBack + muzzle->up() * look.shellUp, 3, 3, n, n,
            static_cast<int>(-20 * dir));
    }
    // Called with or without the bullets above, so a tower out of view still deals its hits, after
    // a delay worked out from the muzzle position.
    SimulateBulletHit(target, n, power, CalcBulletDmgDelay(from));
    if (So* so = So::und()) {
        if (look.loopSound)
            so->PlayClipLoopByID(look.fireSound, from);
        else
            so->PlayClipByID(look.fireSound, from);
    }
}
