/*
 * Runs a vehicle that drives until it holds a target, then halts, aims and fires salvos of
 * missiles that fly over a raised midpoint. Update drives it all: isGunMoving and isAimed decide
 * when Aim and Fire may run, and isFire marks a salvo under way in the StartCreateMissle task.
 * When no new target turns up, RecoverGun ends the salvo and brings gun and mount back to rest.
 * Each missile copies its damage figures from its owner at launch, follows a path tween and hands
 * the splash to Blast at its end.
 */
#include "game/battle/units/vehicles/T4.h"

#include <cmath>

#include "engine/base/Mathf.h"
#include "engine/base/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/battle/units/effects/ExplosionManager.h"
#include "game/battle/units/vehicles/MissleBlast.h"
#include "game/battle/units/vehicles/VehicleSteps.h"
#include "game/core/layers/LayerMgr.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "game/core/sound/So.h"
#include "game/core/time/TimeEx.h"
#include "game/core/util/MathUtil.h"
#include "game/core/util/Util.h"

SK_REGISTER(T4_3) {}
// These names match the strings given to Invoke in the missile's Init and MakeExplosion, so they
// have to change together.
SK_REGISTER(T4_3_Missle) {
    t.Message("ShowSprite", &T4_3_Missle::ShowSprite).Message("InnerDestroy", &T4_3_Missle::InnerDestroy);
}

namespace {

float Now() {
    return static_cast<float>(engine::Time::time());
}

engine::Vector3 Flat(engine::Vector3 v) {
    return {v.x, v.y, 0};
}

}  // namespace

// Returned by reference so that the first Init can fill the slot and later ones find the template
// already loaded.
std::shared_ptr<const engine::Template>& T4_3::missleRef() {
    static engine::PerWorld<std::shared_ptr<const engine::Template>> ref;
    return ref.get();
}

void T4_3::Init(int level, int direction, const std::string& initTag) {
    InitCommon(UNIT_CODE, level, direction, initTag);
    isFire = false;
    isGunMoving = false;
    if (!missleRef()) missleRef() = engine::Resources::Load<engine::Template>(MissleTemplate);
    isAimed = false;
}

void T4_3::BuildBody() {
    gunTrans = transform()->Find("gun");
    zhijiaTrans = transform()->Find("zhijia");
    ResetDirection(direction_);
}

void T4_3::ResetDirection(int dir) {
    direction_ = dir;
    // A dir of -1 takes ScaleRight and any other value ScaleLeft, the reverse of the pairing in
    // the towers' helpers.
    transform()->localScale(dir == -1 ? ScaleRight : ScaleLeft);
    for (engine::Transform* part : {gunTrans.get(), zhijiaTrans.get()}) {
        if (!part) continue;
        // A turn still running would overwrite the rest angle set on the next line.
        engine::Tweens::Kill(part);
        part->localEulerAngles({0, 0, 0});
    }
    attackTarget_(nullptr);
}

void T4_3::StartWalk() {
    ifWalking_ = true;
}

void T4_3::StopWalk() {
    vehicle_steps::Halt(*this);
}

bool T4_3::TargetLive() const {
    engine::Transform* t = attackTarget_();
    return t && !IsTargetNullOrDestroyed();
}

void T4_3::Update() {
    if (isDeploying_) return;
    TryVarifyTarget();
    if (TargetLive()) {
        StopWalk();
        // isAimed stays set while the same target is held, so later salvos at it skip the aiming.
        if (!isGunMoving && !isAimed) Aim();
        if (Now() - lastAttackTime_ > attackInterval_ && isAimed) Fire();
        return;
    }
    // Standing without a target: either a new one is found at once, or the gun goes to rest and
    // the vehicle drives on.
    if (IsTargetNullOrDestroyed() && !ifWalking_) {
        FindTarget();
        if (!attackTarget_()) {
            RecoverGun();
            StartWalk();
        } else {
            // The turn toward the former target may still be under way; clearing both flags lets
            // Aim start afresh for the new one.
            isGunMoving = false;
            isAimed = false;
        }
    }
    if (CanSearchTargetThisFrame()) FindTarget();
    if (ifWalking_ && !isForceStop) vehicle_steps::Drive(*this);
}

