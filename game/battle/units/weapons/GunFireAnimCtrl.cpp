#include "game/battle/units/weapons/GunFireAnimCtrl.h"

#include "engine/render/Animator.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"

SK_REGISTER(GunFireAnimCtrl) {
    t.Message("HandleAnimEvt", &GunFireAnimCtrl::HandleAnimEvt);
}

engine::Animator* GunFireAnimCtrl::MyAnimator() {
    if (!animator) animator = GetComponent<engine::Animator>();
    return animator.get();
}

void GunFireAnimCtrl::Play(const std::string& stateName, int direction, float size) {
    gameObject()->SetActive(true);
    transform()->localScale(engine::Vector3{static_cast<float>(direction), 1, 1} * size);
    // From its first frame even when the same state ran last time.
    if (engine::Animator* a = MyAnimator()) a->Play(stateName, 0.0f);
}

void GunFireAnimCtrl::HandleAnimEvt(const std::string& evt) {
    if (evt == "Finish") gameObject()->SetActive(false);
}
