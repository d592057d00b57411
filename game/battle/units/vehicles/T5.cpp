/*
 * Moves a launcher vehicle and flies the missile it shoots. Each frame the vehicle either drives
 * and searches or, with a target, stands still and waits for the attack interval and a loaded
 * missile. Aim starts a tween whose completion calls Fire, Fire spawns the missile and calls
 * RecoverGun, and the end of that lowering calls ReloadMissle, which permits the next Aim. The
 * missile copies its owner's combat values in Init, so it can fly on and explode after the
 * launcher is gone.
 */
#include "game/battle/units/vehicles/T5.h"

#include <cmath>

#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/battle/units/effects/ExplosionManager.h"
#include "game/battle/units/vehicles/MissleBlast.h"
#include "game/battle/units/vehicles/VehicleSteps.h"
#include "game/battle/units/weapons/MissleSplash.h"
#include "game/core/base/MyDebug.h"
#include "game/core/layers/LayerMgr.h"
#include "game/core/sound/So.h"
#include "game/core/util/Util.h"
#include "game/data/settings/BaseData.h"

SK_REGISTER(T5_2) {}
SK_REGISTER(T5_2_Missle) {}

namespace {

float Now() {
    return static_cast<float>(engine::Time::time());
}

void PlayAt(const char* id, engine::Vector3 pos) {
    if (So* so = So::und()) so->PlayClipByID(id, pos);
}

}  // namespace

// The flag is cleared before ReloadMissle because that method does nothing when a missile is
// already marked as loaded.
void T5_2::Init(int level, int direction, const std::string& initTag) {
    InitCommon(UNIT_CODE, level, direction, initTag);
    isMissleOk = false;
    isAiming = false;
    HideMissile(false);
    ReloadMissle();
}

void T5_2::BuildBody() {
    gunTrans = transform()->Find("gun");
    engine::Transform* pic = transform()->Find("gun/T5_2_Missle_Pic");
    misslePic = pic ? pic->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
    ResetDirection(direction_);
}

// Kills the running gun tween before setting the angle, as the tween would overwrite it on its
// next step and, during a raise, still end in Fire. With the target and isAiming cleared as well,
// the vehicle starts over from the search in Update.
void T5_2::ResetDirection(int dir) {
    direction_ = dir;
    transform()->localScale(dir == -1 ? ScaleRight : ScaleLeft);
    if (engine::Transform* gun = gunTrans.get()) {
        engine::Tweens::Kill(gun);
        gun->localEulerAngles({0, 0, vehicle_steps::PartTurn(*this, 90)});
    }
    attackTarget_(nullptr);
    isAiming = false;
}

void T5_2::HideMissile(bool hide) {
    if (engine::SpriteRenderer* r = misslePic.get()) r->enabled(!hide);
}

void T5_2::ReloadMissle() {
    isAiming = false;
    if (!isMissleOk) {
        isMissleOk = true;
        HideMissile(false);
    }
}

void T5_2::StartWalk() {
    ifWalking_ = true;
}

void T5_2::StopWalk() {
    vehicle_steps::Halt(*this);
}

// A target keeps the vehicle halted even while it cannot shoot yet. isAiming stops a second Aim
// from restarting the raise on every frame, and isMissleOk holds fire until the lowering after the
// last shot has finished.
void T5_2::Update() {
    if (isDeploying_) return;
    TryVarifyTarget();
    if (attackTarget_() && !IsTargetNullOrDestroyed()) {
        StopWalk();
        if (!isMissleOk || isAiming) return;
        if (Now() - lastAttackTime_ > attackInterval_) Aim();
        return;
    }
    // Standing without a target means that it was lost or dropped. RecoverGun comes first because
    // it kills a raise still under way, whose completion would otherwise fire at nothing. If the
    // search finds a new target at once, the vehicle stays halted and aims on a later frame.
    if (IsTargetNullOrDestroyed() && !ifWalking_) {
        RecoverGun();
        FindTarget();
        if (attackTarget_()) return;
        StartWalk();
    }
    if (CanSearchTargetThisFrame()) FindTarget();
    if (ifWalking_ && !isForceStop) vehicle_steps::Drive(*this);
}

