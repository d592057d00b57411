#pragma once
#include "engine/base/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Animator;
class SpriteRenderer;
}  // namespace engine

// The warning marker under an enemy strike's target: fades in over 1 s, holds 2 s, fades out over 1 s
// and goes back to the pools.
class TargetEffect : public engine::Behaviour {
    SK_COMPONENT(TargetEffect, engine::Behaviour)
public:
    static constexpr float kFade = 1;
    static constexpr float kHold = 2;

    engine::Color co = engine::Color::White();
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::SpriteRenderer> spriteRender;

    void SetAlpha(float alpha);
    void FadeInAndOut();
    void DoDestroy();

    // Also run again each time the pools hand the marker out.
    void Start() override;
    void OnDestroy() override;
};
