#pragma once
// The steps the curved unit missiles share: arming after the base's rearm, the three-point flight,
// the nose along the flight, the briefly hidden body and the explosion's picture and sound.
#include "engine/base/Vector3.h"
#include "engine/scene/Ref.h"

namespace engine {
class SceneObject;
class SpriteRenderer;
class Transform;
}  // namespace engine
class BaseMissle;

namespace missle_detail {

// The figures and the owner, the missile placed at startPos unless the pool's placing stands, then
// the missile's BuildBody. False when the owner is no unit: the missile is then sent back (at once
// into the pool with poolAtOnce) and does not fly.
bool Arm(BaseMissle& m, engine::Vector3 startPos, bool place, int direction, float attack, float damageRange,
         int maxHitCnt, engine::SceneObject* owner, bool poolAtOnce);

// The mask of the side the missile's owner fights.
int EnemyMaskOf(bool ifA);

// The flight from where the missile stands through c to t in `duration`; its end explodes the
// missile. A later Init kills it first, without completing it.
void Fly(BaseMissle& m, engine::Vector3 c, engine::Vector3 t, float duration);

// The nose along the flight since the last frame; level when x did not change.
void Heading(engine::Transform* t, engine::Vector3& prevVec);

// The renderer of the child "body", looked up once.
engine::SpriteRenderer* BodySprite(engine::Ref<engine::SpriteRenderer>& cached, engine::Transform* t);

// Hides the body until the named call "ShowSprite" `seconds` later.
void HideSpriteBriefly(BaseMissle& m, engine::SpriteRenderer* sprite, float seconds);

void ExplosionAt(engine::Vector3 pos, const char* sound);

}  // namespace missle_detail
