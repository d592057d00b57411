/*
 * Runs the gunship on the shared flight step, with Aim as the attack and RecoverGun for the moment
 * a hovering aircraft finds nothing more to shoot at. Aim turns the gun and leads to Fire, either
 * at once or when the turn ends, so Fire has to check the target again. Damage is dealt through
 * simulated hits, while bullets and muzzle effects are only for show. Init comes first, as its
 * set-up finds the gun and the muzzle and sets the facing.
 */
#include "game/battle/units/aircraft/BaseF1.h"

#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/script/ScriptMath.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/battle/units/effects/ExplosionManager.h"
#include "game/battle/units/weapons/BulletManager.h"
#include "game/core/sound/So.h"
#include "game/core/util/Util.h"

SK_REGISTER(BaseF1) {
    t.Field("initHeight", &BaseF1::initHeight);
}
SK_REGISTER(F1_2) {}
SK_REGISTER(F1_3) {}
SK_REGISTER(F1_4) {}

void BaseF1::Init(int level, int direction, const std::string& initTag) {
    SKIRMISH_PATCHABLE(BaseF1, Init, level, direction, initTag);
    InitCommon(UNIT_CODE, initTag, level, direction);
    LiftTo(initHeight);
}

void BaseF1::BuildBody() {
    SKIRMISH_PATCHABLE(BaseF1, BuildBody);
    // References already set are kept. Without a gun the aim is taken from the body and the shot
    // goes off at once; without a muzzle the body's position and rotation serve.
    if (!gunTrans) gunTrans = transform()->Find("gun");
    if (!firePos) firePos = transform()->Find("gun/firePos");
    ResetDirection(direction_);
}

void BaseF1::ResetDirection(int dir) {
    SKIRMISH_PATCHABLE(BaseF1, ResetDirection, dir);
    direction_ = dir;
    transform()->localScale(dir == -1 ? ScaleRight : ScaleLeft);
    // The target was chosen for the old facing, so the next flight step searches anew.
    attackTarget_(nullptr);
    if (engine::Transform* gun = gunTrans.get()) {
        // The turn is ended before the gun is levelled, or it would go on and overwrite the zero.
        engine::Tweens::Kill(gun);
        gun->localEulerAngles({0, 0, 0});
    }
}

void BaseF1::StartWalk() {
    SKIRMISH_PATCHABLE(BaseF1, StartWalk);
    ifWalking_ = true;
}

void BaseF1::StopWalk() {
    SKIRMISH_PATCHABLE(BaseF1, StopWalk);
    StopFlying();
}

void BaseF1::Update() {
    SKIRMISH_PATCHABLE(BaseF1, Update);
    FlightStep([this] { Aim(); }, [this] { RecoverGun(); });
}

float BaseF1::CalAng(engine::Vector3 curPos, engine::Vector3 tarPos, int dir) {
    SKIRMISH_PATCHABLE_STATIC(BaseF1, CalAng, curPos, tarPos, dir);
    return AimAngle(curPos, tarPos, dir, ATTACK_MAX_ANGEL);
}

void BaseF1::Aim() {
    SKIRMISH_PATCHABLE(BaseF1, Aim);
    AimGunAndFire(this, gunTrans.get());
}

void BaseF1::Fire() {
    SKIRMISH_PATCHABLE(BaseF1, Fire);
    engine::Transform* target = attackTarget_();
    // A turn may outlive its target, or the aircraft may have turned to another since.
    if (IsTargetNullOrDestroyed() || target != targetBeforeFire.get()) return;
    engine::Transform* muzzle = firePos.get();
    const engine::Vector3 from = muzzle ? muzzle->position() : transform_->position();
    const engine::Quaternion rot = muzzle ? muzzle->rotation() : transform_->rotation();
    const engine::Vector3 to = target->position();
    // No shots a burst would make the power infinite and the hit NaN.
    const int n = attackCnt > 0 ? attackCnt : 1;
    // The burst shares out the attack value: 30 over 3 shots makes 10 a shot.
    const float power = attack_ / static_cast<float>(n);
    // The hits come before the screen test, so a burst out of sight does the same damage as a
    // visible one.
    SimulateBulletHit(target, n, power, CalcBulletDmgDelay(from));
    // One end on screen is enough to show the burst.
    if (Util::WhereThePos(from) == 0 || Util::WhereThePos(to) == 0) {
        ++FireBulletRoundIdx;
        if (BulletManager* bullets = BulletManager::_instance())
            bullets->SparkMany(true, gameObject(), from, to, rot, n, power, this);
        ExplosionManager::MakeGunFire("Explosion_F1", from, rot, 1, direction_);
        const engine::Vector3 right = muzzle ? muzzle->right() : transform_->right();
        // The emitter sits 10 units from the muzzle, against the direction of flight: minus right
        // for direction 1, plus right for -1.
        ExplosionManager::MakeBulletEmitterAtPoint(from - right * static_cast<float>(direction_) * 10.0f, 3,
                                                   3, 1, 1);
    }
    if (So* so = So::und()) so->PlayClipByID("F1_Fire", from);
}

void BaseF1::RecoverGun() {
    SKIRMISH_PATCHABLE(BaseF1, RecoverGun);
    ReturnGun(gunTrans.get(), {0, 0, 0});
}
