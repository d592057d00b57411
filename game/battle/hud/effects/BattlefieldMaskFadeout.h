#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scenescript/SceneScript.h"
#include "engine/script/Patch.h"
#include "engine/time/Task.h"

namespace engine {
class UIWidget;
}

// Fades a mask widget away in real time when its scene starts, so it goes on while the game is
// paused.
class BattlefieldMaskFadeout : public engine::Behaviour {
    SK_COMPONENT(BattlefieldMaskFadeout, engine::Behaviour)
    SKIRMISH_PATCHABLE_CLASS(BattlefieldMaskFadeout);

public:
    engine::Ref<engine::UIWidget> maskWidget;
    float fadeoutTime = 0.5f;

    // The mask's alpha; nothing while no mask is set.
    void BgAlpha(float alpha);
    void Start() override;

private:
    engine::Task Fade(bool fadeOut);
};
