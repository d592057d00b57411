#pragma once
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Animator;
class SceneObject;
}  // namespace engine
class SimpleAnimEvtHandle;

// The controller of an animated explosion template: plays its "Explosion" state and, on the
// animation's "Finish" event (relayed by the template's SimpleAnimEvtHandle), hands the effect to
// the delegate or hides it.
class ExplosionEffectAnimCtrl : public engine::Behaviour {
    SK_COMPONENT(ExplosionEffectAnimCtrl, engine::Behaviour)
public:
    using FinishDelegate = std::function<void(engine::SceneObject*)>;

    void Play();
    // Shows the effect facing `direction`, scaled by `size`.
    void Play(int direction, float size);
    void HandleAnimEvt(const std::string& evt);
    void SetAnimCompleteDelegate(FinishDelegate d) { animFinishDelegate = std::move(d); }
    // The template's animator, else the one on this object (looked up once found).
    engine::Animator* MyAnimator();

    engine::Ref<SimpleAnimEvtHandle> evtTrigger;
    engine::Ref<engine::Animator> animator;
    FinishDelegate animFinishDelegate;

protected:
    void Awake() override;
};

// Marks a template whose effect ends by itself; it does nothing.
class ExplosionCompleteDelegate : public engine::Behaviour {
    SK_COMPONENT(ExplosionCompleteDelegate, engine::Behaviour)
};
