#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/PerWorld.h"
#include "engine/scene/Ref.h"
#include "engine/time/Task.h"
#include "game/battle/units/common/BaseBody.h"

class BaseMissle;
class SoldierAnimMgr;
namespace engine {
class Template;
}

// What every foot soldier shares: the set-up, the deploy timeline, the aim posture, the movement
// states and death into the pool. The kinds add their per-frame step and their weapon.
class BaseSoldier : public BaseBody {
    SK_COMPONENT(BaseSoldier, BaseBody)
    SKIRMISH_PATCHABLE_CLASS(BaseSoldier);

public:
    static constexpr float AimDelay = 0.1f;
    static constexpr float StandBeforeEnable = 0.5f;

    void HelpTeammate() override;
    void MakeDieEffect() override;
    void Hide(bool isHide) override;
    void SelfDestroy() override;

    void InitCommon(const std::string& _unitCode, int level, int direction, const std::string& initTag);
    void PlayStandAnim();
    void PlayRunAnimIfNeed();
    // One attack step of the kinds that aim and fire.
    virtual void Shoot() {}

    bool isAimOK = false;
    float aimAngle = 0;
    engine::Ref<SoldierAnimMgr> baseAnimMgr;

protected:
    BaseSoldier() = default;
    engine::Task OnInitEnd(int direction);

    // Shared bodies of the kinds' own operations.
    // Aim angle, face and the posture: level aims keep the posture drawn once (30 % seated).
    void ChooseAimPosture(int& shootState, const std::function<void(float, bool)>& standAim);
    // The checks that drop the target before a shot; false when it was dropped (and walking began).
    bool KeepTargetForShot(bool orderLayerFirst);
    // The line of fire, re-tested only after either side moved more than 1 unit in x: Blocked drops
    // the target and walks on.
    enum class LineOfFire { Blocked, Kept, Retested };
    LineOfFire TestLineOfFire();
    // The rest of a rifle shot: aim first, then the tracer, flash and shells where they can be seen,
    // and the damage after the bullet's flight either way. The sound plays always or only when seen.
    void FireRifle(const std::function<void()>& playShootAnim, const std::string& fireSound,
                   bool soundAlways);
    // The walking step along the own (rotated) frame; preY makes downhill steps use the descent factor.
    void WalkStep(float& preY, bool addDownForce);
    // The per-frame step shared by the aiming soldiers; onlyAhead: a target behind counts as none held.
    void AimingSoldierStep(float& preY, bool addDownForce, bool onlyAhead);
    // Stand or run after a ForceStop change, leaving walking as it is.
    void ApplyForceStop(bool _stop, bool clearAim, bool stopMomentum);
    // Stand when force-stopped, else run; walking either way.
    void StartRun();
    // The rest of a missile shot: off screen on the same side as the target, the splash lands at
    // once with no missile or sound; otherwise aim first, then launch from the muzzle.
    void FireMissle(engine::PerWorld<std::shared_ptr<const engine::Template>>& missleObj,
                    const std::string& path, const std::function<void()>& playShootAnim,
                    const std::string& fireSound);
    // A pooled instance of the missile template (loaded on first use) at pos; null without one.
    static BaseMissle* TakeMissle(engine::PerWorld<std::shared_ptr<const engine::Template>>& missleObj,
                                  const std::string& path, engine::Vector3 pos, engine::Quaternion rot);
    virtual void DoStandAnim();
    virtual void PlayRun();

private:
    // Died in this life (set up again by InitCommon).
    bool dead = false;
};
