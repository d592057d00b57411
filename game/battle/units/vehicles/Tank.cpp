/*
 * Gives the tanks their shared driving, aiming and firing steps. Step runs the frame: with a
 * target it halts the tank and calls Aim once the interval is over, otherwise it searches, returns
 * the gun and drives. KeepTargetForAim decides whether the target is still worth a shot, GunAngle
 * yields the elevation, and TurnAndFire turns the gun and ends in Fire. FireShells and FireMissle
 * carry out the shot, and both still deal their hit through a simulated one when the shot is off
 * screen.
 */
#include "game/battle/units/vehicles/Tank.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Mathf.h"
#include "engine/physics/Physics2D.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/battle/units/effects/ExplosionManager.h"
#include "game/battle/units/vehicles/T2Missle.h"
#include "game/battle/units/weapons/BulletManager.h"
#include "game/core/base/MyDebug.h"
#include "game/core/layers/LayerMgr.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "game/core/sound/So.h"
#include "game/core/util/Util.h"

namespace {

float Now() {
    return static_cast<float>(engine::Time::time());
}

void PlayAt(const std::string& id, engine::Vector3 pos) {
    if (So* so = So::und()) so->PlayClipByID(id, pos);
}

}  // namespace

// Returns the angle signed for the facing, since a tank facing left is mirrored. With dir 1 and a
// target 100 ahead and 100 up the result is 45, or 30 under a maxAngle of 30; with dir -1 and the
// target 100 to the left it is -45. A target behind gives 0, one straight above gives 90 before
// the limit, and a maxAngle of 0 or less means no limit.
float BaseTank::GunAngle(engine::Vector3 curPos, engine::Vector3 tarPos, int dir, float maxAngle) {
    const float dx = tarPos.x - curPos.x;
    const float dy = tarPos.y - curPos.y;
    if (static_cast<float>(dir) * dx < 0) return 0;
    // A target on the gun itself has no direction (0 / 0).
    if (dx == 0 && dy == 0) return 0;
    float a = std::atan(std::fabs(dy / dx)) * engine::Mathf::Rad2Deg;
    if (maxAngle > 0) a = std::min(a, maxAngle);
    const float d = static_cast<float>(dir);
    return tarPos.y > curPos.y ? d * a : -d * a;
}

// With always set, both parts are looked up again and the stored rest position stays untouched.
// Otherwise only missing parts are looked up, and the gun's place is recorded at that moment, so
// this has to run while the gun is at rest: Face and the recoil in FireMissle return it there.
void BaseTank::FindParts(bool always) {
    engine::Transform* root = transform();
    if (always || !gunTrans) {
        gunTrans = root->Find("gun");
        if (!always)
            if (engine::Transform* gun = gunTrans.get()) gunInitLocalPos = gun->localPosition();
    }
    if (always || !firePos) firePos = root->Find("gun/firePos");
}

void BaseTank::Face(int dir, bool resetGunPlace) {
    direction_ = dir;
    transform()->localScale(dir == -1 ? ScaleRight : ScaleLeft);
    if (engine::Transform* gun = gunTrans.get()) {
        // A tween left running would turn the gun away from zero again and could still call Fire.
        engine::Tweens::Kill(gun);
        gun->localEulerAngles({0, 0, 0});
        if (resetGunPlace) gun->localPosition(gunInitLocalPos);
    }
    attackTarget_(nullptr);
}

void BaseTank::Halt() {
    StopMomentum();
    ifWalking_ = false;
    AddDownForce();
}

// A tank that has just lost its target searches before it moves, so with another enemy in reach it
// stays halted and leaves the gun as it is. Only when that search fails does the gun go back and
// the drive begin.
void BaseTank::Step() {
    if (isDeploying_) return;
    TryVarifyTarget();
    if (attackTarget_()) {
        StopWalk();
        if (Now() - lastAttackTime_ > attackInterval_) Aim();
        return;
    }
    if (!ifWalking_) {
        FindTarget();
        if (attackTarget_()) return;
        RecoverGun();
        StartWalk();
    }
    if (CanSearchTargetThisFrame()) FindTarget();
    if (ifWalking_ && !isForceStop) {
        transform()->Translate(
            {static_cast<float>(direction_) * moveSpeed * static_cast<float>(engine::Time::deltaTime()), 0,
             0});
        AddDownForce();
    }
}

