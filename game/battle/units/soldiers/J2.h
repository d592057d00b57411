#pragma once
#include <string>

#include "game/battle/units/soldiers/BaseSoldier.h"

class J2AnimMgr;

// The rocket soldier: one missile per attack at targets strictly in front, splash damage where it explodes.
class J2 : public BaseSoldier {
    SK_COMPONENT(J2, BaseSoldier)
    SKIRMISH_PATCHABLE_CLASS(J2);

public:
    static inline const std::string UNIT_CODE = "J2";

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
    // The missile template, loaded on the first launch of any J2.
    static inline engine::PerWorld<std::shared_ptr<const engine::Template>> missleObj;
    engine::Ref<J2AnimMgr> animMgr;

protected:
    void Awake() override;
    void Update() override;
};