// Checks the target once, at the start of the raise. A failed check drops the target, so the next
// Update lowers the gun and searches again. Without a gun part there is nothing to turn, and the
// shot follows directly.
void T5_2::Aim() {
    isAiming = true;
    engine::Transform* target = attackTarget_();
    const bool ok = vehicle_steps::TargetInReach(*this, target, true);
    if (!ok) {
        isAiming = false;
        attackTarget_(nullptr);
        return;
    }
    // The position is stored because the target may be gone when the raise ends; Fire hands it to
    // the missile as the fallback aim point.
    tarPos = target->position();
    PlayAt("T5_Warning", transform()->position());
    engine::Transform* gun = gunTrans.get();
    if (!gun) {
        Fire();
        return;
    }
    engine::Tweens::Kill(gun);
    engine::Ref<T5_2> self(this);
    // A launcher that cannot turn stands up at once instead of never.
    const float duration = aimSpd > 0 ? 90 / aimSpd : 0;
    // The tween outlives this call, so its callbacks hold a Ref and do nothing once the vehicle is
    // gone. At an aimSpd of 45 the raise takes 90 / 45 = 2 seconds.
    engine::Tweens::Rotate(gun, {0, 0, 0}, duration)
        .SetEase(engine::Ease::Linear)
        .OnUpdate([self] {
            if (T5_2* u = self.get()) u->AddDownForce();
        })
        .OnComplete([self] {
            if (T5_2* u = self.get()) u->Fire();
        });
}

// The missile starts where its picture sits on the launcher, or at the vehicle's own position
// without one. The interval counts from here, not from the start of the raise, and it starts even
// when the template fails to load.
void T5_2::Fire() {
    lastAttackTime_ = Now();
    StopWalk();
    HideMissile(true);
    isAiming = false;
    engine::Transform* pic = misslePic ? misslePic->transform() : nullptr;
    const engine::Vector3 at = pic ? pic->position() : transform()->position();
    if (auto t = engine::Resources::Load<engine::Template>(MissleTemplate)) {
        engine::SceneObject* o = engine::Instantiate(*t, at, engine::Quaternion::Identity(), nullptr);
        o->transform()->localScale({-static_cast<float>(direction_), 1, 1});
        o->name("missle");
        if (T5_2_Missle* m = o->GetComponent<T5_2_Missle>()) m->Init(gameObject(), tarPos, attackTarget_());
    } else {
        MyDebug::Debug::LogError(std::string("T5: no missile template ") + MissleTemplate);
    }
    // Must come before RecoverGun: without a gun part that calls ReloadMissle immediately, which
    // shows the picture again only if the flag is already false.
    isMissleOk = false;
    RecoverGun();
    PlayAt("T5_Fire", transform()->position());
}

// Lowers the gun half a second after the call and reloads on completion. Killing this tween also
// cancels the reload, so a caller that does so has to leave a way back here.
void T5_2::RecoverGun() {
    isAiming = false;
    engine::Transform* gun = gunTrans.get();
    if (!gun) {
        ReloadMissle();
        return;
    }
    engine::Tweens::Kill(gun);
    engine::Ref<T5_2> self(this);
    engine::Tweens::LocalRotate(gun, {0, 0, vehicle_steps::PartTurn(*this, 90)}, aimSpd > 0 ? 90 / aimSpd : 0)
        .SetDelay(0.5f)
        .SetEase(engine::Ease::Linear)
        .OnComplete([self] {
            if (T5_2* u = self.get()) u->ReloadMissle();
        });
}

// ---- the missile ----

void T5_2_Missle::Awake() {
    _transform = transform();
    gameObject()->layer(LayerMgr::Inst().Layer_Missile());
}

