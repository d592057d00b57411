#pragma once
#include <memory>
#include <string>

#include "game/battle/units/soldiers/BaseSoldier.h"

class E3AnimMgr;

// The mortar soldier: stops, loads ("Fillin") and lobs a high-arc missile at the animation's fire
// frame, then holds the pose until it loads again.
class E3 : public BaseSoldier {
    SK_COMPONENT(E3, BaseSoldier)
    SKIRMISH_PATCHABLE_CLASS(E3);

public:
    static inline const std::string UNIT_CODE = "E3";
    static constexpr float LaunchAngle = 60;

    void Init(int level, int direction, const std::string& initTag) override;
    void ResetDirection(int dir) override;
    void ForceStop(bool _stop) override;
    void StartWalk() override;
    void StopWalk(float stopTime) override;

    void FillIn();
    bool IsTargetValid();
    void SwitchToAnim(const std::string& animName);
    void Fire();
    void OnFireFrameEvent();
    // Stands (when force-stopped too) and ends walking.
    void StopWalk();
    void DoStandAnim() override;
    void IdleAnimOver();

    // The missile template, loaded on the first launch of any E3.
    static inline engine::PerWorld<std::shared_ptr<const engine::Template>> missleObj;
    engine::Vector3 tarPosWhenFillIn;
    engine::Ref<E3AnimMgr> animMgr;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void PlayRun() override;
};
