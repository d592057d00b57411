#pragma once
#include <string>

#include "engine/base/Vector3.h"
#include "engine/script/Patch.h"
#include "engine/time/Task.h"
#include "game/battle/units/common/BaseBody.h"

// The root of the units that shoot but never move (towers and forts): the set-up with its deploy
// wait, the target search, the delayed return of the gun to rest, the gun angle, the die effect
// and the self-destruction.
class BaseFort : public BaseBody {
    SK_COMPONENT(BaseFort, BaseBody)
    SKIRMISH_PATCHABLE_CLASS(BaseFort);

public:
    bool waitingRecoverGun = false;
    float nextRecoverGunTime = 0;

    void MakeDieEffect() override;
    void StartWalk() override;
    void StopWalk(float stopTime) override;
    void StopWalk();
    void SelfDestroy() override;

    // The first step of every fort's Init: attributes, the ground tag and the deploy task.
    void InitCommon(const std::string& unitCode, int level, int direction, const std::string& initTag);
    // Gun elevation in degrees about z towards the target; 0 for a target behind, +-90 straight
    // above or below.
    static float CalAng(engine::Vector3 curPos, engine::Vector3 tarPos, int dir);
    void FindTarget();
    // Drops the target; the gun goes back to rest 1.2 attack intervals after the last aim.
    void RecoverGunDelay();

protected:
    BaseFort() = default;
    // The side's layer and enemy mask, the side's position table, and the born sound for the
    // player's side once the battle's first second is over.
    void JoinSide(int layer, int enemyMask, const std::string& bornSound);
    // Caches the own node; a fort stays enabled (its update waits for the deploy time).
    void Awake() override;
    // The deploy task: the deploy bar for a fort the player placed, then the deploy time; a fort
    // whose deploy time ends after the battle stays deploying.
    engine::Task OnInitEnd(int direction);
};
