/*
 * Flies a strike missile to its target and explodes it once. Init loads the attributes, clears the
 * state of an earlier use and starts a tween along a curve; when that completes, Update carries
 * the missile straight on along its last heading. isArrivedTargetPos opens the contact with
 * buildings and the floor check, while terrain counts from the start. MakeExplosion sets isExp,
 * which stops the flight, deals the damage and schedules the return to the pool.
 */
#include "game/battle/units/super/M1.h"

#include <cmath>

#include "engine/physics/Collider2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scenescript/SceneScript.h"
#include "engine/script/ScriptMath.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/effects/ExplosionManager.h"
#include "game/battle/units/effects/InGameHelper.h"
#include "game/battle/units/super/Mine.h"
#include "game/battle/units/super/StrikeFlight.h"
#include "game/battle/units/super/SuperEvents.h"
#include "game/battle/units/weapons/MissleSplash.h"
#include "game/core/events/Messenger.h"
#include "game/core/layers/LayerMgr.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "game/core/sound/So.h"
#include "game/core/time/TimeEx.h"
#include "game/data/records/LocalUserProfile.h"

SK_REGISTER(M1) {
    t.Message("Recycle", &M1::Recycle).Message("CurveMoveFinish", &M1::CurveMoveFinish);
}

void M1::Awake() {
    if (engine::Transform* b = transform()->Find("body")) body = b->gameObject();
}

void M1::Init(int level, int dir, engine::Vector3 targetPosition) {
    SKIRMISH_PATCHABLE(M1, Init, level, dir, targetPosition);
    // Must come first: BuildBody and AimAtTarget read the direction and target it stores.
    InitBasicAttr(UNIT_CODE, level, dir, targetPosition);
    BuildBody();
    // A Recycle still pending from an earlier explosion would take the missile away in mid-flight.
    CancelInvoke("Recycle");
    isExp = false;
    isArrivedTargetPos = false;
    AimAtTarget();
}

void M1::BuildBody() {
    SKIRMISH_PATCHABLE(M1, BuildBody);
    transform()->localScale({static_cast<float>(_direction), 1, 1});
    Hide(false);
}

void M1::AimAtTarget() {
    SKIRMISH_PATCHABLE(M1, AimAtTarget);
    engine::Tweens::Kill(gameObject(), false);
    // A reused missile still has the tilt of its last flight.
    transform()->eulerAngles({0, 0, 0});
    movePath = super_detail::StrikePath(_tarPos, _direction);
    super_detail::FlyCurve(transform(), movePath).OnComplete([this] { CurveMoveFinish(); });
    isCurveMoving = true;
    prePos = movePath[0];
}

void M1::CurveMoveFinish() {
    SKIRMISH_PATCHABLE(M1, CurveMoveFinish);
    isCurveMoving = false;
}

void M1::Hide(bool isHide) {
    if (body) body->SetActive(!isHide);
}

void M1::Update() {
    if (TimeEx::IsPaused() || isExp) return;
    engine::Transform* t = transform();
    if (isCurveMoving) {
        super_detail::FaceAlongMove(t, prePos);
    } else {
        // For direction -1 the body is mirrored, not turned, so its local right points backwards
        // and the factor _direction makes it fly forwards.
        const engine::Vector3 heading = t->rotation() * engine::Vector3::Right();
        t->position(t->position() + heading * (static_cast<float>(_direction) * super_detail::kStrikeSweep *
                                               engine::Time::deltaTime()));
    }
    if (!isArrivedTargetPos) {
        const float x = t->position().x;
        // Set once the missile is strictly past the target's x in its firing direction, and kept
        // until the next Init.
        if ((_direction == 1 && _tarPos.x < x) || (_direction == -1 && _tarPos.x > x))
            isArrivedTargetPos = true;
    }
    prePos = t->position();
    DetectException();
}

void M1::DetectException() {
    SKIRMISH_PATCHABLE(M1, DetectException);
    // Ends a flight that met neither terrain nor a building: past the target and below kFloor it
    // explodes anyway.
    if (isArrivedTargetPos && transform()->position().y < kFloor) MakeExplosion();
}

void M1::TestContact(engine::Collider2D* other) {
    engine::SceneObject* o = other->gameObject();
    if (o->layer() == LayerMgr::Inst().Layer_Terrain()) {
        MakeExplosion();
        return;
    }
    // Before arrival the missile passes over buildings in front of the target. Afterwards an enemy
    // building sets it off, while other units do not; they can still be caught by the blast.
    if (!isArrivedTargetPos || attackLayer != missle_detail::LayerBit(o->layer())) return;
    BaseBody* unit = o->GetComponent<BaseBody>();
    if (unit && unit->IsBuilding) MakeExplosion();
}

void M1::OnTriggerEnter2D(engine::Collider2D* other) {
    SKIRMISH_PATCHABLE(M1, OnTriggerEnter2D, other);
    TestContact(other);
}

// A building touched before arrival brings no second enter event, so the lasting contact is tested
// again once the flag is set.
void M1::OnTriggerStay2D(engine::Collider2D* other) {
    if (isArrivedTargetPos && !isExp) TestContact(other);
}

// Unlike the stay test this does not wait for arrival, so leaving terrain early in the flight
// explodes the missile too.
void M1::OnTriggerExit2D(engine::Collider2D* other) {
    if (!isExp) TestContact(other);
}

void M1::MakeExplosion() {
    SKIRMISH_PATCHABLE(M1, MakeExplosion);
    // Several contacts and the floor check can ask for the explosion; the flag is set before the
    // rest so that one goes through.
    if (isExp) return;
    isExp = true;
    Hide(true);
    // Stops the curve, or it would go on moving the hidden missile and later call CurveMoveFinish.
    engine::Tweens::Kill(gameObject(), false);
    const engine::Vector3 pos = transform()->position();
    ExplosionManager::MakeBurstAtPoint_M123(pos);
    if (So* so = So::und()) so->PlayClipByID("Bullet_M1_Exp", pos);
    InGameHelper::ShakeCamera(2, 0.1f, {2, 4});
    // The hit keeps pointers into the share, which stays alive because the weapon holds it too.
    super_detail::AreaHit hit = super_detail::StrikeHit(*Share(), pos, damageRange, kHitCapacity);
    hit.groundOnly = true;
    BaseBody* last = super_detail::RunAreaHit(hit);
    Mine::DetonateMine(-_direction, pos, damageRange);
    // The body is already hidden; the object itself stays for another half second before it goes
    // back.
    Invoke("Recycle", 0.5f);
    // Training mode alone gets the event. Its argument may be null, when the blast met no unit, so
    // listeners must allow for that.
    if (LocalUserProfile* profile = LocalUserProfile::inst(); profile && profile->GameMode == GameMode::Train)
        Messenger<BaseBody*>::Broadcast(SuperEvents::M1Explosion, last);
}

void M1::Recycle() {
    SKIRMISH_PATCHABLE(M1, Recycle);
    // The object goes back to the pool, so state that matters to the next firing has to be reset
    // in Init.
    ObjectPoolManager::destroyPooled(gameObject());
}

void M1::OnDestroy() {
    // The tween's callback captures this, so it has to end with the object.
    engine::Tweens::Kill(gameObject(), false);
    CancelInvoke();
}
