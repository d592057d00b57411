#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Animator;
}
class SimpleAnimEvtHandle;

// A muzzle flash: shows itself, plays one state and hides again at the state's "Finish" event,
// which frees it for the manager's pool.
class GunFireAnimCtrl : public engine::Behaviour {
    SK_COMPONENT(GunFireAnimCtrl, engine::Behaviour)
public:
    static inline const std::string StateCommon = "Explosion";
    static inline const std::string StateT2 = "Explosion_T2";
    static inline const std::string StateF1 = "Explosion_F1";

    // The animator on the same object, looked up on first use.
    engine::Animator* MyAnimator();

    void Play(const std::string& stateName) { Play(stateName, 1, 1); }
    void Play(const std::string& stateName, int direction, float size);
    void HandleAnimEvt(const std::string& evt);

    // The relay of the animation's events, set on the template.
    engine::Ref<SimpleAnimEvtHandle> evtTrigger;

    void Awake() override;

private:
    engine::Ref<engine::Animator> animator;
};
