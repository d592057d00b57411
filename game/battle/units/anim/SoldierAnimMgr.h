#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

// The base of the soldiers' animation managers: plays named states on the soldier's animator,
// remembers whether an aiming state plays, finds the rig's muzzle and arm points, and maps an aim
// angle to the index of an aiming state ("StandAim_" + index).
class SoldierAnimMgr : public engine::Behaviour {
    SK_COMPONENT(SoldierAnimMgr, engine::Behaviour)
    SKIRMISH_PATCHABLE_CLASS(SoldierAnimMgr);

public:
    // Virtual operations, in slot order.
    virtual void PlayStand();
    virtual void PlayAnim(const std::string& animName);
    // Up: above 30 -> 6, above 15 -> 5, above 5 -> 4, else 3. Down: above 15 -> 1, above 5 -> 2,
    // else 3. 3 is the level aim either way.
    virtual int AimAngleToAimAnimSubIdx(float aimAngleAbs, bool faceUp);

    void PlayRun();
    void PlaySitAim();
    bool IsAiming();
    // The animator's children "firePos" and "armPos", looked up until found, then kept.
    engine::Transform* GetFirePosTrans();
    engine::Transform* GetArmTrans();

    engine::Ref<engine::Animator> mAnimator;
    engine::Ref<engine::Transform> firePosTrans;
    engine::Ref<engine::Transform> armPosTrans;
    bool isAiming = false;

protected:
    SoldierAnimMgr() = default;
};