bool T4_3::TargetUsable(bool checkLayer) {
    const bool ok = vehicle_steps::TargetInReach(*this, attackTarget_(), checkLayer);
    if (!ok) attackTarget_(nullptr);
    return ok;
}

// The elevation to the target in degrees, signed by dir, or 0 when the target lies behind. With
// dir 1, a target 100 ahead and 100 up gives 45, and with dir -1 the mirrored case gives -45.
float T4_3::CalAng(engine::Vector3 curPos, engine::Vector3 tarPos, int dir) {
    const float dx = tarPos.x - curPos.x;
    if (static_cast<float>(dir) * dx < 0) return 0;
    // Straight above, dx is 0 and the quotient infinite, which gives 90 degrees. CalcGunAngle asks
    // only for targets higher than the gun, so 0 / 0 does not arise from there.
    const float a = std::atan(std::fabs((tarPos.y - curPos.y) / dx)) * 57.29578f;
    return tarPos.y > curPos.y ? static_cast<float>(dir) * a : static_cast<float>(dir) * -a;
}

// The gun's local angle, where more negative means higher: the elevation plus 10 degrees for a
// target above the gun, else the minimum of -10. On level ground a 45 degree target gives -55.
float T4_3::CalcGunAngle(engine::Vector3 gunPos, engine::Vector3 tarPos) const {
    const float base = tarPos.y > gunPos.y ? -(std::fabs(CalAng(gunPos, tarPos, direction_)) + 10) : -10.0f;
    // Brings the hull's tilt to -180 to 180, so 350 counts as -10. For direction 1 the -55 then
    // becomes -65, for direction -1 it becomes -45.
    float tilt = MathUtil::PruneAngleTo_0_360(transform()->eulerAngles().z);
    if (tilt > 180) tilt -= 360;
    const float r = direction_ == 1 ? base + tilt : base - tilt;
    return engine::Mathf::Clamp(r, -90.0f, -10.0f);
}

void T4_3::Aim() {
    if (isGunMoving) return;
    if (!TargetUsable(true)) return;
    isGunMoving = true;
    engine::Transform* gun = gunTrans.get();
    engine::Transform* mount = zhijiaTrans.get();
    const engine::Vector3 gunPos = Flat(gun ? gun->position() : transform()->position());
    const float a = CalcGunAngle(gunPos, Flat(attackTarget_()->position()));
    // The mount turns half as far and the other way: -55 for the gun means 27.5 for the mount.
    const float m = -0.5f * a;
    const float turnA = vehicle_steps::PartTurn(*this, a), turnM = vehicle_steps::PartTurn(*this, m);
    // A non-positive turning speed would make the tween endless: such a gun aims at once.
    if (gun && aimSpd > 0 && Util::IsVisiableInMainCamera(gun->position())) {
        if (mount) {
            engine::Tweens::Kill(mount);
            engine::Tweens::LocalRotate(mount, {0, 0, turnM}, std::fabs(m) / aimSpd)
                .SetEase(engine::Ease::Linear);
        }
        engine::Tweens::Kill(gun);
        engine::Ref<T4_3> self(this);
        // The time comes from the full angle from rest, not from the turn still left: 55 degrees
        // at an aimSpd of 55 take 1 s. The mount needs half of that, so the gun's tween is the one
        // that reports the end.
        engine::Tweens::LocalRotate(gun, {0, 0, turnA}, std::fabs(a) / aimSpd)
            .SetEase(engine::Ease::Linear)
            .OnComplete([self] {
                if (T4_3* u = self.get()) u->IsAimed();
            });
        return;
    }
    StopMomentum();
    AddDownForce();
    if (mount) mount->localEulerAngles({0, 0, turnM});
    if (gun) gun->localEulerAngles({0, 0, turnA});
    IsAimed();
}

void T4_3::IsAimed() {
    isGunMoving = false;
    isAimed = true;
}

void T4_3::IsRecovered() {
    isGunMoving = false;
}

