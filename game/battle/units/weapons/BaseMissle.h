#pragma once
#include <vector>

#include "engine/base/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider2D;
class SceneObject;
}  // namespace engine
class BaseBody;

// The base of the missiles units fire: the trigger contact, one explosion with its splash, the
// direct hit on the touched unit, and the pooled return. Each derived missile builds its own body,
// flies itself and explodes through MakeExplosion2 when its flight ends.
class BaseMissle : public engine::Behaviour {
    SK_COMPONENT(BaseMissle, engine::Behaviour)
public:
    // Virtual operations, in slot order. A derived Init calls the base's first: it stops what an
    // earlier flight of this pooled object left running (tweens, delayed calls) and rearms it.
    virtual void Init(int direction, float attack, float damageRange, int maxHitCnt);
    virtual void Init(engine::Vector3 startPos, engine::Vector3 tarPos, int direction, float attack,
                      float damageRange, int maxHitCnt, engine::SceneObject* _owner);
    virtual void BuildBody() = 0;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    virtual void MakeExplosionEffect();

    // Explode once and end; a second request does nothing.
    void MakeExplosion2();
    // End without exploding: hidden at once, back to the pools after 0.5 s.
    void InternalDestroy();
    // Damages the unit on the collider; false when there is none.
    bool ApplyDamage(engine::Collider2D* other);

    bool ifA_ = false;
    float attack_ = 0;
    int direction_ = 1;
    float exploRange_ = 0;
    int maxHitCnt = 0;
    engine::Ref<BaseBody> ownerBaseBody_;
    int enermyLayer_ = 0;
    engine::Ref<engine::Transform> transform_;
    bool isExploded = false;
    engine::Ref<engine::Collider2D> hitOther;

    void Awake() override;
    void OnDestroy() override;

protected:
    BaseMissle() = default;
    void StopFlight();
};
