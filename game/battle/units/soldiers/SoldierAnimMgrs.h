#pragma once
#include <functional>

#include "game/battle/units/anim/SoldierAnimMgr.h"

// The aim tables of the soldier kinds. J1 keeps the base table.
class J1AnimMgr : public SoldierAnimMgr {
    SK_COMPONENT(J1AnimMgr, SoldierAnimMgr)
    SKIRMISH_PATCHABLE_CLASS(J1AnimMgr);

public:
    void Init();
    void PlayStandAim(float aimAngleAbs, bool faceUp);
};

// The infantry's managers sit on the animator's node, which hears the animation events: the
// soldier's "IdleAnimOver" is passed up to the soldier.
class InfantryAnimMgr : public SoldierAnimMgr {
    SK_COMPONENT(InfantryAnimMgr, SoldierAnimMgr)
public:
    void IdleAnimOver();

protected:
    InfantryAnimMgr() = default;
};

// Up: above 30 -> 6, above 15 -> 5, above 5 -> 4, else 3. Down: above 15 -> 1, above 10 -> 2, else 3.
class E1AnimMgr : public InfantryAnimMgr {
    SK_COMPONENT(E1AnimMgr, InfantryAnimMgr)
    SKIRMISH_PATCHABLE_CLASS(E1AnimMgr);

public:
    int AimAngleToAimAnimSubIdx(float aimAngleAbs, bool faceUp) override;
    void Init();
    void PlayAnimStandAim(float aimAngleAbs, bool faceUp);
};

// Up: above 20 -> 6, above 10 -> 5, above 5 -> 4, else 3. Down: above 15 -> 2, else 3.
class E2AnimMgr : public InfantryAnimMgr {
    SK_COMPONENT(E2AnimMgr, InfantryAnimMgr)
    SKIRMISH_PATCHABLE_CLASS(E2AnimMgr);

public:
    int AimAngleToAimAnimSubIdx(float aimAngleAbs, bool faceUp) override;
    void Init();
    void PlayAnimStandAim(float aimAngleAbs, bool faceUp);
};

// The E2 table.
class J2AnimMgr : public SoldierAnimMgr {
    SK_COMPONENT(J2AnimMgr, SoldierAnimMgr)
    SKIRMISH_PATCHABLE_CLASS(J2AnimMgr);

public:
    int AimAngleToAimAnimSubIdx(float aimAngleAbs, bool faceUp) override;
    void Init();
    void PlayStandAim(float aimAngleAbs, bool faceUp);
};

// The loading soldier's manager: every state plays at full speed until the fire frame holds it.
class E3AnimMgr : public InfantryAnimMgr {
    SK_COMPONENT(E3AnimMgr, InfantryAnimMgr)
    SKIRMISH_PATCHABLE_CLASS(E3AnimMgr);

public:
    void PlayAnim(const std::string& animName) override;
    void Init(std::function<void()> callback);
    void SetPlaySpeed(float speed);
    // The fire frame of "Fillin".
    void FireFrameEvent();

    std::function<void()> onFireFrameEvent;
};
