#pragma once
#include <cmath>
#include <string>

#include "engine/base/Vector3.h"
#include "engine/script/Patch.h"
#include "engine/time/Task.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/core/util/Util.h"

// The root of every unit that flies: the air tag, the side's layer and the deploy wait; the target
// search; death with the aircraft burst, its explosion sound and the destruction of the object.
// Aircraft are never pressed onto the ground.
class BaseAircraft : public BaseBody {
    SK_COMPONENT(BaseAircraft, BaseBody)
    SKIRMISH_PATCHABLE_CLASS(BaseAircraft);

public:
    void HelpTeammate() override;
    void MakeDieEffect() override;
    void Hide(bool isHide) override;
    void AddDownForce() override;
    void SelfDestroy() override;
    // The kind's own set-up of its parts and facing.
    virtual void BuildBody();

    // The first step of every aircraft's Init.
    void InitCommon(const std::string& _unitCode, const std::string& unitTag, int level, int direction);
    void FindTarget();

    // Seconds the aircraft waits before it joins the field.
    static constexpr float JoinDelay = 0.5f;

    // Elevation in degrees about z towards the target, at most maxAngle: 0 for a target behind (or
    // on the point itself); for direction 1 positive upwards, for -1 positive downwards.
    static float AimAngle(engine::Vector3 curPos, engine::Vector3 tarPos, int dir, float maxAngle);

protected:
    BaseAircraft() = default;
    // Joins the side after JoinDelay, then waits the deploy time; a battle over by either stops it.
    engine::Task OnInitEnd(int direction);

    // The per-frame step the fighters share: hover and attack while a target is held, else search
    // and fly on. onLost runs when a hovering aircraft finds nothing.
    template <class Attack, class Lost>
    void FlightStep(Attack&& attack, Lost&& onLost) {
        FlightStep(attack, onLost, [] {});
    }
    // The same with afterVerify run once the held target was re-checked.
    template <class Attack, class Lost, class Verified>
    void FlightStep(Attack&& attack, Lost&& onLost, Verified&& afterVerify);
    // The aim of the aircraft that turn a gun: the shot checks from the gun, then the gun turned to
    // Kind::CalAng's angle (smoothly while on screen, at once off screen or without a turn speed)
    // and kind->Fire() once it points there.
    template <class Kind>
    void AimGunAndFire(Kind* kind, engine::Transform* gun);
    // The gun back to its flight angle: after 0.5 s over 0.5 s on screen, at once off screen or
    // when it is within 5 degrees of 0.
    void ReturnGun(engine::Transform* gun, engine::Vector3 flightEuler);
    // The checks before a shot from `from` (range measured from rangeFrom); false when the target
    // was dropped. The line of fire is cast again only after either side moved more than 1 in x.
    bool KeepTargetForShot(engine::Vector3 from, engine::Vector3 rangeFrom);
    // Fixed flight height: y = height plus a whole number in [-10, 9].
    void LiftTo(float height);
    void StopFlying() { ifWalking_ = false; }
};

template <class Attack, class Lost, class Verified>
void BaseAircraft::FlightStep(Attack&& attack, Lost&& onLost, Verified&& afterVerify) {
    if (isDeploying_) return;
    TryVarifyTarget();
    afterVerify();
    if (attackTarget_()) {
        StopFlying();
        if (engine::Time::time() - lastAttackTime_ > attackInterval_) attack();
        return;
    }
    if (!ifWalking_) {
        FindTarget();
        if (attackTarget_()) return;
        onLost();
        StartWalk();
        return;
    }
    if (CanSearchTargetThisFrame()) FindTarget();
    if (ifWalking_ && !isForceStop)
        transform()->Translate(
            {static_cast<float>(direction_) * moveSpeed * engine::Time::deltaTime(), 0, 0});
}

template <class Kind>
void BaseAircraft::AimGunAndFire(Kind* kind, engine::Transform* gun) {
    const engine::Vector3 gunPos = gun ? gun->position() : transform_->position();
    if (!KeepTargetForShot(gunPos, transform_->position())) return;
    engine::Transform* target = attackTarget_();
    lastAttackTime_ = engine::Time::time();
    const engine::Vector3 tarPos = target->position();
    const float angle = Kind::CalAng({gunPos.x, gunPos.y, 0}, {tarPos.x, tarPos.y, 0}, direction_);
    targetBeforeFire = target;
    if (!gun) {
        kind->Fire();
        return;
    }
    // A turn speed of 0 or less would make the turn last for ever: the gun turns at once.
    if (aimSpd > 0 && Util::IsVisiableInMainCamera(gun->position()) &&
        Util::IsNeedToRotateSmooth(gun->eulerAngles().z, angle)) {
        engine::Tweens::Kill(gun);
        engine::Ref<Kind> self(kind);
        engine::Tweens::Rotate(gun, {0, 0, angle}, std::fabs(angle) / aimSpd)
            .SetEase(engine::Ease::Linear)
            .OnComplete([self] {
                if (Kind* u = self.get()) u->Fire();
            });
        return;
    }
    gun->eulerAngles({0, 0, angle});
    kind->Fire();
}
