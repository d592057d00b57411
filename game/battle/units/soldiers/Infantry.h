#pragma once
// The family of the foot soldiers that aim and fire (E1, E2, J1, J2): a kind is its profile and its
// aim table; the family gives it the patchable operations, each under the kind's own name.
#include <memory>
#include <string>
#include <type_traits>

#include "engine/scene/PerWorld.h"
#include "engine/scene/Ref.h"
#include "game/battle/units/common/UnitFamily.h"
#include "game/battle/units/soldiers/BaseSoldier.h"
#include "game/battle/units/soldiers/SoldierAnimMgrs.h"

// What sets one kind apart; the family reads it as Kind::Profile.
template <class AnimMgr>
struct InfantryProfile {
    // The aim table's standing aim.
    void (AnimMgr::*standAim)(float aimAngleAbs, bool faceUp);
    // The missile template the kind launches; none: a rifle.
    const char* missle = nullptr;
    // The template's art faces left, so facing right is the flipped scale.
    bool artFacesLeft = false;
    // A rifle's fire sound plays off screen too.
    bool fireSoundAlways = false;
    // The checks before a shot test the layer before the side; both drop the same targets.
    bool layerCheckFirst = true;
    // The walking step pushes down to keep to the slope.
    bool walkDownForce = false;
    // A target behind counts as none held.
    bool onlyAhead = false;
};

template <class Kind, class AnimMgr>
class Infantry : public BaseSoldier {
    SK_UNIT_FAMILY(Infantry, Kind);
    // The infantry's animators pass "IdleAnimOver" up and set up their tables on Start.
    static constexpr bool HearsIdleAnim = std::is_base_of_v<InfantryAnimMgr, AnimMgr>;

public:
    void Init(int level, int direction, const std::string& initTag) override {
        SKIRMISH_PATCHABLE(Kind, Init, level, direction, initTag);
        InitCommon(Kind::UNIT_CODE, level, direction, initTag);
    }

    void ResetDirection(int dir) override {
        SKIRMISH_PATCHABLE(Kind, ResetDirection, dir);
        direction_ = dir;
        transform()->localScale((dir == 1) != Kind::Profile.artFacesLeft ? ScaleRight : ScaleLeft);
        isAimOK = false;
        attackTarget_(nullptr);
    }

    void ForceStop(bool _stop) override {
        SKIRMISH_PATCHABLE(Kind, ForceStop, _stop);
        ApplyForceStop(_stop, true, false);
    }

    void StartWalk() override {
        SKIRMISH_PATCHABLE(Kind, StartWalk);
        isAimOK = false;
        StartRun();
    }

    void DoStandAnim() override {
        SKIRMISH_PATCHABLE(Kind, DoStandAnim);
        BaseSoldier::DoStandAnim();
    }

    void IdleAnimOver() requires HearsIdleAnim {
        SKIRMISH_PATCHABLE(Kind, IdleAnimOver);
        if (!attackTarget_()) DoStandAnim();
    }

    void AimOK() {
        SKIRMISH_PATCHABLE(Kind, AimOK);
        if (attackTarget_()) isAimOK = true;
    }

    void PlayShootAnim() {
        SKIRMISH_PATCHABLE(Kind, PlayShootAnim);
        ChooseAimPosture(_shootState, [this](float a, bool up) {
            if (AnimMgr* m = animMgr.get()) (m->*Kind::Profile.standAim)(a, up);
        });
    }

    void Shoot() override {
        SKIRMISH_PATCHABLE(Kind, Shoot);
        if (!KeepTargetForShot(Kind::Profile.layerCheckFirst)) return;
        const LineOfFire line = TestLineOfFire();
        if (line == LineOfFire::Blocked) return;
        if (line == LineOfFire::Retested) PlayShootAnim();
        auto again = [this] { PlayShootAnim(); };
        if (const char* missle = Kind::Profile.missle)
            FireMissle(missleObj, missle, again, Kind::UNIT_CODE + "_Fire");
        else
            FireRifle(again, Kind::UNIT_CODE + "_Fire", Kind::Profile.fireSoundAlways);
    }

    // The messages of the kind's SK_REGISTER.
    static void DescribeMessages(engine::TypeBuilder<Kind>& t) {
        t.Message("AimOK", &Infantry::AimOK);
        if constexpr (HearsIdleAnim) t.Message("IdleAnimOver", &Infantry::IdleAnimOver);
    }

    int _shootState = 0;
    float preY = 0;
    // A missile kind's template, loaded on the first launch of any soldier of the kind.
    static inline engine::PerWorld<std::shared_ptr<const engine::Template>> missleObj;
    engine::Ref<AnimMgr> animMgr;

protected:
    Infantry() = default;

    void Awake() override {
        BaseSoldier::Awake();
        animMgr = GetComponentInChildren<AnimMgr>(true);
        baseAnimMgr = animMgr.get();
    }

    void Start() override {
        if constexpr (HearsIdleAnim)
            if (AnimMgr* m = animMgr.get()) m->Init();
    }

    void Update() override { AimingSoldierStep(preY, Kind::Profile.walkDownForce, Kind::Profile.onlyAhead); }
};
