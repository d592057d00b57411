#pragma once
#include "engine/base/Vector3.h"
#include "engine/scene/Ref.h"
#include "game/battle/units/weapons/BaseMissle.h"

namespace engine {
class SpriteRenderer;
}

// The soldiers' missiles: a three-point curved flight to the target position given at launch, the
// nose turned along the flight, and an explosion at its end or on touching terrain or an enemy.
class E2Missle : public BaseMissle {
    SK_COMPONENT(E2Missle, BaseMissle)

public:
    static constexpr float MOVE_SPEED_ = 1150;
    // The path's middle point: raised by a twelfth of the height difference and moved a twelfth of
    // the horizontal distance towards the lower end (to the right when level).
    static engine::Vector3 ControlPoint(engine::Vector3 p, engine::Vector3 t);

    using BaseMissle::Init;
    void Init(engine::Vector3 startPos, engine::Vector3 targetVec, int direction, float attack,
              float damageRange, int maxHitCnt, engine::SceneObject* _owner) override;
    void BuildBody() override;
    void MakeExplosionEffect() override;
    void ShowSprite();

    engine::Vector3 prevVec;
    engine::Ref<engine::SpriteRenderer> spriteRender;

protected:
    void Update() override;
};

// The high lob: apex 500 units above the start; it flies through aircraft.
class E3Missle : public BaseMissle {
    SK_COMPONENT(E3Missle, BaseMissle)

public:
    static constexpr float MOVE_SPEED_ = 1050;
    static engine::Vector3 ControlPoint(engine::Vector3 p, engine::Vector3 t);

    using BaseMissle::Init;
    void Init(engine::Vector3 startPos, engine::Vector3 targetVec, int direction, float attack,
              float damageRange, int maxHitCnt, engine::SceneObject* _owner) override;
    void BuildBody() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void MakeExplosionEffect() override;

    engine::Vector3 prevVec;

protected:
    void Update() override;
};

// The rocket soldier's missile: E2's path, faster, its art mirrored.
class J2Missle : public BaseMissle {
    SK_COMPONENT(J2Missle, BaseMissle)

public:
    static constexpr float MOVE_SPEED_ = 1400;

    using BaseMissle::Init;
    void Init(engine::Vector3 startPos, engine::Vector3 targetVec, int direction, float attack,
              float damageRange, int maxHitCnt, engine::SceneObject* _owner) override;
    void BuildBody() override;
    void ShowSprite();

    engine::Vector3 prevVec;
    engine::Ref<engine::SpriteRenderer> spriteRender;

protected:
    void Update() override;
};
