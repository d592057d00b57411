#pragma once
#include <string>

#include "game/battle/units/soldiers/BaseSoldier.h"

class J1AnimMgr;

// The rifleman: one tracer shot per attack, its damage landing when the bullet would arrive.
class J1 : public BaseSoldier {
    SK_COMPONENT(J1, BaseSoldier)
    SKIRMISH_PATCHABLE_CLASS(J1);

public:
    static inline const std::string UNIT_CODE = "J1";

    void Init(int level, int direction, const std::string& initTag) override;
    void ResetDirection(int dir) override;
    void ForceStop(bool _stop) override;
    void StartWalk() override;

    void Shoot() override;
    void PlayShootAnim();
    void AimOK();
    void DoStandAnim() override;

    float preY = 0;
    int _shootState = 0;
    engine::Ref<J1AnimMgr> animMgr;

protected:
    void Awake() override;
    void Update() override;
};
