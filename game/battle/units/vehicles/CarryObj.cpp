#include "game/battle/units/vehicles/CarryObj.h"

#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/core/layers/LayerMgr.h"

SK_REGISTER(CarryObj) {}

void CarryObj::Init(int direction, int level, const std::string& _initTag) {
    SKIRMISH_PATCHABLE(CarryObj, Init, direction, level, _initTag);
    unitLevel = level;
    initTag = _initTag;
}

void CarryObj::Awake() {
    if (auto* body = GetComponent<engine::RigidBody2D>()) body->gravityScale(0);
}

void CarryObj::Start() {
    gameObject()->layer(LayerMgr::Inst().Layer_Carrier());
}

void CarryObj::OnCollisionEnter2D(const engine::Collision2D& collision) {
    // Only the first touch of the terrain: a second contact in the same step must not start the
    // unit twice.
    if (landed || !collision.collider) return;
    if (collision.collider->gameObject()->layer() != LayerMgr::Inst().Layer_Terrain()) return;
    landed = true;
    Land();
}

void CarryObj::Land() {
    engine::Transform* carrierNode = transform()->parent();
    engine::SceneObject* carrierObj = carrierNode ? carrierNode->gameObject() : nullptr;
    // The carrier flies away once it let go; a cargo under anything else just lands.
    if (carrierObj)
        if (engine::Component* carrier = carrierObj->GetComponent("F5")) carrier->SendMessage("DropTank");
    if (auto* body = GetComponent<engine::RigidBody2D>()) body->gravityScale(1);
    BaseBody* carrierUnit = carrierObj ? carrierObj->GetComponent<BaseBody>() : nullptr;
    transform()->SetParent(carrierNode ? carrierNode->parent() : nullptr);
    if (BaseBody* unit = GetComponent<BaseBody>()) {
        unit->StopMomentum();
        unit->Init(unitLevel, carrierUnit ? carrierUnit->direction_ : unit->direction_, initTag);
    }
    engine::World::Destroy(this);
}
