/*
 * Reacts to units that reach special places in a battle scene and gives access to the scene's
 * BattleManager. The mode modules turn an arriving unit only if it faces another direction.
 * TerrainBoundary and SafeBox take units out through SelfDestroy, and SafeBox destroys other
 * objects directly.
 */
#include "game/battle/field/scene/BattleSceneModules.h"

#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/core/base/MyDebug.h"

SK_REGISTER(BaseModule) {}
SK_REGISTER(NormalModule) {}
SK_REGISTER(EndlessModule) {}
SK_REGISTER(TrainModule) {}
SK_REGISTER(BattleManager) {}
SK_REGISTER(BatllefieldLoader) {}
SK_REGISTER(TerrainBoundary) {}
SK_REGISTER(SafeBox) {}

void NormalModule::OnEnermyEnter(int direction, BaseBody* body) {
    if (body && body->IsInited && body->direction_ != direction) body->ResetDirection(direction);
}

// Unlike NormalModule, this doesn't test IsInited, so a unit still being set up is turned too.
void EndlessModule::OnEnermyEnter(int direction, BaseBody* body) {
    MyDebug::Debug::Log("EnermyEnter!");
    if (body && body->direction_ != direction) body->ResetDirection(direction);
}

void TrainModule::OnEnermyEnter(int direction, BaseBody* body) {
    if (body && body->direction_ != direction) body->ResetDirection(direction);
}

BattleManager* BattleManager::Inst() {
    // The search repeats on each call until one is found; without a current world the result is
    // null.
    if (!instance)
        if (engine::World* world = engine::World::TryCurrent())
            instance = world->FindObjectOfType<BattleManager>();
    return instance.get();
}

bool BattleManager::Exist() {
    return static_cast<bool>(instance);
}

void TerrainBoundary::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!other) return;
    BaseBody* body = other->gameObject()->GetComponent<BaseBody>();
    if (body && body->enabled() && !body->IgnoreAttack && body->ifWalking_) body->SelfDestroy();
}

void SafeBox::OnCollisionEnter2D(const engine::Collision2D& collision) {
    // The rigid body's object comes first, since a collider may sit on a child that has no
    // BaseBody.
    engine::SceneObject* other = collision.rigidbody  ? collision.rigidbody->gameObject()
                                 : collision.collider ? collision.collider->gameObject()
                                                      : nullptr;
    if (!other) return;
    // A live unit leaves through its own end, so the registry and the waves drop it; no kill counts.
    BaseBody* body = other->GetComponent<BaseBody>();
    if (body && body->health_ > 0) {
        body->SelfDestroy();
        return;
    }
    // Reached by objects without a BaseBody and by units with no health left.
    engine::World::Destroy(other);
}
