#pragma once
#include <string>

#include "game/battle/units/soldiers/BaseSoldier.h"

class E2AnimMgr;

// The infantry rocket soldier: one arcing missile per attack, splash damage where it explodes.
class E2 : public BaseSoldier {
    SK_COMPONENT(E2, BaseSoldier)
    SKIRMISH_PATCHABLE_CLASS(E2);

public:
    static inline const std::string UNIT_CODE = "E2";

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
    // The missile template, loaded on the first launch of any E2.
    static inline engine::PerWorld<std::shared_ptr<const engine::Template>> missleObj;
    engine::Ref<E2AnimMgr> animMgr;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
};
