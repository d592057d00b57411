/*
 * Drops a bomb that bursts in the air into thrown bomblets, whose contacts come back to the bomb
 * as area hits. Update holds the bomb until the bomber has come, then moves it down to expPosY,
 * where ExpChildren runs once. The bomb stays there hidden, because each M5_s calls MakeExp on it
 * for its attributes and the shared blast count; the timer set in Init removes it. M5_Particle
 * stands apart: it plays an emitter and destroys itself after a collision.
 */
#include "game/battle/units/super/M5.h"

#include <cmath>

#include "engine/base/Quaternion.h"
#include "engine/base/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/scenescript/SceneScript.h"
#include "engine/script/ScriptMath.h"
#include "engine/time/Time.h"
#include "game/battle/units/common/BaseBodyMaker.h"
#include "game/battle/units/effects/ExplosionManager.h"
#include "game/battle/units/super/Aircraft.h"
#include "game/battle/units/super/Mine.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "game/core/sound/So.h"

SK_REGISTER(M5) {
    t.Field("subObjTemplate", &M5::subObjTemplate);
}
SK_REGISTER(M5_s) {
    // The name has to match the string passed to Invoke and CancelInvoke in M5_s.
    t.Message("AutoDestroy", &M5_s::AutoDestroy);
}
SK_REGISTER(M5_Particle) {
    t.Message("ShowPos", &M5_Particle::ShowPos);
}

void M5::Awake() {
    if (engine::Transform* b = transform()->Find("body"))
        spriteRender = b->gameObject()->GetComponent<engine::SpriteRenderer>();
}

void M5::Start() {
    Hide(true);
}

void M5::Init(int level, int dir, engine::Vector3 targetPosition) {
    SKIRMISH_PATCHABLE(M5, Init, level, dir, targetPosition);
    InitBasicAttr(UNIT_CODE, level, dir, targetPosition);
    // Turns the right axis straight down, which is the axis Update moves along.
    transform()->eulerAngles({0, 0, -90});
    transform()->position({targetPosition.x, aircraftY - 10, targetPosition.z});
    isAircraftCome = false;
    isMoving = false;
    moveSpeed(kFallSpeed);
    subDamageRange = kSubDamageRange;
    // Both parts are cut to whole numbers. With the terrain at -200.7 this gives -200 + 280 = 80,
    // so the bomb falls from 270 to 80, about 0.22 s at speed 864. With terrain at -10 or higher
    // the start is already at or below the mark, and the bomb bursts on its first moving frame.
    expPosY = static_cast<int>(BaseBodyMaker::inst().GetTerrainSurface(targetPosition.x).y) +
              static_cast<int>(aircraftY);
    expIdx = 0;
    engine::World::Destroy(gameObject(), kLifeTime);
}

void M5::Hide(bool hide) {
    if (spriteRender) spriteRender->enabled(!hide);
}

void M5::Update() {
    if (!isAircraftCome) {
        // Until the bomber has come the bomb neither shows nor moves; afterwards isAircraftCome
        // skips this test, and the fall begins in the same frame.
        if (!super_detail::BomberHasCome(aircraftTrans.get(), _tarPos.x, _direction)) return;
        Hide(false);
        isAircraftCome = true;
        isMoving = true;
    }
    if (!isMoving) return;
    engine::Transform* t = transform();
    t->position(t->position() +
                (t->rotation() * engine::Vector3::Right()) * (moveSpeed() * engine::Time::deltaTime()));
    if (t->position().y <= static_cast<float>(expPosY)) {
        ExpChildren();
        // Ends the fall for good, so the bomblets are thrown once and the bomb keeps its burst
        // position.
        isMoving = false;
    }
}

