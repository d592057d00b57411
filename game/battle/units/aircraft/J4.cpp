/*
 * Fires in volleys while one reusable flame shows the burning. Update hands Aim, RecoverGun and
 * FlameProgress to FlightStep as callbacks. Fire numbers the volley, deals its splashes through
 * ProcessHit and then lights the flame with FlameOn; the damage does not depend on the flame's
 * particles. While the flame plays, FlameProgress keeps it at the muzzle and pointed at the
 * target, or stops it when the target is gone. FlameOff leaves a delayed ClearFlame behind, which
 * the next FlameOn cancels.
 */
#include "game/battle/units/aircraft/J4.h"

#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/battle/units/effects/ExplosionManager.h"
#include "game/battle/units/weapons/BulletManager.h"
#include "game/battle/units/weapons/J4Flame.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "game/core/sound/So.h"

SK_REGISTER(J4AnimMgr) {}
SK_REGISTER(J4BodyWave) {}
SK_REGISTER(J4) {
    // FlameOff invokes ClearFlame by this string, so the two names must stay the same.
    t.Field("initHeight", &J4::initHeight)
        .Field("flameVelocity", &J4::flameVelocity)
        .Message("ClearFlame", &J4::ClearFlame);
}

void J4AnimMgr::PlayStand() {
    SKIRMISH_PATCHABLE(J4AnimMgr, PlayStand);
    PlayAnim("Run");
}

void J4AnimMgr::Init() {
    SKIRMISH_PATCHABLE(J4AnimMgr, Init);
}

