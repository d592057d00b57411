#pragma once
#include <string>

#include "engine/script/Patch.h"
#include "engine/time/Task.h"
#include "game/battle/units/common/BaseBody.h"

// The root of the ground vehicles: the set-up with its deploy wait, the target search, the die
// effect and the self-destruction. Vehicles are not pooled: death destroys the object.
class BaseVehicle : public BaseBody {
    SK_COMPONENT(BaseVehicle, BaseBody)
    SKIRMISH_PATCHABLE_CLASS(BaseVehicle);

public:
    static constexpr float StandBeforeEnable = 0.5f;

    void HelpTeammate() override;
    void MakeDieEffect() override;
    void Hide(bool isHide) override;
    void SelfDestroy() override;
    // The families find their parts here and face their direction.
    virtual void BuildBody();

    // The first step of every vehicle family's Init: attributes, side, tag and layer, the family's
    // parts, then the deploy task.
    void InitCommon(const std::string& unitCode, int level, int direction, const std::string& initTag);
    void FindTarget();

protected:
    BaseVehicle() = default;
    // The drop, 0.5 s of standing, the side's mask and map, the born sound for the player's side,
    // then the deploy time; a vehicle that comes after the battle's end is stopped instead.
    engine::Task OnInitEnd(int direction);

private:
    // Died once (a late hit or the field edge may ask again before the object is gone).
    bool dead = false;
};