void T4_3::Fire() {
    // A salvo still running blocks the next one even when the attack interval has passed.
    if (isFire) return;
    if (!TargetUsable(false)) return;
    // The interval counts from the start of the salvo, not from its last missile.
    lastAttackTime_ = Now();
    engine::Transform* firePos = gunTrans ? gunTrans->Find("firePos") : nullptr;
    isFire = true;
    isGunMoving = false;
    if (firePos)
        StartTask(StartCreateMissle(firePos->position(), attackTarget_()->position()), "StartCreateMissle");
}

engine::Task T4_3::StartCreateMissle(engine::Vector3 firePos, engine::Vector3 tarPos) {
    int i = 0;
    // Held as a Ref because the gun may be gone after a wait; the check in the loop then ends the
    // salvo.
    engine::Ref<engine::Transform> point = gunTrans ? gunTrans->Find("firePos") : nullptr;
    if (i >= attackCnt) {
        isFire = false;
        co_return;
    }
    while (true) {
        // The wait comes before every missile, the first included: three missiles leave about 0.6
        // to 0.9 s after Fire.
        engine::WaitSeconds wait(engine::Random::Range(0.2f, 0.3f));
        co_await wait;
        // RecoverGun clears isFire, which stops the rest of the salvo here.
        if (!isFire || !point) {
            isFire = false;
            co_return;
        }
        // Follows whichever live target is held now, so the rest of a salvo can go to a new one;
        // without any, the last known position stays.
        if (TargetLive()) tarPos = attackTarget_()->position();
        // Scatters to the lower left only: for a target at x 500 the end point lies between 460
        // and 499.
        const engine::Vector3 end{tarPos.x + static_cast<float>(engine::Random::Range(-40, 0)),
                                  tarPos.y + static_cast<float>(engine::Random::Range(-40, 0)), tarPos.z};
        if (engine::SceneObject* o =
                ObjectPoolManager::createPooled(missleRef(), firePos, point->rotation())) {
            if (T4_3_Missle* m = o->GetComponent<T4_3_Missle>())
                m->Init(direction_, firePos, end, gameObject());
            else
                ObjectPoolManager::destroyPooled(o);
        }
        if (So* so = So::und()) so->PlayClipByID("T4_Fire", firePos);
        if (++i >= attackCnt) {
            isFire = false;
            co_return;
        }
    }
}

void T4_3::RecoverGun() {
    isFire = false;
    // Keeps Aim from starting until IsRecovered; on screen that is 1.5 s, the delay plus the turn.
    isGunMoving = true;
    isAimed = false;
    engine::Transform* gun = gunTrans.get();
    engine::Transform* mount = zhijiaTrans.get();
    if (gun && Util::IsVisiableInMainCamera(gun->position())) {
        auto back = [](engine::Transform* part) {
            engine::Tweens::Kill(part);
            engine::Tween t = engine::Tweens::LocalRotate(part, {0, 0, 0}, 1);
            t.SetDelay(0.5f).SetEase(engine::Ease::Linear);
            return t;
        };
        engine::Tween barrel = back(gun);
        // The mount's return reports the end (the barrel's when there is no mount).
        engine::Tween last = mount ? back(mount) : barrel;
        engine::Ref<T4_3> self(this);
        last.OnComplete([self] {
            if (T4_3* u = self.get()) u->IsRecovered();
        });
        return;
    }
    if (gun) gun->localEulerAngles({0, 0, 0});
    if (mount) mount->localEulerAngles({0, 0, 0});
    IsRecovered();
}

// ---- the missile ----

void T4_3_Missle::Awake() {
    _transform = transform();
    trail = transform()->Find("trail");
    gameObject()->layer(LayerMgr::Inst().Layer_Missile());
    if (engine::Transform* b = transform()->Find("body"))
        spriteRender = b->gameObject()->GetComponent<engine::SpriteRenderer>();
    if (engine::Transform* b = transform()->Find("tuo_wei"))
        tailSpriteRender = b->gameObject()->GetComponent<engine::SpriteRenderer>();
}