void M5::ExpChildren() {
    SKIRMISH_PATCHABLE(M5, ExpChildren);
    Hide(true);
    const engine::Vector3 pos = transform()->position();
    for (int i = 0; i < attackCnt; ++i) {
        const auto turn = engine::Quaternion::Euler(0, 0, static_cast<float>(engine::Random::Range(0, 180)));
        engine::SceneObject* o = ObjectPoolManager::createPooled(subObjTemplate.get(), pos, turn);
        // A bomblet that could not be created is left out, and the rest are still thrown.
        if (!o) continue;
        if (auto* body = o->GetComponent<engine::RigidBody2D>()) {
            // A reused bomblet starts still: only its throw moves it.
            body->velocity({0, 0});
            body->angularVelocity(0);
            const engine::Vector3 throwDir = engine::Random::OnUnitSphere();
            // Dropping z from a unit vector leaves a length between 0 and 1, so throws differ in
            // strength as well as direction: (0.6, 0, 0.8) gives an impulse of (120, 0).
            body->AddForce(engine::Vector2{throwDir.x, throwDir.y} * randomExplodeForce,
                           engine::ForceMode2D::Impulse);
        }
        if (M5_s* bomblet = o->GetComponent<M5_s>()) bomblet->Init(this);
    }
}

void M5::MakeExp(engine::Vector3 position) {
    SKIRMISH_PATCHABLE(M5, MakeExp, position);
    super_detail::RunAreaHit(super_detail::StrikeHit(*Share(), position, subDamageRange, kHitCapacity));
    // Every other blast shows, sounds and sets off mines: a bomb's bomblets go off close together.
    if (expIdx % 2 == 0) {
        const engine::Vector3 own = transform()->position();
        ExplosionManager::MakeBurstAtPoint_M456(position);
        if (So* so = So::und()) so->PlayClipByID("Bullet_M5_Exp", own);
        Mine::DetonateMine(-_direction, own, subDamageRange);
    }
    // Counts blasts across the bomblets of this bomb. With five contacts the values 0 to 4 give
    // five area hits, but effects just for 0, 2 and 4.
    ++expIdx;
}

void M5_s::Init(M5* bomb) {
    SKIRMISH_PATCHABLE(M5_s, Init, bomb);
    owner = bomb;
    // Clears a timer left from an earlier use, so a reused bomblet gets its full lifetime.
    CancelInvoke("AutoDestroy");
    Invoke("AutoDestroy", kLifeTime);
}

void M5_s::AutoDestroy() {
    SKIRMISH_PATCHABLE(M5_s, AutoDestroy);
    if (gameObject()->activeSelf()) ObjectPoolManager::destroyPooled(gameObject());
}

void M5_s::OnTriggerEnter2D(engine::Collider2D* other) {
    SKIRMISH_PATCHABLE(M5_s, OnTriggerEnter2D, other);
    if (!gameObject()->activeSelf()) return;  // a second contact of the same step
    // The reference is empty once the bomb has been destroyed; the bomblet then returns to the
    // pool without a hit.
    if (M5* bomb = owner.get()) bomb->MakeExp(transform()->position());
    AutoDestroy();
}

void M5_Particle::Awake() {
    emitter = gameObject()->GetComponent<engine::ParticleSystem>();
    // Keeps the emitter quiet until Init starts it through Explo.
    if (emitter) emitter->Stop();
    isExp = false;
}

void M5_Particle::Init(M5* mother) {
    SKIRMISH_PATCHABLE(M5_Particle, Init, mother);
    _mother = mother;
    Explo();
}

void M5_Particle::Explo() {
    SKIRMISH_PATCHABLE(M5_Particle, Explo);
    if (emitter) emitter->Play();
}

void M5_Particle::OnParticleCollision(engine::SceneObject* other) {
    SKIRMISH_PATCHABLE(M5_Particle, OnParticleCollision, other);
    // Many particles may collide, but the first one alone starts the one-second countdown.
    if (isExp) return;
    isExp = true;
    Invoke("ShowPos", 1);
}

// Despite its name, this removes the object; it is the end of the countdown.
void M5_Particle::ShowPos() {
    SKIRMISH_PATCHABLE(M5_Particle, ShowPos);
    engine::World::Destroy(gameObject());
}
