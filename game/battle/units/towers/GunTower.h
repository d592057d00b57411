#pragma once
// The gun turret of the towers and forts: engage, return to rest, idle sway. BaseGunTower holds the
// fields and the bodies; the kinds' patchable steps (Aim, RecoverGun, ...) run them. GunTower<Kind>
// is the family of the towers that fire bullet bursts (C1, C4): a kind is its profile.
#include <functional>
#include <string>

#include "engine/base/Vector3.h"
#include "engine/scene/Ref.h"
#include "game/battle/units/common/UnitFamily.h"
#include "game/battle/units/towers/BaseFort.h"
#include "game/battle/units/towers/FortField.h"

// Where an idle sway turns the gun: `up` degrees in `upPercent` of the sways, else `down`.
struct SwayLook {
    int upPercent = 30;
    float up = 15, down = -15;
};
// What sets one tower's burst apart.
struct BurstLook {
    const char* fireSound;
    // The shells leave this far behind the muzzle and this far above it, along the gun.
    float shellBack = 50, shellUp = 20;
    // The sound plays as a looped clip (else once).
    bool loopSound = true;
    // A target beyond 1.2 times the range is dropped instead of fired at.
    bool keepsRange = true;
};

class BaseGunTower : public BaseFort {
public:
    engine::Ref<engine::Transform> gunTrans;
    engine::Ref<engine::Transform> firePos;
    bool isFiring = false;
    float nextDoIdleTime = 0;

    // The steps the cycle runs; each kind's own are patchable. A fort without a firing cycle keeps
    // these.
    virtual void BuildBody() {}
    virtual void Aim() {}
    virtual void Fire() {}
    virtual void RecoverGun() {}
    virtual void OnRecoverGunComplete() {}
    virtual void DoGunIdleAnim() {}

protected:
    BaseGunTower() = default;

    // The per-frame cycle after the tower's own early exits; inRange() is asked only when a target is
    // held and the attack interval has passed.
    void Cycle(const std::function<bool()>& inRange);
    // The cycle of the forts that keep a target up to 1.2 times their range.
    void RangeCycle();
    // Clears the target when terrain hides it; the line test runs only once it moved more than 1 in x.
    bool KeepLineOfSight(engine::Vector3 from, engine::Vector3 target);
    // The target an aim may turn to: seen past the terrain from the gun, on the other layer, ahead of
    // the gun, within 1.2 times the range and active. Any other is dropped; null then.
    engine::Transform* AimableTarget();
    // CalAng in the plane from the gun (the tower without one) to `to`.
    float GunAngleTo(engine::Vector3 to) const;
    // Turns the gun to `angle` (world z) and fires: a tween of |shortest turn| / aimSpd seconds on
    // screen when the turn is 5 degrees or more, else at once.
    void TurnAndFire(float angle);
    // The same turn, `seconds` long, when `seenAt` is on screen. A gun that cannot turn (aimSpd 0 or
    // less) is set at once: a turn of infinite length would never fire.
    void TurnAndFire(float angle, engine::Vector3 seenAt, float seconds);
    // Back to rest: after 0.5 s a 1 s turn on screen, else at once; no sway until it is done.
    void ReturnGun();
    // The next idle sway 3 to 5 s away.
    void PlanIdleSway();
    // An idle sway while the tower is on screen: 0.5 s out, a hold of 5 to 10 s, 0.5 s back. Off
    // screen it is tried again next frame.
    void SwayGun(SwayLook look = {});
    // Facing for the side, the building grid cells for it, and the first idle sway 5 to 10 s away.
    void FaceOnGrid(int dir);
    // The gun "gun" and its muzzle "gun/firePos".
    void FindGun();

    // The bullet towers' steps.
    void InitBulletTower(const std::string& code, int level, int direction, const std::string& initTag,
                         const std::string& bornSound);
    // Facing, the side's layer and mask (a side other than 1 or -1 keeps them), a fresh firing state
    // and the first idle sway 5 to 10 s away.
    void FaceSide(int dir);
    // Engages at |dx| up to the range itself.
    void BulletTowerStep();
    void AimBurst();
    // A burst of attackCnt bullets (at least one). Lines, flash and shells only when the muzzle or
    // the target is on screen; the damage lands when the bullets would, either way.
    void FireBurst(const BurstLook& look);
};

// What sets one bullet tower apart; the family reads it as Kind::Profile.
struct TowerProfile {
    const char* bornSound;
    const char* fireSound;
    // Facing a side also marks the tower's cells on the building grid.
    bool onBuildingGrid = false;
};

template <class Kind>
class GunTower : public BaseGunTower {
    SK_UNIT_FAMILY(GunTower, Kind);

public:
    void Init(int level, int direction, const std::string& initTag) override {
        SKIRMISH_PATCHABLE(Kind, Init, level, direction, initTag);
        InitBulletTower(Kind::UNIT_CODE, level, direction, initTag, Kind::Profile.bornSound);
    }

    // Layer, enemy mask, facing and firing state; gun, health and target stay.
    void ResetDirection(int dir) override {
        SKIRMISH_PATCHABLE(Kind, ResetDirection, dir);
        FaceSide(dir);
        if constexpr (Kind::Profile.onBuildingGrid) fort_field::AddToBuildingGrid(gameObject(), direction_);
    }

    void BuildBody() override {
        SKIRMISH_PATCHABLE(Kind, BuildBody);
        FindGun();
    }

    void Aim() override {
        SKIRMISH_PATCHABLE(Kind, Aim);
        AimBurst();
    }

    void Fire() override {
        SKIRMISH_PATCHABLE(Kind, Fire);
        FireBurst({.fireSound = Kind::Profile.fireSound});
    }

    void RecoverGun() override {
        SKIRMISH_PATCHABLE(Kind, RecoverGun);
        ReturnGun();
    }

    void OnRecoverGunComplete() override {
        SKIRMISH_PATCHABLE(Kind, OnRecoverGunComplete);
        PlanIdleSway();
    }

    void DoGunIdleAnim() override {
        SKIRMISH_PATCHABLE(Kind, DoGunIdleAnim);
        SwayGun();
    }

protected:
    GunTower() = default;

    void Update() override {
        SKIRMISH_PATCHABLE(Kind, Update);
        BulletTowerStep();
    }
};