// Returns true if the shot may go on; on failure it clears the target, which sends Step back to
// searching. A target is dropped when it is behind the gun, inactive, out of range or on the
// tank's own layer. With lineOfFire set, terrain between gun and target drops it too.
bool BaseTank::KeepTargetForAim(bool lineOfFire) {
    engine::Transform* target = attackTarget_();
    if (!target) return false;
    const engine::Transform* gun = gunTrans.get();
    const engine::Vector3 gunPos = gun ? gun->position() : transform()->position();
    const engine::Vector3 tarPos = target->position();
    const bool behind = (tarPos.x - gunPos.x) * static_cast<float>(direction_) < 0;
    if (behind || !target->gameObject()->activeInHierarchy() ||
        !Util::IsInAttackRange(gunPos, tarPos, attackRangeMax) ||
        target->gameObject()->layer() == gameObject()->layer()) {
        attackTarget_(nullptr);
        return false;
    }
    if (!lineOfFire) return true;
    const engine::Vector3 own = transform()->position();
    // Skips the linecast while both ends are still close to where the last clear one was made. The
    // positions are stored only after a clear cast, so a blocked line is never remembered as open.
    if (Util::IsNearPos(tarPos, tarPrePos_) && Util::IsNearPos(own, prePos_)) return true;
    if (engine::Physics2D::Linecast({gunPos.x, gunPos.y}, {tarPos.x, tarPos.y},
                                    LayerMgr::Inst().LayerMaks_Terrain())) {
        attackTarget_(nullptr);
        return false;
    }
    prePos_ = own;
    tarPrePos_ = tarPos;
    return true;
}

void BaseTank::TurnAndFire(float angle) {
    // Stamped when the turn begins, which keeps Step from calling Aim again on the next frame.
    // FireMissle stamps again at the shot, so there the interval runs from the launch.
    lastAttackTime_ = Now();
    engine::Transform* gun = gunTrans.get();
    // The gun turns visibly only when on camera and far enough from the angle; otherwise it snaps
    // and fires within this call. The aimSpd check also guards the division below: 30 degrees at
    // an aimSpd of 60 take half a second.
    if (gun && aimSpd > 0 && Util::IsVisiableInMainCamera(gun->position()) &&
        Util::IsNeedToRotateSmooth(gun->eulerAngles().z, angle)) {
        engine::Tweens::Kill(gun);
        // The tank can be destroyed during the turn, so the callbacks go through a Ref instead of
        // a raw pointer.
        engine::Ref<BaseTank> self(this);
        engine::Tweens::Rotate(gun, {0, 0, angle}, std::fabs(angle) / aimSpd)
            .SetEase(engine::Ease::Linear)
            .OnUpdate([self] {
                if (BaseTank* u = self.get()) u->AddDownForce();
            })
            .OnComplete([self] {
                if (BaseTank* u = self.get()) u->Fire();
            });
        return;
    }
    StopMomentum();
    AddDownForce();
    if (gun) gun->eulerAngles({0, 0, angle});
    Fire();
}

// Eases the gun back to level after RecoverDelay if the player can see it; off camera, or when it
// is almost level, it is set to zero directly.
void BaseTank::ReturnGun(bool killRunning) {
    engine::Transform* gun = gunTrans.get();
    if (!gun) return;
    if (Util::IsVisiableInMainCamera(gun->position()) && !Util::IsSmallAngle(gun->localEulerAngles().z)) {
        if (killRunning) engine::Tweens::Kill(gun);
        engine::Tweens::LocalRotate(gun, {0, 0, 0}, RecoverTime)
            .SetDelay(RecoverDelay)
            .SetEase(engine::Ease::Linear);
        return;
    }
    gun->localEulerAngles({0, 0, 0});
}

