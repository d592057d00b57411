#pragma once
// The gun cycle the towers share: engage, return to rest, idle sway. Each tower keeps its own
// fields and patchable steps (Aim, RecoverGun, ...); these do the work behind them.
#include <cmath>
#include <limits>
#include <string>

#include "engine/base/Mathf.h"
#include "engine/base/Random.h"
#include "engine/physics/Physics2D.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/battle/units/effects/ExplosionManager.h"
#include "game/battle/units/towers/FortField.h"
#include "game/battle/units/weapons/BulletManager.h"
#include "game/core/layers/LayerMgr.h"
#include "game/core/sound/So.h"
#include "game/core/util/Util.h"

namespace tower_gun {

// The per-frame cycle after the tower's own early exits; inRange() is asked only when a target is
// held and the attack interval has passed.
template <typename T, typename InRange>
void Cycle(T& t, InRange inRange) {
    const float now = static_cast<float>(engine::Time::time());
    // A dead unit whose object stays a while (a ruin) is no target.
    if (t.__attackTarget() && t.IsTargetNullOrDestroyed()) t.__attackTarget(nullptr);
    if (t.__attackTarget()) {
        if (now - t.__lastAttackTime > t.__attackInterval) {
            if (inRange()) {
                t.isFiring = true;
                t.Aim();
                return;
            }
            t.isFiring = false;
            t.RecoverGunDelay();
        }
    } else if (t.isFiring) {
        t.isFiring = false;
        t.RecoverGunDelay();
    } else if (t.CanSearchTargetThisFrame()) {
        t.FindTarget();
    }
    if (t.waitingRecoverGun) {
        if (!t.__attackTarget() && now > t.nextRecoverGunTime) t.RecoverGun();
        if (t.waitingRecoverGun) return;
    }
    if (!t.__attackTarget() && now > t.nextDoIdleTime) t.DoGunIdleAnim();
}

// Clears the target when terrain hides it; the line test runs only once it moved more than 1 in x.
template <typename T>
bool KeepLineOfSight(T& t, engine::Vector3 from, engine::Vector3 target) {
    if (Util::IsNearPos(target, t.__tarPrePos)) return true;
    if (engine::Physics2D::Linecast({from.x, from.y}, {target.x, target.y},
                                    LayerMgr::Inst().LayerMaks_Terrain())) {
        t.__attackTarget(nullptr);
        return false;
    }
    t.__tarPrePos = target;
    return true;
}

// Turns the gun to `angle` (world z) and fires: a tween of |shortest turn| / aimSpd seconds on
// screen when the turn is 5 degrees or more, else at once.
template <typename T>
void TurnAndFire(T& t, float angle) {
    engine::Transform* gun = t.gunTrans.get();
    if (!gun) {
        t.Fire();
        return;
    }
    const float gunZ = gun->eulerAngles().z;
    engine::Tweens::Kill(gun);
    if (Util::IsVisiableInMainCamera(gun->position()) && Util::IsNeedToRotateSmooth(gunZ, angle)) {
        const float duration = std::fabs(engine::Mathf::DeltaAngle(gunZ, angle)) / t.aimSpd;
        engine::Ref<T> self(&t);
        engine::Tweens::Rotate(gun, {0, 0, angle}, duration).SetEase(engine::Ease::Linear).OnComplete([self] {
            if (T* u = self.get()) u->Fire();
        });
        return;
    }
    gun->eulerAngles({0, 0, angle});
    t.Fire();
}

// Back to rest: after 0.5 s a 1 s turn on screen, else at once; no sway until it is done.
template <typename T>
void RecoverGun(T& t) {
    t.waitingRecoverGun = false;
    t.nextDoIdleTime = std::numeric_limits<float>::max();
    engine::Transform* gun = t.gunTrans.get();
    if (gun && Util::IsVisiableInMainCamera(gun->position()) &&
        !Util::IsSmallAngle(gun->localEulerAngles().z)) {
        engine::Tweens::Kill(gun);
        engine::Ref<T> self(&t);
        engine::Tweens::LocalRotate(gun, {0, 0, 0}, 1)
            .SetDelay(0.5f)
            .SetEase(engine::Ease::Linear)
            .OnComplete([self] {
                if (T* u = self.get()) u->OnRecoverGunComplete();
            });
        return;
    }
    if (gun) gun->localEulerAngles({0, 0, 0});
    t.OnRecoverGunComplete();
}

template <typename T>
void OnRecoverGunComplete(T& t) {
    t.nextDoIdleTime = static_cast<float>(engine::Time::time()) + engine::Random::Range(3.0f, 5.0f);
}

// An idle sway while the tower is on screen: 0.5 s out (up when a draw of [0, 100) is below
// upPercent), a hold of 5 to 10 s, 0.5 s back. Off screen it is tried again next frame.
template <typename T>
void DoGunIdleAnim(T& t, int upPercent, float upAngle, float downAngle) {
    if (!Util::IsVisiableInMainCamera(t.__transform->position())) return;
    const int r = engine::Random::Range(0, 100);
    const float delay = engine::Random::Range(5.0f, 10.0f);
    t.nextDoIdleTime =
        static_cast<float>(engine::Time::time()) + delay + 0.5f + 0.5f + engine::Random::Range(5.0f, 10.0f);
    engine::Transform* gun = t.gunTrans.get();
    if (!gun) return;
    engine::Ref<engine::Transform> gunRef(gun);
    engine::Tweens::LocalRotate(gun, {0, 0, r < upPercent ? upAngle : downAngle}, 0.5f)
        .SetEase(engine::Ease::Linear)
        .OnComplete([gunRef, delay] {
            if (engine::Transform* g = gunRef.get())
                engine::Tweens::LocalRotate(g, {0, 0, 0}, 0.5f).SetDelay(delay).SetEase(engine::Ease::Linear);
        });
}

}  // namespace tower_gun

