/*
 * Takes a mine through its life: a steady fall, landing, armed waiting and one blast. Init sets
 * the falling state and a lifetime timer, the first terrain contact calls OnTouchGround, and
 * StartWork then moves the mine to its side's mine layer and arms it. An enemy contact, the timer
 * or a nearby blast through DetonateMine ends in MakeExplosion, which the exploded flag limits to
 * one run. BombUnitTrigger is separate and passes trigger contacts on to another object.
 */
#include "game/battle/units/super/Mine.h"

#include <any>
#include <cmath>
#include <string>

#include "engine/base/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/scenescript/SceneScript.h"
#include "engine/script/ScriptMath.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/effects/ExplosionManager.h"
#include "game/battle/units/weapons/MissleSplash.h"
#include "game/core/base/MyDebug.h"
#include "game/core/layers/LayerMgr.h"
#include "game/core/sound/So.h"
#include "game/data/tables/units/UnitBasicAttrMgr.h"

// Invoke and InvokeRepeating find these methods by their names, so a renamed string must change
// here and at the call.
SK_REGISTER(Mine) {
    t.Field("speed", &Mine::speed)
        .Message("MakeExplosion", &Mine::MakeExplosion)
        .Message("StartWork", &Mine::StartWork)
        .Message("HideParachute", &Mine::HideParachute)
        .Message("Twinkle", &Mine::Twinkle);
}
SK_REGISTER(BombUnitTrigger) {
    t.Field("msgReceiver", &BombUnitTrigger::msgReceiver);
}

void Mine::Awake() {
    if (engine::Transform* body = transform()->Find("body"))
        spriteRender = body->gameObject()->GetComponent<engine::SpriteRenderer>();
    if (engine::Transform* p = transform()->Find("parachute")) parachute = p->gameObject();
    mRigidbody = gameObject()->GetComponent<engine::RigidBody2D>();
}

void Mine::Init(BasicSuperWeapon* weapon, int level, int dir) {
    SKIRMISH_PATCHABLE(Mine, Init, weapon, level, dir);
    matrix = weapon;
    matrixShare = weapon ? weapon->Share() : nullptr;
    const LayerMgr& layers = LayerMgr::Inst();
    // During the fall the mine is on neither mine layer; StartWork puts it on one, and those are
    // what DetonateMine looks for.
    gameObject()->layer(layers.Layer_Carrier());
    _direction = dir;
    // This is a mask for the area hit, while attackLayerValue, set in StartWork, is a single layer
    // number to compare with a contact.
    attackLayer = dir == 1 ? layers.LayerMask_B() : layers.LayerMask_A();
    isTouchedGround = false;
    isWorking = false;
    // Sets the mine off at the end of its life even if nothing has touched it.
    Invoke("MakeExplosion", kLifeTime);
    // Landing and enemy contact arrive through OnCollisionEnter2D, which a trigger collider would
    // not raise.
    if (auto* box = gameObject()->GetComponent<engine::BoxCollider2D>()) box->isTrigger(false);
    isBrigh = false;
    if (spriteRender) spriteRender->enabled(false);
    // The mine reads its own attributes from the M3 entry, so its blast does not need the weapon
    // to exist.
    InitAttr("M3", level);
    // Update lowers the mine at constant speed; gravity would add to that until landing turns it
    // on.
    if (mRigidbody) mRigidbody->gravityScale(0);
    exploded = false;
}

void Mine::InitAttr(const std::string& unitCode, int level) {
    SKIRMISH_PATCHABLE(Mine, InitAttr, unitCode, level);
    combineAttr = UnitBasicAttrMgr::Inst().GetUnitCombineAttr(unitCode, level);
    attack = combineAttr.GetAttrValue(UnitAttrType::Atk);
    damageRange = combineAttr.GetAttrValue(UnitAttrType::DmgRng);
    dmgEffCnt = combineAttr.GetAttrValue(UnitAttrType::DmgEffCnt);
}

void Mine::Update() {
    if (isTouchedGround || exploded) return;
    transform()->Translate({0, -speed * engine::Time::deltaTime(), 0});
}

void Mine::OnCollisionEnter2D(const engine::Collision2D& collision) {
    engine::SceneObject* other = collision.gameObject();
    if (!other) return;
    const int terrain = LayerMgr::Inst().Layer_Terrain();
    MyDebug::Debug::Log(std::to_string(other->layer()) + " " + std::to_string(terrain));
    // The flag keeps a mine that touches the terrain again from repeating its landing.
    if (other->layer() == terrain && !isTouchedGround) OnTouchGround();
    if (isWorking && other->layer() == attackLayerValue) {
        BaseBody* unit = other->GetComponent<BaseBody>();
        // Enemy buildings do not set the mine off, while an object on the enemy layer without a
        // BaseBody does.
        if (!unit || !unit->IsBuilding) MakeExplosion();
    }
}