void BaseTank::FireShells(const TankProfile& p, const std::string& fireSound) {
    engine::Transform* target = attackTarget_();
    engine::Transform* muzzle = firePos.get();
    if (!target || !muzzle) return;
    const engine::Vector3 from = muzzle->position();
    const engine::Vector3 to = target->position();
    // attackCnt 0 would make the power a division by zero.
    const int n = std::max(attackCnt, 1);
    // Splits the attack over the shells so that the salvo adds up to attack_: 90 with an attackCnt
    // of 3 gives 30 each.
    const float power = attack_ / static_cast<float>(n);
    SimulateBulletHit(target, n, power, CalcBulletDmgDelay(from));
    // One visible end is enough to show the effects. SimulateBulletHit above runs either way, so
    // fights off screen go on.
    const bool seen = Util::WhereThePos(from) == 0 || Util::WhereThePos(to) == 0;
    if (seen) {
        ++FireBulletRoundIdx;
        if (BulletManager* bullets = BulletManager::_instance())
            bullets->SparkMany(true, gameObject(), from, to, muzzle->rotation(), n, power, this);
        ExplosionManager::MakeGunFire(p.flash, from, muzzle->rotation(), 1, direction_);
        ExplosionManager::MakeBulletEmitterAtPoint(
            from - muzzle->right() * static_cast<float>(direction_) * p.casingsBehind, 3, 3, n, n);
    }
    if (seen || p.soundOffScreen) PlayAt(fireSound, from);
}

void BaseTank::FireMissle(const std::string& path, const std::string& fireSound) {
    engine::Transform* target = attackTarget_();
    if (!target) return;
    engine::Transform* gun = gunTrans.get();
    if (gun && Util::IsVisiableInMainCamera(gun->position())) {
        // Kicks the gun back against the facing, then moves it to the recorded rest position
        // rather than to where it stood before the shot, so repeated shots do not make it drift.
        gun->position(gun->position() + gun->right() * RecoilDistance * static_cast<float>(-direction_));
        engine::Tweens::LocalMove(gun, gunInitLocalPos, RecoilReturnTime);
    }
    lastAttackTime_ = Now();
    engine::Transform* muzzle = firePos.get();
    if (!muzzle) return;
    const engine::Vector3 from = muzzle->position();
    const engine::Vector3 to = target->position();
    const bool offScreen = Util::WhereThePos(from) != 0 && Util::WhereThePos(to) != 0;
    // The template is loaded on the first shot that can be seen and then kept. missleMissing
    // remembers a failed load, so the lookup and the error are not repeated with every shot.
    if (!offScreen && !missleObj && !missleMissing) {
        missleObj = engine::Resources::Load<engine::Template>(path);
        if (!missleObj) {
            missleMissing = true;
            MyDebug::Debug::LogError(UnitCode() + ": no missile template \"" + path +
                                     "\"; its shots land without a missile");
        }
    }
    T2Missle* missle = nullptr;
    if (!offScreen && missleObj)
        if (engine::SceneObject* o = ObjectPoolManager::createPooled(
                missleObj, from + engine::Vector3{0, 0, 0.001f}, muzzle->rotation()))
            missle = o->GetComponent<T2Missle>();
    if (missle) {
        missle->Init(direction_, attack_, damageRange, DmgEffCnt, this);
        const engine::Vector3 ahead = muzzle->right() * static_cast<float>(direction_);
        ExplosionManager::MakeFireSmoke_T(from + ahead * 5, CalcFireEffectRot(from, from + ahead));
    } else {
        // Reached when both ends are off screen, the template is missing or the pool yields no
        // usable missile. The hit then lands at the target's present position without a flight.
        SimulateBaseMissletHit(to, damageRange, 1, attack_, 0);
    }
    PlayAt(fireSound, from);
}