void J4BodyWave::OnEnable() {
    // Starting from zero keeps the bob between 0 and 4 however far it had got when last disabled;
    // one full bob takes 0.8 s.
    transform()->localPosition({0, 0, 0});
    engine::Tweens::LocalMoveY(transform(), 4, 0.4f)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void J4BodyWave::OnDisable() {
    // The tween loops without end, so it has to be killed here or it would go on and overlap the
    // one the next OnEnable starts.
    engine::Tweens::Kill(transform());
}

void J4::Init(int level, int direction, const std::string& initTag) {
    SKIRMISH_PATCHABLE(J4, Init, level, direction, initTag);
    InitCommon(UNIT_CODE, initTag, level, direction);
    LiftTo(initHeight);
}

void J4::BuildBody() {
    SKIRMISH_PATCHABLE(J4, BuildBody);
    // The gun has to be found before ResetDirection, which puts it at its walking angle.
    // References already set are kept.
    if (!gunTrans) gunTrans = transform()->Find("wave/gun");
    if (!firePos) firePos = transform()->Find("wave/gun/firePos");
    ResetDirection(direction_);
}

void J4::ResetDirection(int dir) {
    SKIRMISH_PATCHABLE(J4, ResetDirection, dir);
    direction_ = dir;
    transform()->localScale(dir == -1 ? ScaleRight : ScaleLeft);
    if (engine::Transform* gun = gunTrans.get()) {
        // A tween still turning the gun would overwrite the angle set next.
        engine::Tweens::Kill(gun);
        gun->localEulerAngles(eulerWhileWalk);
    }
    attackTarget_(nullptr);
}

void J4::StartWalk() {
    SKIRMISH_PATCHABLE(J4, StartWalk);
    ifWalking_ = true;
}

void J4::StopWalk() {
    SKIRMISH_PATCHABLE(J4, StopWalk);
    StopFlying();
}

void J4::Update() {
    SKIRMISH_PATCHABLE(J4, Update);
    FlightStep([this] { Aim(); }, [this] { RecoverGun(); }, [this] { FlameProgress(); });
}

float J4::CalAng(engine::Vector3 curPos, engine::Vector3 tarPos, int dir) {
    SKIRMISH_PATCHABLE_STATIC(J4, CalAng, curPos, tarPos, dir);
    return AimAngle(curPos, tarPos, dir, ATTACK_MAX_ANGEL);
}

void J4::Aim() {
    SKIRMISH_PATCHABLE(J4, Aim);
    AimGunAndFire(this, gunTrans.get());
}

void J4::Fire() {
    SKIRMISH_PATCHABLE(J4, Fire);
    engine::Transform* target = attackTarget_();
    if (IsTargetNullOrDestroyed() || target != targetBeforeFire.get()) return;
    ++FireBulletRoundIdx;
    // Read before the hits, which may remove the target; the flame still needs a point to reach.
    const engine::Vector3 tarPos = target->position();
    ProcessHit(target);
    FlameOn(tarPos);
}

void J4::ProcessHit(engine::Transform* tar) {
    // Remembered so that the loop can tell when a newer volley has begun. The attack is split
    // evenly: 60 over an attackCnt of 3 gives three splashes of 20.
    const int volley = FireBulletRoundIdx;
    const float delay = CalcBulletDmgDelayWithBulletSpd(Muzzle(), flameVelocity);
    // No splashes would make the share infinite and the hit NaN.
    const float share = attack_ / static_cast<float>(attackCnt > 0 ? attackCnt : 1);
    for (int i = 0; i < attackCnt; ++i) {
        // Checked before each splash, because the rest of the volley is dropped once the target
        // has changed or is gone.
        if (FireBulletRoundIdx != volley || attackTarget_() != tar || IsTargetNullOrDestroyed()) break;
        SimulateBaseMissletHit(tar->position(), damageRange, 1, share, delay);
    }
}

// Without a firePos the body's own position stands in, so the callers need no null check.
engine::Vector3 J4::Muzzle() const {
    const engine::Transform* muzzle = firePos.get();
    return muzzle ? muzzle->position() : transform_->position();
}

// The angle is in world space, whichever way the body faces: a target 150 right and 150 below
// gives about -45, one 150 left and 150 below about -135.
float J4::FlameAngle(engine::Vector3 tarPos) const {
    const engine::Vector3 muzzle = Muzzle();
    // The divisor is 3.1415, not pi, as the flame always pointed.
    return std::atan2(tarPos.y - muzzle.y, tarPos.x - muzzle.x) * 180.0f / 3.1415f;
}

bool J4::FlamePlays() const {
    const engine::ParticleSystem* flame = myFlame.get();
    return flame && flame->isPlaying();
}

static float PlanarDistance(engine::Vector3 a, engine::Vector3 b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

void J4::FlameOn(engine::Vector3 tarPos) {
    SKIRMISH_PATCHABLE(J4, FlameOn, tarPos);
    // On a change of target the leftover particles of a stopped flame are removed; ClearFlame
    // leaves a playing one alone.
    if (lastFlameOnTarget.get() != attackTarget_()) ClearFlame();
    // Drops the clear an earlier FlameOff scheduled, which could otherwise cut short the fade
    // after the next stop.
    CancelInvoke();
    const engine::Vector3 muzzle = Muzzle();
    const float reach = PlanarDistance(muzzle, tarPos);
    // The flame is made once and reused by later volleys. It can still be null after this, so each
    // use below checks it.
    if (!myFlame) {
        BulletManager* bullets = BulletManager::_instance();
        myFlame = bullets ? bullets->MakeFlame(muzzle - engine::Vector3{0, 0, 1},
                                               engine::Quaternion::Euler(0, 0, FlameAngle(tarPos)))
                          : nullptr;
        j4Flame = myFlame ? myFlame->gameObject()->GetComponent<J4Flame>() : nullptr;
    }
    // The particles live for the time to cover the reach plus a margin: 500 units at 1000 gives
    // 0.6 s. ResetFlame allows 0.2 s instead, so 0.7 s.
    if (J4Flame* f = j4Flame.get()) f->SetLifeTime(reach / flameVelocity + 0.1f);
    if (engine::ParticleSystem* flame = myFlame.get()) flame->Play();
    lastFlameOnTarget = attackTarget_();
    if (So* so = So::und()) so->PlayClipLoopByID("J4_Fire", muzzle);
}

void J4::ResetFlame(engine::Vector3 tarPos) {
    SKIRMISH_PATCHABLE(J4, ResetFlame, tarPos);
    if (!FlamePlays()) return;
    const float reach = PlanarDistance(Muzzle(), tarPos);
    myFlame->transform()->rotation(engine::Quaternion::Euler(0, 0, FlameAngle(tarPos)));
    if (J4Flame* f = j4Flame.get()) f->SetLifeTime(reach / flameVelocity + 0.2f);
}

void J4::FlameProgress() {
    SKIRMISH_PATCHABLE(J4, FlameProgress);
    if (!FlamePlays()) return;
    const engine::Vector3 muzzle = Muzzle();
    myFlame->transform()->position({muzzle.x, muzzle.y, -50});
    // The target may have moved since the shot, so angle and lifetime are worked out again from
    // where it is now.
    if (engine::Transform* target = attackTarget_())
        ResetFlame(target->position());
    else
        FlameOff(0.8f);
}

void J4::FlameOff(float clearDelay) {
    SKIRMISH_PATCHABLE(J4, FlameOff, clearDelay);
    if (!FlamePlays()) return;
    // Stopping has to come first, since ClearFlame does nothing to a flame that is still playing.
    myFlame->Stop();
    Invoke("ClearFlame", clearDelay);
}

void J4::ClearFlame() {
    SKIRMISH_PATCHABLE(J4, ClearFlame);
    engine::ParticleSystem* flame = myFlame.get();
    if (flame && !flame->isPlaying()) flame->Clear();
}

void J4::RecoverGun() {
    SKIRMISH_PATCHABLE(J4, RecoverGun);
    ReturnGun(gunTrans.get(), eulerWhileWalk);
}

void J4::ClearAfterGameOver() {
    SKIRMISH_PATCHABLE(J4, ClearAfterGameOver);
    attackTarget_(nullptr);
    // Waiting for the particles' own lifetime lets the last of them burn out before the clear.
    if (engine::ParticleSystem* flame = myFlame.get()) FlameOff(flame->startLifetimeMultiplier());
}

void J4::MakeDieEffect() {
    SKIRMISH_PATCHABLE(J4, MakeDieEffect);
    ExplosionManager::MakeE_DieEmitterAtPoint(transform()->position(), transform()->rotation());
    if (So* so = So::und()) so->PlayDieESound(transform()->position());
}

void J4::SelfDestroy() {
    SKIRMISH_PATCHABLE(J4, SelfDestroy);
    // The flame is a pooled object of its own, so it is stopped and handed back here, and both
    // references are emptied so that nothing here touches it afterwards.
    if (engine::ParticleSystem* flame = myFlame.get()) {
        if (flame->isPlaying()) flame->Stop();
        ObjectPoolManager::destroyPooled(flame->gameObject());
        myFlame = nullptr;
        j4Flame = nullptr;
    }
    BaseAircraft::SelfDestroy();
}
