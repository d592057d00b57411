#pragma once
#include "engine/base/Vector3.h"
#include "engine/resources/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "game/battle/units/super/BasicSuperWeapon.h"

namespace engine {
class Collider2D;
class ParticleSystem;
class SceneObject;
class SpriteRenderer;
class Transform;
}  // namespace engine

// One cluster bomb: waits hidden under the bomber's path until the bomber passes its x, falls, and
// 280 above the terrain bursts into attackCnt bomblets, each exploding on its first contact.
class M5 : public BasicSuperWeapon {
    SK_COMPONENT(M5, BasicSuperWeapon)
    SKIRMISH_PATCHABLE_CLASS(M5);

public:
    static constexpr const char* UNIT_CODE = "M5";
    static constexpr int MEM_CNT = 3;
    static constexpr float kSpread = 224;
    static constexpr float aircraftY = 280;
    static constexpr float randomExplodeForce = 200;
    static constexpr float kFallSpeed = 864;
    static constexpr float kSubDamageRange = 56;
    static constexpr float kLifeTime = 15;
    static constexpr int kHitCapacity = 10;

    void Init(int level, int dir, engine::Vector3 targetPosition) override;
    void Hide(bool hide);
    void ExpChildren();
    void MakeExp(engine::Vector3 position);

    bool isMoving = false;
    engine::Ref<engine::Transform> aircraftTrans;
    bool isAircraftCome = false;
    int expPosY = 0;
    engine::Ref<engine::SpriteRenderer> spriteRender;
    float subDamageRange = kSubDamageRange;
    engine::TemplateRef subObjTemplate;
    int expIdx = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
};

// A bomblet of a cluster bomb: explodes through its bomb on its first contact, or goes back to the
// pools unexploded after 5 s; without its bomb it goes back without exploding.
class M5_s : public engine::Behaviour {
    SK_COMPONENT(M5_s, engine::Behaviour)
    SKIRMISH_PATCHABLE_CLASS(M5_s);

public:
    static constexpr float kLifeTime = 5;

    void Init(M5* owner);
    void AutoDestroy();

    engine::Ref<M5> owner;

    void OnTriggerEnter2D(engine::Collider2D* other) override;
};

// A particle variant of the bomblet for templates that carry it: emits from its Init on, and goes a
// second after the first of its particles meets something (the owner of the emitter reports that).
class M5_Particle : public engine::Behaviour {
    SK_COMPONENT(M5_Particle, engine::Behaviour)
    SKIRMISH_PATCHABLE_CLASS(M5_Particle);

public:
    void Init(M5* mother);
    void Explo();
    void OnParticleCollision(engine::SceneObject* other);
    void ShowPos();

    bool isExp = false;
    engine::Ref<M5> _mother;

    void Awake() override;

private:
    engine::Ref<engine::ParticleSystem> emitter;
};
