#pragma once
// The tanks: a hull that drives forward and a turret ("gun", its muzzle "gun/firePos") that turns
// towards the target, smoothly on screen and at once off screen, and fires once per attack
// interval. BaseTank holds the parts and the bodies; Tank<Kind> is the family that gives each kind
// (BaseT1, BaseT2, BaseT3) its patchable operations under its own name. A kind is its profile.
#include <memory>
#include <string>

#include "engine/base/Vector3.h"
#include "engine/resources/Template.h"
#include "engine/scene/Ref.h"
#include "game/battle/units/common/UnitFamily.h"
#include "game/battle/units/vehicles/BaseVehicle.h"

// What sets one tank kind apart; the family reads it as Kind::Profile.
struct TankProfile {
    // The turret's elevation limit in degrees; 0: none.
    float maxAngle = 0;
    // Aim re-tests the line of fire against the terrain.
    bool lineOfFire = true;
    // BuildBody looks the parts up even when the template set them.
    bool lookUpAlways = true;
    // The return to rest kills a running aim swing first.
    bool recoverKillsTweens = true;
    // A gun: the flash state, and how far behind the muzzle the casings fall.
    const char* flash = "Explosion";
    float casingsBehind = 10;
    // The fire sound plays when both ends of the shot are off screen too.
    bool soundOffScreen = true;
    // A missile launcher instead: its template; the gun recoils on every shot.
    const char* missle = nullptr;
};

class BaseTank : public BaseVehicle {
public:
    static constexpr float RecoverDelay = 0.5f;
    static constexpr float RecoverTime = 1;
    static constexpr float RecoilDistance = 10;
    static constexpr float RecoilReturnTime = 1;

    engine::Ref<engine::Transform> gunTrans;
    engine::Ref<engine::Transform> firePos;
    // The turret's rest place in its parent, recorded when the tank found the gun itself.
    engine::Vector3 gunInitLocalPos;
    // The missile template of a launcher, loaded at its first missile shot.
    std::shared_ptr<const engine::Template> missleObj;

    // The steps the frame runs; each kind's own are patchable.
    virtual void Aim() = 0;
    virtual void Fire() = 0;
    virtual void RecoverGun() = 0;
    using BaseBody::StopWalk;
    virtual void StopWalk() = 0;

    // Degrees about z from cur towards tar for a gun facing dir: 0 for a target behind, up to
    // maxAngle (0: up to 90) above or below.
    static float GunAngle(engine::Vector3 curPos, engine::Vector3 tarPos, int dir, float maxAngle);

protected:
    BaseTank() = default;

    // The parts: looked up always, or only the ones the template left unset (then the rest place of
    // a gun found here is recorded).
    void FindParts(bool always);
    // Facing for the side (the art faces left), the gun still and at rest, no target.
    void Face(int dir, bool resetGunPlace);
    // Hold still while a target is held and aim once per interval; else search, return the gun
    // and drive along the hull, pressed to the ground.
    void Step();
    void Halt();
    // The checks before an aim; false when the target was dropped.
    bool KeepTargetForAim(bool lineOfFire);
    // Turns the gun to the world angle and fires: a linear swing of |angle| / aimSpd seconds when
    // the gun is on screen and 5 degrees or more away, else at once. A turret speed of 0 or less
    // aims at once too (a swing without end would never fire).
    void TurnAndFire(float angle);
    void ReturnGun(bool killRunning);
    // Shells of attackCnt parts; the tracer burst, flash and casings only where they can be seen.
    void FireShells(const TankProfile& p, const std::string& fireSound);
    // Recoil, then a missile from the muzzle, or the splash at once when both ends are off screen.
    void FireMissle(const std::string& path, const std::string& fireSound);

private:
    bool missleMissing = false;
};

template <class Kind>
class Tank : public BaseTank {
    SK_UNIT_FAMILY(Tank, Kind);

public:
    void Init(int level, int direction, const std::string& initTag) override {
        SKIRMISH_PATCHABLE(Kind, Init, level, direction, initTag);
        InitCommon(Kind::UNIT_CODE, level, direction, initTag);
    }

    void ResetDirection(int dir) override {
        SKIRMISH_PATCHABLE(Kind, ResetDirection, dir);
        Face(dir, Kind::Profile.missle != nullptr);
    }

    void StartWalk() override {
        SKIRMISH_PATCHABLE(Kind, StartWalk);
        ifWalking_ = true;
    }

    using BaseTank::StopWalk;
    void StopWalk() override {
        SKIRMISH_PATCHABLE(Kind, StopWalk);
        Halt();
    }

    void BuildBody() override {
        SKIRMISH_PATCHABLE(Kind, BuildBody);
        FindParts(Kind::Profile.lookUpAlways);
        ResetDirection(direction_);
    }

    void Aim() override {
        SKIRMISH_PATCHABLE(Kind, Aim);
        if (!KeepTargetForAim(Kind::Profile.lineOfFire)) return;
        const engine::Transform* gun = gunTrans.get();
        const engine::Vector3 g = gun ? gun->position() : transform()->position();
        const engine::Vector3 t = attackTarget_()->position();
        TurnAndFire(Kind::CalAng({g.x, g.y, 0}, {t.x, t.y, 0}, direction_));
    }

    void Fire() override {
        SKIRMISH_PATCHABLE(Kind, Fire);
        if constexpr (Kind::Profile.missle != nullptr)
            FireMissle(Kind::Profile.missle, Kind::UNIT_CODE + "_Fire");
        else
            FireShells(Kind::Profile, Kind::UNIT_CODE + "_Fire");
    }

    void RecoverGun() override {
        SKIRMISH_PATCHABLE(Kind, RecoverGun);
        ReturnGun(Kind::Profile.recoverKillsTweens);
    }

    static float CalAng(engine::Vector3 curPos, engine::Vector3 tarPos, int dir) {
        SKIRMISH_PATCHABLE_STATIC_R(Kind, CalAng, float, curPos, tarPos, dir);
        return GunAngle(curPos, tarPos, dir, Kind::Profile.maxAngle);
    }

protected:
    Tank() = default;

    void Update() override { Step(); }
};
