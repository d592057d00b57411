#pragma once
#include <memory>

#include "engine/base/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "game/battle/units/super/BasicSuperWeapon.h"

namespace engine {
class BoxCollider2D;
class Collider2D;
class RigidBody2D;
class SceneObject;
class SpriteRenderer;
struct Collision2D;
}  // namespace engine

// The parachuted mine an M3 lays: sinks to the ground, arms, blinks, and explodes once on an enemy
// that is not a building, when another side's explosion sets it off, or 40 s after it was laid.
class Mine : public engine::Behaviour {
    SK_COMPONENT(Mine, engine::Behaviour)
    SKIRMISH_PATCHABLE_CLASS(Mine);

public:
    static constexpr float kLifeTime = 40;
    static constexpr int kDetonateCapacity = 4;

    void Init(BasicSuperWeapon* matrix, int level, int dir);
    void InitAttr(const std::string& unitCode, int level);
    void MakeExplosion();
    void OnTouchGround();
    void StartWork();
    void HideParachute();
    void Twinkle();
    int Direction() const { return _direction; }
    // Sets off the mines of the side `direction` (the negated side of the explosion) around a point.
    static void DetonateMine(int direction, engine::Vector3 position, float range);

    float attack = 0;
    float damageRange = 0;
    float dmgEffCnt = 1;
    UnitCombineAttr combineAttr{nullptr, nullptr};
    int attackLayer = 0;
    int attackLayerValue = 0;
    bool isTouchedGround = false;
    bool isWorking = false;
    bool isBrigh = false;
    int _direction = 1;
    engine::Ref<engine::SpriteRenderer> spriteRender;
    engine::Ref<engine::SceneObject> parachute;
    engine::Ref<engine::RigidBody2D> mRigidbody;
    bool exploded = false;
    // The laying weapon, gone one frame after its last mine; its share keeps the hit record alive.
    engine::Ref<BasicSuperWeapon> matrix;
    std::shared_ptr<const SuperWeaponShare> matrixShare;
    float speed = 90;

    void Awake() override;
    void Update() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnDestroy() override;
};

// Forwards each trigger contact of its collider to a chosen object as "OnBombUnitTrigger".
class BombUnitTrigger : public engine::Behaviour {
    SK_COMPONENT(BombUnitTrigger, engine::Behaviour)
public:
    engine::Ref<engine::SceneObject> msgReceiver;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};
