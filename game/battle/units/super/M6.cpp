/*
 * Drops one bomb from a bomber it creates itself and replaces the impact with a timed series of
 * blasts. Init copies the loaded attributes into the barrage's own values, Update waits for the
 * bomber and lowers the bomb to expPosY, and MakeExplosion hides it and starts Fire. Fire calls
 * HitPoint for each blast, with the resting bomb as the centre of the damage. The object must
 * therefore outlive the barrage, and goes when the timer from Init runs out.
 */
#include "game/battle/units/super/M6.h"

#include <cmath>

#include "engine/base/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/scenescript/SceneScript.h"
#include "engine/script/ScriptMath.h"
#include "engine/time/Time.h"
#include "game/battle/units/effects/ExplosionManager.h"
#include "game/battle/units/super/Aircraft.h"
#include "game/battle/units/super/Mine.h"
#include "game/core/sound/So.h"

SK_REGISTER(M6) {
    t.Message("MakeExplosion", &M6::MakeExplosion);
}

void M6::Awake() {
    if (engine::Transform* b = transform()->Find("body"))
        spriteRender = b->gameObject()->GetComponent<engine::SpriteRenderer>();
}

void M6::Start() {
    Hide(true);
}

void M6::Init(int level, int dir, engine::Vector3 targetPosition) {
    SKIRMISH_PATCHABLE(M6, Init, level, dir, targetPosition);
    InitBasicAttr(UNIT_CODE, level, dir, targetPosition);
    transform()->position({targetPosition.x, kHangY, targetPosition.z});
    // Has to follow InitBasicAttr, as do the copies of attackCnt, damageRange and attack below,
    // since that call loads the weapon's values.
    Aircraft* bomber = Aircraft::Make(_direction, targetPosition.x);
    isAircraftCome = false;
    isMoving = false;
    aircraftTrans = bomber ? bomber->transform() : nullptr;
    isFirst = true;
    moveSpeed(kFallSpeed);
    subDamageRange = kSubDamageRange;
    childCnt = attackCnt;
    offsetX = offsetY = damageRange * 0.5f;
    perMissleAttack = attack;
    expPosY = 80;
    engine::World::Destroy(gameObject(), kLifeTime);
}

void M6::Hide(bool hide) {
    if (spriteRender) spriteRender->enabled(!hide);
}

void M6::Update() {
    if (!isAircraftCome) {
        if (!super_detail::BomberHasCome(aircraftTrans.get(), _tarPos.x, _direction)) return;
        Hide(false);
        isAircraftCome = true;
        isMoving = true;
    }
    if (!isMoving) return;
    engine::Transform* t = transform();
    // Falls straight down from 372 to 80 at 300 a second, so about 0.97 s pass between the
    // bomber's coming and the first blast.
    t->position(t->position() + engine::Vector3{0, -moveSpeed() * engine::Time::deltaTime(), 0});
    if (t->position().y <= static_cast<float>(expPosY)) {
        // Cleared before the blast so that later frames cannot start a second barrage.
        isMoving = false;
        MakeExplosion();
    }
}

void M6::MakeExplosion() {
    SKIRMISH_PATCHABLE(M6, MakeExplosion);
    Hide(true);
    ExplosionManager::ShakeCameraIfNeed(transform()->position(), 3,
                                        static_cast<float>(childCnt) * kGap + 0.5f);
    StartTask(Fire(), "Fire");
}

engine::Task M6::Fire() {
    for (int i = 0; i < childCnt; ++i) {
        const engine::Vector3 own = transform()->position();
        engine::Vector3 point = own;
        // The first burst shows exactly where the bomb stopped. The others scatter around it: with
        // damageRange 200 and a bomb at (500, 80), x lies between 400 and 600 and y between -20
        // and 180.
        if (isFirst)
            isFirst = false;
        else
            point = {engine::Random::Range(own.x - offsetX, own.x + offsetX),
                     engine::Random::Range(own.y - offsetY, own.y + offsetY), own.z};
        HitPoint(point);
        ExplosionManager::MakeBurstAtPoint_M456(point);
        if (So* so = So::und()) so->PlayClipByID("Bullet_M1_Exp", point);
        co_await engine::WaitSeconds(kGap);
    }
}

void M6::HitPoint(engine::Vector3 _centerPos) {
    SKIRMISH_PATCHABLE(M6, HitPoint, _centerPos);
    // Every blast of the barrage hurts around where the bomb stopped, not where its burst shows.
    super_detail::AreaHit hit = super_detail::StrikeHit(*Share(), transform()->position(), damageRange,
                                                        static_cast<int>(std::ceil(dmgEffCnt)));
    hit.attack = perMissleAttack;
    hit.scaleOneWithoutRow = false;
    hit.maxUnits = dmgEffCnt;
    super_detail::RunAreaHit(hit);
    // The scattered point matters here alone: it moves the circle of radius subDamageRange in
    // which the other side's mines go off.
    Mine::DetonateMine(-_direction, _centerPos, subDamageRange);
}
