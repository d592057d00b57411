#pragma once
#include "engine/base/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"

namespace engine {
class Collider2D;
}
class BaseBody;

// The anti-air fort's missile: flies to a point and explodes there, or on touching an enemy
// aircraft; its splash hits aircraft only.
class C3_Missle : public engine::Behaviour {
    SK_COMPONENT(C3_Missle, engine::Behaviour)
    SKIRMISH_PATCHABLE_CLASS(C3_Missle);

public:
    static constexpr float kSpeed = 1500;

    void Init(int dir, engine::Vector3 tarPos, BaseBody* ownerTemp);
    // The splash of one missile of `owner`: every body tagged "sky" on the owner's enemy layer
    // within `range` of `at`, up to `maxHits`, takes `power` scaled by the owner's attack scale for
    // it. Nothing without an owner.
    static void HitSky(BaseBody* owner, engine::Vector3 at, float range, float power, int maxHits,
                       int enemyMask);
    void MakeExplosion();
    // Back to the pools.
    void InnerDestroy();
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    engine::Ref<BaseBody> _owner;
    float _attackRange = 0;
    float _attackPower = 0;
    int maxHitCnt = 0;
    int _enermyLayer = 0;
    int _direction = 1;
    engine::Ref<engine::Transform> trail;
    bool isExploded = false;

    void OnDestroy() override;
};