void T5_2_Missle::Init(engine::SceneObject* owner, engine::Vector3 _ownerTarPos, engine::Transform* target) {
    _owner = owner ? owner->GetComponent<BaseBody>() : nullptr;
    if (BaseBody* o = _owner.get()) {
        const engine::Vector3 p = transform()->position();
        // Taking the target's depth keeps the later turn flat: Aim measures its angle in three
        // dimensions, and a gap in z would distort it.
        transform()->position({p.x, p.y, _ownerTarPos.z});
        _direction = o->direction_;
        attackLayer = o->enermyLayerMask_;
        attack = o->attack_;
        damageRange = o->damageRange;
        ownerHitCap = o->DmgEffCnt;
        _tarPos = _ownerTarPos;
        targetTrans = target;
    } else {
        engine::World::Destroy(gameObject());
    }
    // The climb starts at 255 units per second and Update adds 1000 for each second, so after one
    // second the missile moves at about 1255.
    initSpeed = 255;
    normalSpeed = 12600;
    isMoving = true;
    isLookAt = false;
    // Schedules the end of a missile that never hits anything; an explosion removes it earlier.
    engine::World::Destroy(gameObject(), Lifetime);
}

void T5_2_Missle::Start() {
    _trail = transform()->Find("trail");
    engine::Transform* trail = _trail.get();
    if (!trail) return;
    trail->gameObject()->SetActive(true);
    const engine::Vector3 p = trail->position();
    ExplosionManager::MakeFireSmoke_T(p - engine::Vector3{0, 0, 5},
                                      BaseBody::CalcFireEffectRot(p, p - engine::Vector3{0, 1, 0}));
}

void T5_2_Missle::Update() {
    if (!isMoving) return;
    const float dt = static_cast<float>(engine::Time::deltaTime());
    transform()->position(transform()->position() + transform()->up() * (initSpeed * dt));
    if (initSpeed <= normalSpeed) initSpeed += dt * 1000;
    if (!isLookAt && transform()->position().y > maxY) {
        isLookAt = true;
        Aim();
    }
}

// Angle gives an unsigned value, so the launch direction supplies the sign: facing right, the turn
// is clockwise and z falls. Pointing straight up with the target at (100, -100) from the missile,
// theta is 135 and z goes from 0 to -135, which points the nose at the target. The live position
// is used while the target exists, otherwise the one stored at launch.
void T5_2_Missle::Aim() {
    const engine::Vector3 pos = transform()->position();
    const engine::Vector3 aim = targetTrans ? targetTrans->position() : _tarPos;
    const float theta = engine::Vector3::Angle(transform()->up(), aim - pos);
    const float z = transform()->eulerAngles().z;
    transform()->eulerAngles({0, 0, z + theta * -static_cast<float>(_direction)});
}

// Contacts count only after the turn, so the climb passes through terrain and units alike. The
// comparison with attackLayer is an equality, which means that the mask must hold exactly one
// layer.
void T5_2_Missle::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!isMoving || !isLookAt || exploded) return;
    engine::SceneObject* o = other->gameObject();
    if (o->layer() == LayerMgr::Inst().Layer_Terrain()) {
        MakeExplosion();
        return;
    }
    // Aircraft and everything not of the enemy's ground are flown through.
    if (missle_detail::LayerBit(o->layer()) == attackLayer && o->CompareTag(BaseData::GROUND_TAG))
        MakeExplosion();
}

void T5_2_Missle::MakeExplosion() {
    // Two contacts in one step would otherwise blast twice before the object goes.
    if (exploded) return;
    exploded = true;
    isMoving = false;
    const engine::Vector3 pos = transform()->position();
    ExplosionManager::MakeExplosionAtPoint(pos);
    PlayAt("Bullet_T5_Exp", pos);
    engine::Ref<BaseBody> owner = _owner;
    const int fallback = ownerHitCap;
    // Reads the hit limit from the owner as long as it exists and falls back to the value copied
    // at launch. It captures a Ref and a plain number, not the missile, so it does not depend on
    // this object.
    auto cap = [owner, fallback] {
        const BaseBody* o = owner.get();
        return o ? o->DmgEffCnt : fallback;
    };
    vehicle_missles::Blast(pos, damageRange, attackLayer, cap(), _owner.get(), attack, cap);
    targetTrans = nullptr;
    engine::World::Destroy(gameObject());
}
