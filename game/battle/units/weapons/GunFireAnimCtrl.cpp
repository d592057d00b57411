/*
 * Plays a muzzle flash and hides it again when its animation reports the end. InstallGunFire hands
 * ShowGunFire to ExplosionManager, so that flashes requested there reach BulletManager. Awake must
 * have linked the event relay to HandleAnimEvt, or the flash stays visible after Play.
 */
#include "game/battle/units/weapons/GunFireAnimCtrl.h"

#include "engine/render/Animator.h"
#include "engine/resources/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "game/battle/units/anim/SimpleAnimEvtHandle.h"
#include "game/battle/units/effects/ExplosionManager.h"
#include "game/battle/units/weapons/BulletManager.h"

SK_REGISTER(GunFireAnimCtrl) {
    t.Field("evtTrigger", &GunFireAnimCtrl::evtTrigger);
}

namespace {
// Without a BulletManager instance the request is dropped.
void ShowGunFire(const std::string& stateName, engine::Vector3 position, engine::Quaternion rotation,
                 float size, int direction) {
    if (BulletManager* m = BulletManager::_instance())
        m->MakeGunFire(stateName, position, rotation, size, direction);
}
}  // namespace

void BulletManager::InstallGunFire() {
    ExplosionManager::InstallGunFire(&ShowGunFire);
}

void GunFireAnimCtrl::Awake() {
    if (SimpleAnimEvtHandle* relay = evtTrigger.get()) {
        // A handle instead of a bare this: an event arriving after the component is gone is
        // ignored.
        engine::Ref<GunFireAnimCtrl> self(this);
        relay->onTriggerEvt = [self](const std::string& evt) {
            if (GunFireAnimCtrl* c = self.get()) c->HandleAnimEvt(evt);
        };
    }
}

engine::Animator* GunFireAnimCtrl::MyAnimator() {
    if (!animator) animator = GetComponent<engine::Animator>();
    return animator.get();
}

void GunFireAnimCtrl::Play(const std::string& stateName, int direction, float size) {
    gameObject()->SetActive(true);
    // Direction -1 mirrors x only: with size 2 the scale is (-2, 2, 2).
    transform()->localScale(engine::Vector3{static_cast<float>(direction), 1, 1} * size);
    // From its first frame even when the same state ran last time.
    if (engine::Animator* a = MyAnimator()) a->Play(stateName, 0.0f);
}

void GunFireAnimCtrl::HandleAnimEvt(const std::string& evt) {
    if (evt == "Finish") gameObject()->SetActive(false);
}
