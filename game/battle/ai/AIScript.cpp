#include "game/battle/ai/AIScript.h"

#include <stdexcept>

#include "engine/scene/SceneObject.h"
#include "engine/script/LuaHost.h"
#include "game/battle/ai/BasicAIWaveCtrl.h"
#include "game/battle/field/teams/Teams.h"
#include "game/core/base/Json.h"

void AIScript::Register(engine::LuaHost& host) {
    host.RegisterFunction("battle.EnemySupport", [] {
        TeamB* team = TeamB::Inst();
        BasicAIWaveCtrl* ctrl = team ? team->gameObject()->GetComponent<BasicAIWaveCtrl>() : nullptr;
        if (!ctrl) throw std::runtime_error("no enemy wave controller in the battle");
        return Json{{"energy", ctrl->curEnergy},
                    {"chance", ctrl->curSupportCreateProb},
                    {"strikes", ctrl->supportStrikes},
                    {"drops", ctrl->airborneDrops},
                    {"retaliations", ctrl->retaliationShots}};
    });
}
