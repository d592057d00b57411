/*
 * Gives Lua scripts a window onto the training battle. Queries look up the live objects on each
 * call and build a new result from them, so nothing is cached here. With no training controller
 * the state says only that it is not present, and with no units manager the enemy list is empty.
 * Of the functions registered, only the step jump acts on the training.
 */
#include "game/battle/hud/training/TrainingScript.h"

#include <string>

#include "engine/base/Json.h"
#include "engine/gui/UIEvents.h"
#include "engine/render/Camera.h"
#include "engine/resources/EnumNames.h"
#include "engine/scene/SceneObject.h"
#include "engine/script/LuaHost.h"
#include "engine/time/Time.h"
#include "game/battle/hud/camera/TouchScript.h"
#include "game/battle/hud/training/TrainBehaviourCtrl.h"
#include "game/battle/hud/training/TrainSolider.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/data/records/LevelRecords.h"

namespace {
// Gives an empty string for a value missing from the name table; the state reports the number
// beside it, so such a step can still be told apart.
std::string StepName(Hud::TrainTourial step) {
    for (const auto& [value, name] : engine::EnumNames<Hud::TrainTourial>::values)
        if (value == step) return name;
    return {};
}
}  // namespace

// The lambdas capture nothing, so registration does not need a running battle and stays valid when
// one ends.
void TrainingScript::Register(engine::LuaHost& host) {
    host.RegisterFunction("training.State", [] {
        const Hud::TrainBehaviourCtrl* ctrl = Hud::TrainBehaviourCtrl::Inst();
        if (!ctrl) return Json{{"present", false}};
        int soldiers = 0;
        // Handles of soldiers who are gone test false, so this counts those left and not the
        // list's length.
        for (const auto& s : ctrl->soldierList)
            if (s) ++soldiers;
        // Uses find because the lookup must not add an entry. A missing, gone or disabled mask is
        // reported as not masked.
        auto pause = ctrl->_boxMaskDic.find("Pause");
        const Hud::TouchScript* camera = Hud::TouchScript::Instance();
        return Json{
            {"present", true},
            {"step", StepName(ctrl->_trainStep)},
            {"stepIndex", static_cast<int>(ctrl->_trainStep)},
            {"isCanSlideScene", ctrl->isCanSlideScene},
            {"isPlayerSlideScene", ctrl->isPlayerSlideScene},
            {"isCanFirMissle_06", ctrl->isCanFirMissle_06},
            {"isDragM1", ctrl->isDragM1},
            {"enemies", ctrl->_enemyList},
            {"MakeCount", ctrl->MakeCount},
            {"hitCount", ctrl->hitCount},
            {"soldiers", soldiers},
            {"pauseMasked", pause != ctrl->_boxMaskDic.end() && pause->second && pause->second->enabled()},
            {"cameraX", ctrl->cameraParent ? ctrl->cameraParent->position().x : 0.0f},
            {"cameraBlocked", camera && camera->blockTap()}};
    });
    // The run's real clock in seconds, which the training's steps keep (windowed frames vary).
    host.RegisterFunction("training.Time",
                          [] { return static_cast<double>(engine::Time::realtimeSinceStartup()); });
    // Whether the training's tutorial stage ("st_0") is among the completed ones.
    host.RegisterFunction("training.StageRecorded",
                          [] { return TSRecordMgr::inst().IsCompleteToturial(ToturialStage::TS_InGame_00); });
    // Jumps ahead to a later step by number (pictures of one step without playing the ones before).
    host.RegisterFunction("training.EnterNextStep", [](int step) {
        // Takes the same numbering that the state returns as stepIndex.
        Hud::TrainBehaviourCtrl::EnterNextStep(static_cast<Hud::TrainTourial>(step));
    });
    host.RegisterFunction("training.Enemies", [] {
        // Made an array from the start, so an empty result is still a list.
        Json out = Json::array();
        if (!BattlefieldUnitsMgr::Exist()) return out;
        const engine::Camera* camera = engine::Camera::main();
        for (const BaseBody* unit : BattlefieldUnitsMgr::inst()->GetAliveUnits(false)) {
            const engine::Vector3 at = unit->transform()->position();
            // Without a main camera x and y are the plain world position.
            const engine::Vector3 screen = camera ? camera->WorldToScreenPoint(at) : at;
            out.push_back({{"code", unit->UnitCode()},
                           {"health", unit->health_},
                           {"worldX", at.x},
                           {"x", screen.x},
                           {"y", screen.y}});
        }
        return out;
    });
}
