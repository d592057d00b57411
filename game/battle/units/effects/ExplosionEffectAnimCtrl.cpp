/*
 * Plays a one-shot explosion animation and reports its end. Awake subscribes to the relay's
 * events; Play shows and starts the effect; the "Finish" event then reaches HandleAnimEvt, which
 * calls the delegate or hides the object.
 */
#include "game/battle/units/effects/ExplosionEffectAnimCtrl.h"

#include "engine/render/Animator.h"
#include "engine/resources/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "game/battle/units/anim/SimpleAnimEvtHandle.h"

SK_REGISTER(ExplosionEffectAnimCtrl) {
    t.Field("evtTrigger", &ExplosionEffectAnimCtrl::evtTrigger)
        .Field("animator", &ExplosionEffectAnimCtrl::animator);
}
SK_REGISTER(ExplosionCompleteDelegate) {}

void ExplosionEffectAnimCtrl::Awake() {
    if (SimpleAnimEvtHandle* relay = evtTrigger.get()) {
        // The relay keeps this handler, so it holds a Ref and not a bare pointer: an event that
        // comes after the controller is gone does nothing.
        engine::Ref<ExplosionEffectAnimCtrl> self(this);
        relay->onTriggerEvt = [self](const std::string& evt) {
            if (ExplosionEffectAnimCtrl* c = self.get()) c->HandleAnimEvt(evt);
        };
    }
}

engine::Animator* ExplosionEffectAnimCtrl::MyAnimator() {
    if (!animator) animator = GetComponent<engine::Animator>();
    return animator.get();
}

void ExplosionEffectAnimCtrl::Play() {
    Play(1, 1);
}

void ExplosionEffectAnimCtrl::Play(int direction, float size) {
    gameObject()->SetActive(true);
    // Only x takes the sign: direction -1 with size 0.6 gives (-0.6, 0.6, 0.6), a mirrored effect.
    transform()->localScale({static_cast<float>(direction) * size, size, size});
    if (engine::Animator* a = MyAnimator()) a->Play("Explosion");
}

void ExplosionEffectAnimCtrl::HandleAnimEvt(const std::string& evt) {
    if (evt != "Finish") return;
    if (animFinishDelegate)
        animFinishDelegate(gameObject());
    else
        gameObject()->SetActive(false);
}