void Mine::OnTouchGround() {
    SKIRMISH_PATCHABLE(Mine, OnTouchGround);
    isTouchedGround = true;
    if (engine::SceneObject* p = parachute.get()) {
        engine::Transform* pt = p->transform();
        const int d = engine::Random::Range(80, 110);
        const int m = engine::Random::Range(60, 90);
        engine::Tweens::Move(pt, transform()->position() + engine::Vector3{0, -static_cast<float>(d), 0}, 3)
            .SetEase(engine::Ease::Linear);
        // An odd draw turns the parachute one way and an even one the other: 61 gives 61 degrees,
        // 72 gives -72. It is hidden when the turn ends after 3 s.
        engine::Tweens::Rotate(pt, {0, 0, static_cast<float>(m % 2 == 1 ? m : -m)}, 3)
            .SetEase(engine::Ease::Linear)
            .OnComplete([this] { HideParachute(); });
    }
    // Update stops moving the mine once it has landed, so from here gravity holds it to the
    // ground.
    if (mRigidbody) mRigidbody->gravityScale(1);
    Invoke("StartWork", 0);
}

void Mine::StartWork() {
    SKIRMISH_PATCHABLE(Mine, StartWork);
    const LayerMgr& layers = LayerMgr::Inst();
    if (_direction == 1) {
        gameObject()->layer(layers.Layer_MineA());
        attackLayerValue = layers.Layer_B();
    } else {
        gameObject()->layer(layers.Layer_MineB());
        attackLayerValue = layers.Layer_A();
    }
    isWorking = true;
    // The sprite starts dark and toggles with each call: lit after 1 s, dark at 2.5 s, lit again
    // at 4 s.
    InvokeRepeating("Twinkle", 1, 1.5f);
}

void Mine::HideParachute() {
    SKIRMISH_PATCHABLE(Mine, HideParachute);
    if (parachute) parachute->SetActive(false);
}

void Mine::Twinkle() {
    SKIRMISH_PATCHABLE(Mine, Twinkle);
    isBrigh = !isBrigh;
    if (spriteRender) spriteRender->enabled(isBrigh);
}

void Mine::MakeExplosion() {
    SKIRMISH_PATCHABLE(Mine, MakeExplosion);
    if (exploded) return;
    // Must be set before DetonateMine below. That call can set off an enemy mine, whose own blast
    // searches this side's mines again and may find this one; the flag ends the chain.
    exploded = true;
    const engine::Vector3 pos = transform()->position();
    ExplosionManager::MakeBurstAtPoint_M123(pos);
    ExplosionManager::ShakeCameraIfNeed(pos, 2, 4);
    if (So* so = So::und()) so->PlayClipByID("Bullet_M3_Exp", pos);
    super_detail::AreaHit hit;
    hit.centre = pos;
    hit.radius = damageRange;
    hit.capacity = static_cast<int>(dmgEffCnt);
    hit.layerMask = attackLayer;
    hit.attack = attack;
    hit.attr = &combineAttr;
    hit.scaleOneWithoutRow = false;
    // The hit borrows a plain pointer, which matrixShare keeps valid after the weapon has gone; a
    // mine made without a weapon passes no record.
    hit.record = matrixShare ? matrixShare->beHitInfo.get() : nullptr;
    hit.stopMomentum = true;
    hit.maxUnits = dmgEffCnt;
    super_detail::RunAreaHit(hit);
    DetonateMine(-_direction, pos, damageRange);
    engine::World::Destroy(gameObject());
}

void Mine::DetonateMine(int direction, engine::Vector3 position, float range) {
    SKIRMISH_PATCHABLE_STATIC(Mine, DetonateMine, direction, position, range);
    const LayerMgr& layers = LayerMgr::Inst();
    // The direction names the side whose mines go off, so callers pass the negative of their own:
    // 1 selects the MineA mask, any other value MineB.
    const int mask = direction == 1 ? layers.LayerMask_MineA() : layers.LayerMask_MineB();
    for (const auto& c : missle_detail::Overlap(position, range, mask, kDetonateCapacity)) {
        if (!c) continue;
        if (Mine* mine = c->gameObject()->GetComponent<Mine>()) mine->MakeExplosion();
    }
}

void Mine::OnDestroy() {
    // The parachute's tween ends in a callback on this mine, so it is stopped before the mine
    // goes; CancelInvoke likewise drops the blinking and the lifetime timer.
    if (parachute) engine::Tweens::Kill(parachute.get(), false);
    CancelInvoke();
}

void BombUnitTrigger::OnTriggerEnter2D(engine::Collider2D* other) {
    if (engine::SceneObject* receiver = msgReceiver.get())
        receiver->SendMessage("OnBombUnitTrigger", std::any(other));
}
