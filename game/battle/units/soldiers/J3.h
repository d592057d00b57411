#pragma once
#include <string>

#include "engine/base/Vector3.h"
#include "engine/scene/Ref.h"
#include "game/battle/units/anim/SoldierAnimMgr.h"
#include "game/battle/units/soldiers/BaseSoldier.h"

namespace engine {
class Collider2D;
}

class J3AnimMgr : public SoldierAnimMgr {
    SK_COMPONENT(J3AnimMgr, SoldierAnimMgr)
    SKIRMISH_PATCHABLE_CLASS(J3AnimMgr);

public:
    void Init();
};

// The bomb soldier: walks on without searching or firing until an enemy enters its bomb trigger,
// then blows up, hurting the enemies around it, and dies. Shot dead it bursts the same, harmlessly.
class J3 : public BaseSoldier {
    SK_COMPONENT(J3, BaseSoldier)
    SKIRMISH_PATCHABLE_CLASS(J3);

public:
    static inline const std::string UNIT_CODE = "J3";
    // The blast looks at no more colliders than this.
    static constexpr int BlastBuffer = 10;

    void Init(int level, int direction, const std::string& initTag) override;
    void ResetDirection(int dir) override;
    void MakeDieEffect() override;
    void ForceStop(bool _stop) override;
    void StartWalk() override;

    void DoStandAnim() override;
    // From the bomb trigger child: an enemy unit's collider came in.
    void OnBombUnitTrigger(engine::Collider2D* other);

    int _detectLayer = 0;
    engine::Vector3 lastPosition;
    engine::Ref<J3AnimMgr> animMgr;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
};
