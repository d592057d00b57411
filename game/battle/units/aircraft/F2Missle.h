#pragma once
#include "engine/base/Vector3.h"
#include "engine/scene/Ref.h"
#include "game/battle/units/weapons/BaseMissle.h"

namespace engine {
class SpriteRenderer;
}

// The bomber's air-to-ground missile: a curved flight to the point its target stood at launch, the
// nose along the flight, and an explosion at its end or on touching terrain or an enemy.
class F2Missle : public BaseMissle {
    SK_COMPONENT(F2Missle, BaseMissle)

public:
    static constexpr float MoveSpeed = 1600;
    static constexpr float SpriteHidden = 0.1f;
    // The path's middle point: the midpoint moved a fifteenth of the horizontal distance on
    // towards the target and a fifteenth of the height difference towards the start's side.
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
