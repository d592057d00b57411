#pragma once
#include <string>

#include "game/battle/units/soldiers/BaseSoldier.h"

class E1AnimMgr;

// The infantry rifleman: one tracer shot per attack, its damage landing when the bullet would arrive.
class E1 : public BaseSoldier {
    SK_COMPONENT(E1, BaseSoldier)
    SKIRMISH_PATCHABLE_CLASS(E1);

public:
    static inline const std::string UNIT_CODE = "E1";

    void Init(int level, int direction, const std::string& initTag) override;
    void ResetDirection(int dir) override;
    void ForceStop(bool _stop) override;
    void StartWalk() override;

    void Shoot() override;
    void PlayShootAnim();
    void AimOK();
    void DoStandAnim() override;
    void IdleAnimOver();

    int _shootState = 0;
    float preY = 0;
    engine::Ref<E1AnimMgr> animMgr;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
};
