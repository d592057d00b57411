#pragma once
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

// On the flame effect: its two particle systems live as long as the flame must reach.
class J4Flame : public engine::Behaviour {
    SK_COMPONENT(J4Flame, engine::Behaviour)
public:
    engine::Ref<engine::ParticleSystem> mainPart;
    engine::Ref<engine::ParticleSystem> subPart;
    void SetLifeTime(float lifeTime);
};
