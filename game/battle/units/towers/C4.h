#pragma once
#include <string>

#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "game/battle/units/towers/BaseFort.h"

// A side's secondary tower: the camp tower's gun, on the building grid; its hits go to the enemy's
// wave controller, its fall moves the side's frontier. It falls with its side's main tower too.
class C4 : public BaseFort {
    SK_COMPONENT(C4, BaseFort)
    SKIRMISH_PATCHABLE_CLASS(C4);

public:
    static inline const std::string UNIT_CODE = "C4";

    engine::Ref<engine::Transform> gunTrans;
    engine::Ref<engine::Transform> firePos;
    bool isFiring = false;
    float nextDoIdleTime = 0;

    void Init(int level, int direction, const std::string& initTag) override;
    void ResetDirection(int dir) override;
    // Counts no kill or loss and ignores IgnoreAttack; "SecHitedByArmy" for every hit that found it
    // alive, after the fall on the killing one.
    void BeHit(float _power, BeHitInfo* _beHitInfo) override;
    // The camera shakes only while the side's main tower stands.
    void MakeDieEffect() override;
    void SelfDestroy() override;

    void BuildBody();
    void Aim();
    void Fire();
    void RecoverGun();
    void OnRecoverGunComplete();
    void DoGunIdleAnim();

protected:
    void Update() override;
};
