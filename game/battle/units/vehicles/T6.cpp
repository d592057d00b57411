/*
 * Drives a vehicle forward at constant speed until a contact sets it off. Update only moves it and
 * never looks for a target; the attack starts from the trigger message, which damages the enemies
 * in range through TryApplyDamage and then destroys the vehicle. The detonated flag makes this
 * happen once.
 */
#include "game/battle/units/vehicles/T6.h"

#include "engine/physics/Collider2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/time/Time.h"
#include "game/battle/units/effects/ExplosionManager.h"

// The string is the name the message is bound under, so it has to match what the trigger child
// sends.
SK_REGISTER(T6_4) {
    t.Message("OnBombUnitTrigger", &T6_4::OnBombUnitTrigger);
}

void T6_4::Init(int level, int direction, const std::string& initTag) {
    SKIRMISH_PATCHABLE(T6_4, Init, level, direction, initTag);
    InitCommon(UNIT_CODE, level, direction, initTag);
}

void T6_4::BuildBody() {
    SKIRMISH_PATCHABLE(T6_4, BuildBody);
    ResetDirection(direction_);
}

void T6_4::ResetDirection(int dir) {
    SKIRMISH_PATCHABLE(T6_4, ResetDirection, dir);
    direction_ = dir;
    transform()->localScale(dir == -1 ? ScaleRight : ScaleLeft);
}

void T6_4::StartWalk() {
    SKIRMISH_PATCHABLE(T6_4, StartWalk);
    ifWalking_ = true;
}

void T6_4::StopWalk() {
    SKIRMISH_PATCHABLE(T6_4, StopWalk);
    StopMomentum();
    ifWalking_ = false;
    AddDownForce();
}

void T6_4::Update() {
    if (isDeploying_ || !ifWalking_ || isForceStop) return;
    transform()->Translate({static_cast<float>(direction_) * moveSpeed * engine::Time::deltaTime(), 0, 0});
}

// The result says whether the object had a BaseBody to hit, not how much damage was done; the
// blast counts its victims by it.
bool T6_4::TryApplyDamage(engine::SceneObject* obj) {
    BaseBody* body = obj ? obj->GetComponent<BaseBody>() : nullptr;
    if (!body) return false;
    HitWithOwnRecord(body, GetAttackScale(body->DefenceType) * attack_);
    return true;
}

void T6_4::OnBombUnitTrigger(engine::Collider2D* other) {
    // Before the deploy task set the mask nothing counts as an enemy.
    if (detonated || !other || (1 << (other->gameObject()->layer() % 32)) != enermyLayerMask_) return;
    detonated = true;
    ExplosionManager::MakeExplosionAtPoint(transform()->position());
    const auto found = EnemyCollidersAround(transform()->position(), damageRange, DmgEffCnt);
    // When the search returns nothing, the unit that touched the trigger still takes the hit.
    if (found.empty()) {
        TryApplyDamage(other->gameObject());
    } else {
        int damaged = 0;
        for (const engine::Ref<engine::Collider2D>& ref : found) {
            engine::Collider2D* c = ref.get();
            // Colliders that are gone or have no BaseBody do not use up the limit: with a
            // DmgEffCnt of 3 the loop ends after the third body hit.
            if (c && TryApplyDamage(c->gameObject()) && ++damaged >= DmgEffCnt) break;
        }
    }
    SelfDestroy();
}