// The top of the flight path: halfway in x and `hight` above the higher end. From (0, 100) to
// (600, 0) it lies at x 300 and y 100 + hight.
engine::Vector3 T4_3_Missle::ControlPoint(engine::Vector3 initPos, engine::Vector3 tarPos) {
    return {(tarPos.x + initPos.x) * 0.5f, std::max(tarPos.y, initPos.y) + hight, tarPos.z};
}

void T4_3_Missle::Init(int dir, engine::Vector3 initPos, engine::Vector3 tarPos,
                       engine::SceneObject* ownerObj) {
    // A reused missile keeps nothing of its former flight.
    engine::Tweens::Kill(transform());
    // Calls still pending from the former flight would otherwise show this one or return it to the
    // pool midway.
    CancelInvoke();
    _owner = ownerObj ? ownerObj->GetComponent<BaseVehicle>() : nullptr;
    if (!_owner) {
        ObjectPoolManager::destroyPooled(gameObject());
        return;
    }
    // Copied now because the vehicle may be destroyed before the impact; Blast then falls back on
    // this plain attack value.
    attackLayer = _owner->enermyLayerMask_;
    attack = _owner->attack_;
    maxHitCnt = _owner->DmgEffCnt;
    damageRange = _owner->damageRange;
    HideBody(true);
    // The parts stay hidden while the reused object is moved to the muzzle, and show 0.01 s later.
    Invoke("ShowSprite", 0.01f);
    _direction = dir;
    prePos = initPos;
    transform()->localScale({static_cast<float>(dir), 1, 1});
    transform()->position(initPos);
    const engine::Vector3 c = ControlPoint(initPos, tarPos);
    movePath = {initPos, c, tarPos};
    const float length = (c - initPos).Magnitude() + (tarPos - c).Magnitude();
    // Flight time is the length of the two straight legs over a speed that varies by up to 150
    // either way, so missiles of one salvo spread out. Legs of 500 and 700 at a speed of 1200 take
    // 1 s.
    const float duration = length / (moveSpeed + static_cast<float>(engine::Random::Range(-150, 150)));
    engine::Ref<T4_3_Missle> self(this);
    engine::Tweens::Path(transform(), {c, tarPos}, duration).SetEase(engine::Ease::Linear).OnComplete([self] {
        if (T4_3_Missle* m = self.get()) m->MakeExplosion();
    });
}

void T4_3_Missle::HideBody(bool isHide) {
    if (engine::Transform* t = trail.get()) t->gameObject()->SetActive(!isHide);
    if (engine::SpriteRenderer* r = spriteRender.get()) r->enabled(!isHide);
    if (engine::SpriteRenderer* r = tailSpriteRender.get()) r->enabled(!isHide);
}

void T4_3_Missle::ShowSprite() {
    HideBody(false);
}

void T4_3_Missle::Update() {
    if (TimeEx::IsPaused()) return;
    const engine::Vector3 pos = transform()->position();
    if (pos != prePos) {
        const float dx = pos.x - prePos.x;
        // A step straight up or down counts as level, which avoids dividing by zero. The slope
        // alone serves both directions because localScale mirrors the sprite: a step of (-10, 10)
        // gives -45 degrees, which points the mirrored missile up and to the left.
        const float slope = engine::Mathf::Approximately(dx, 0) ? 0 : (pos.y - prePos.y) / dx;
        transform()->rotation(engine::Quaternion::Euler(0, 0, std::atan(slope) * 57.29578f));
    }
    prePos = pos;
}

void T4_3_Missle::MakeExplosion() {
    const engine::Vector3 pos = transform()->position();
    ExplosionManager::MakeExplosionAtPoint(pos);
    if (So* so = So::und()) so->PlayClipByID("Bullet_T4_Exp", pos);
    const int cap = maxHitCnt;
    // The same number caps the colliders looked at and the bodies damaged, so colliders without a
    // body use up part of it.
    vehicle_missles::Blast(pos, damageRange, attackLayer, cap, _owner.get(), attack, [cap] { return cap; });
    // Out of sight at once, with the return to the pool set for 0.5 s later.
    gameObject()->SetActive(false);
    Invoke("InnerDestroy", 0.5f);
}

void T4_3_Missle::InnerDestroy() {
    ObjectPoolManager::destroyPooled(gameObject());
}