// The camp tower and the secondary tower: the same gun on the same cycle.
namespace tower_gun {

// Facing for the side, the building grid cells for it, and the first idle sway 5 to 10 s away.
template <typename T>
void FaceOnGrid(T& t, int dir) {
    t.__direction = dir;
    t.transform()->localScale(dir == 1 ? T::ScaleRight : T::ScaleLeft);
    fort_field::AddToBuildingGrid(t.gameObject(), dir);
    t.nextDoIdleTime = static_cast<float>(engine::Time::time()) + engine::Random::Range(5.0f, 10.0f);
}

template <typename T>
void BuildBody(T& t) {
    engine::Transform* root = t.transform();
    t.gunTrans = root->Find("gun");
    t.firePos = root->Find("gun/firePos");
}

// Facing, the side's layer and mask (a side other than 1 or -1 keeps them), a fresh firing state
// and the first idle sway 5 to 10 s away.
template <typename T>
void ResetDirection(T& t, int dir) {
    t.__direction = dir;
    t.transform()->localScale(dir == 1 ? T::ScaleRight : T::ScaleLeft);
    const LayerMgr& layers = LayerMgr::Inst();
    if (dir == -1) {
        t.gameObject()->layer(layers.Layer_B());
        t.__enermyLayerMask = layers.LayerMask_A();
    } else if (dir == 1) {
        t.gameObject()->layer(layers.Layer_A());
        t.__enermyLayerMask = layers.LayerMask_B();
    }
    t.isFiring = false;
    t.BuildBody();
    t.nextDoIdleTime = static_cast<float>(engine::Time::time()) + engine::Random::Range(5.0f, 10.0f);
}

template <typename T>
void TowerInit(T& t, const std::string& code, int level, int direction, const std::string& initTag) {
    t.InitCommon(code, level, direction, initTag);
    t.ResetDirection(direction);
    if (direction == 1 && !fort_field::IsJustEnterBattlefield())
        if (So* so = So::und()) so->PlayeUIClip("C1_Born");
    t.enabled(true);
}

// Engages at |dx| up to the range itself.
template <typename T>
void TowerUpdate(T& t) {
    if (t.__isDeploying) return;
    Cycle(t, [&t] {
        return !Util::IsVisiable(t.__transform->position(), t.__attackTarget()->position(), t.attackRangeMax);
    });
}

template <typename T>
void TowerAim(T& t) {
    engine::Transform* target = t.__attackTarget();
    if (!target) return;
    if (!KeepLineOfSight(t, t.__transform->position(), target->position())) return;
    engine::Transform* gun = t.gunTrans.get();
    const engine::Vector3 gunPos = gun ? gun->position() : t.__transform->position();
    const engine::Vector3 targetPos = target->position();
    if (target->gameObject()->layer() == t.gameObject()->layer() ||
        (targetPos.x - gunPos.x) * static_cast<float>(t.__direction) < 0) {
        t.__attackTarget(nullptr);
        return;
    }
    t.__lastAttackTime = static_cast<float>(engine::Time::time());
    TurnAndFire(t, T::CalAng({gunPos.x, gunPos.y, 0}, {targetPos.x, targetPos.y, 0}, t.__direction));
}

// A burst of attackCnt bullets. Lines, flash and shells only when the muzzle or the target is on
// screen; the damage lands when the bullets would, either way. Up to 1.2 times the range.
template <typename T>
void TowerFire(T& t) {
    engine::Transform* target = t.__attackTarget();
    if (!target) return;
    if (!target->gameObject()->activeInHierarchy() ||
        !Util::IsInAttackRange(t.__transform->position(), target->position(), t.attackRangeMax)) {
        t.__attackTarget(nullptr);
        return;
    }
    engine::Transform* muzzle = t.firePos.get();
    if (!muzzle) return;
    const engine::Vector3 from = muzzle->position();
    const engine::Vector3 to = target->position();
    const int n = t.attackCnt > 0 ? t.attackCnt : 1;
    const float power = t.__attack / static_cast<float>(n);
    const float dir = static_cast<float>(t.__direction);
    if (Util::WhereThePos(from) == 0 || Util::WhereThePos(to) == 0) {
        ++t.FireBulletRoundIdx;
        BulletManager::_instance()->SparkMany(true, t.gameObject(), from, to, muzzle->rotation(), n, power,
                                              &t);
        ExplosionManager::MakeGunFire("Explosion", from, muzzle->rotation(), 1, t.__direction);
        ExplosionManager::MakeBulletEmitterAtPoint(from - muzzle->right() * dir * 50 + muzzle->up() * 20, 3,
                                                   3, n, n, static_cast<int>(-20 * dir));
    }
    t.SimulateBulletHit(target, n, power, t.CalcBulletDmgDelay(from));
    if (So* so = So::und()) so->PlayClipLoopByID("C1_Fire", from);
}

}  // namespace tower_gun
