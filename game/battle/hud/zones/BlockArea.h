#pragma once
#include "engine/base/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scenescript/SceneScript.h"
#include "engine/script/Patch.h"
#include "game/battle/hud/zones/LineSegmentCoverCalc.h"

namespace engine {
class SpriteRenderer;
}

// One shaded band over the ground where a unit may not be deployed: fades in when bound, fades
// out on Hide and then goes back to its pool.
class BlockArea : public engine::Behaviour {
    SK_COMPONENT(BlockArea, engine::Behaviour)
    SKIRMISH_PATCHABLE_CLASS(BlockArea);

public:
    static constexpr float kHeight = 800;
    static constexpr float kFadeInPerSecond = 3;
    static constexpr float kFadeOutPerSecond = 4;
    enum State { Steady = 0, FadingIn = 1, FadingOut = 2 };

    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Color color = engine::Color::White();
    int state = Steady;

    void BindSeg(const LineSegmentCoverCalc::LineSeg& lineSeg);
    // Fades out from the alpha reached so far.
    void Hide();
    void Update() override;

private:
    void ApplyAlpha();
};
