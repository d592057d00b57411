#pragma once
#include <string>

#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "game/battle/units/towers/BaseFort.h"
#include "game/core/base/Callback.h"
#include "game/core/events/Event.h"

// The fort of a capturable camp: bursts of bullets at the nearest enemy in range. Its camp hears
// its fall through DestroyEvent and may turn it to the other side with ResetDirection.
class C1 : public BaseFort {
    SK_COMPONENT(C1, BaseFort)
    SKIRMISH_PATCHABLE_CLASS(C1);

public:
    using DestroyEventHandler = Callback<>;
    static inline const std::string UNIT_CODE = "C1";

    engine::Ref<engine::Transform> gunTrans;
    engine::Ref<engine::Transform> firePos;
    bool isFiring = false;
    Event<> DestroyEvent;
    float nextDoIdleTime = 0;

    void Init(int level, int direction, const std::string& initTag) override;
    // Layer, enemy mask, facing and firing state; gun, health and target stay.
    void ResetDirection(int dir) override;
    // Counts no kill or loss and ignores IgnoreAttack; the camp's handlers run before the fall.
    void BeHit(float _power, BeHitInfo* _beHitInfo) override;

    void BuildBody();
    void Aim();
    void Fire();
    void RecoverGun();
    void OnRecoverGunComplete();
    void DoGunIdleAnim();

protected:
    void Update() override;
};
