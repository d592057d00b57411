/*
 * Gives test scripts the Lua functions battle.EnemySupport and battle.SetEnemyEnergy, which read
 * and write the live BasicAIWaveCtrl, looked up afresh on each call.
 */
#include "game/battle/ai/AIScript.h"

#include <stdexcept>

#include "engine/scene/SceneObject.h"
#include "engine/script/LuaHost.h"
#include "game/battle/ai/BasicAIWaveCtrl.h"
#include "game/battle/field/teams/Teams.h"
#include "game/core/base/Json.h"

namespace {

// Throws when there is no enemy team or its object carries no wave controller, so callers need no
// null check.
BasicAIWaveCtrl& Controller() {
    TeamB* team = TeamB::Inst();
    BasicAIWaveCtrl* ctrl = team ? team->gameObject()->GetComponent<BasicAIWaveCtrl>() : nullptr;
    if (!ctrl) throw std::runtime_error("no enemy wave controller in the battle");
    return *ctrl;
}

}  // namespace

void AIScript::Register(engine::LuaHost& host) {
    host.RegisterFunction("battle.EnemySupport", [] {
        BasicAIWaveCtrl* ctrl = &Controller();
        return Json{{"energy", ctrl->curEnergy},
                    {"chance", ctrl->curSupportCreateProb},
                    {"strikes", ctrl->supportStrikes},
                    {"drops", ctrl->airborneDrops},
                    {"retaliations", ctrl->retaliationShots}};
    });
    // Test runs only: the enemy's energy, for a battle that must see what a full purse buys.
    host.RegisterFunction("battle.SetEnemyEnergy", [](double energy) {
        // Written as a negated >= so that NaN is refused along with negative values; 0 itself
        // passes.
        if (!(energy >= 0)) throw std::runtime_error("the enemy's energy is 0 or more");
        Controller().curEnergy = static_cast<float>(energy);
    });
}
