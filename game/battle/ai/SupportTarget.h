#pragma once
#include <vector>

#include "engine/base/Vector3.h"
#include "engine/scene/Ref.h"

class BaseBody;

// One player unit a super weapon may be aimed at, with what it is worth.
struct SupportTargetWrapper {
    engine::Ref<BaseBody> body;
    engine::Vector3 position;
    int trainCost = 0;
    float hp = 0;  // at level 1; 0 when the code has no attributes
};

// The densest window of player units by count alone (the controller weighs them instead).
class SupportUtil {
public:
    // The player's alive, attackable units searched with GetAiSupportTarPos; the list comes back
    // trimmed to the window.
    static std::vector<SupportTargetWrapper> GetSuperWeaponTarPosInTeamA(float _width, int& coverCntRef,
                                                                         engine::Vector3& targetPos);
    // A later window with as many units replaces the kept one; the aim is the mean of every unit
    // whose x lies within the window's ends.
    static void GetAiSupportTarPos(std::vector<SupportTargetWrapper>& posList, float _width, int& coverCntRef,
                                   engine::Vector3& targetPos);
};
