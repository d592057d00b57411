#include "game/frontend/tutorial/TutorialScript.h"

#include "engine/gui/UIEvents.h"
#include "engine/gui/UIRoot.h"
#include "engine/script/LuaHost.h"
#include "game/core/base/Json.h"
#include "game/data/records/LevelRecords.h"
#include "game/frontend/tutorial/ClickableLayer.h"
#include "game/frontend/tutorial/ToturialUIBehaviourCtrl.h"
#include "game/frontend/tutorial/TutorialMgr.h"
#include "game/ui/pages/PageController.h"

namespace {

Json ScreenOf(engine::Vector3 world) {
    const engine::Vector2 s = engine::UICamera::ScreenPointOf(world);
    return Json{{"x", s.x}, {"y", s.y}};
}

}  // namespace

void TutorialScript::Register(engine::LuaHost& host) {
    // The stage last begun, whether one runs, the catcher, the enabled areas by layer, the hint (a
    // drag's ends as screen points), and the stages recorded so far ("st_" + number, in the order
    // they were recorded).
    host.RegisterFunction("tutorial.State", [] {
        const ToturialStage stage = ToturialUIBehaviourCtrl::curStage();
        Json state{{"stage", static_cast<int>(stage)},
                   {"working", TutorialMgr::Inst().IsWork()},
                   {"layers", ClickableLayer::IsInited()}};
        Json enabled = Json::array();
        for (const auto& [layer, l] : ClickableLayer::allLayer())
            for (const auto& [name, area] : l.clickAreaDic)
                if (area.IsClick()) enabled.push_back(layer + "/" + name);
        state["enabled"] = enabled;
        Json recorded = Json::array();
        for (const std::string& s : TSRecordMgr::inst().ToturialStageData()) recorded.push_back(s);
        state["recorded"] = recorded;
        bool catching = false, present = false;
        std::string hint;
        if (ToturialUIBehaviourCtrl::Exist()) {
            ToturialUIBehaviourCtrl* c = ToturialUIBehaviourCtrl::inst();
            present = true;
            catching = c->boxc2d && c->boxc2d->enabled();
            hint = c->hintAction();
            if (hint == "drag") {
                state["hintFrom"] = ScreenOf(c->hintBegin());
                state["hintTo"] = ScreenOf(c->hintEnd());
            }
        }
        state["present"] = present;
        state["catching"] = catching;
        state["hint"] = hint;
        state["helperPageShown"] =
            Pages::PageController::Exist() &&
            Pages::PageController::inst()->IsPopPageActive(ToturialUIBehaviourCtrl::HelperPageName);
        return state;
    });
    // An area's screen rectangle and centre (pixels from the lower left); found false when the
    // table has no such area.
    host.RegisterFunction("tutorial.Area", [](const std::string& layer, const std::string& name) {
        const ClickArea* area = ClickableLayer::Find(layer, name);
        if (!area) return Json{{"found", false}};
        const Json lo = ScreenOf(area->p1), hi = ScreenOf(area->p2), c = ScreenOf(area->GetCenterPos());
        return Json{{"found", true}, {"enabled", area->IsClick()},
                    {"x", c["x"]},   {"y", c["y"]},
                    {"x1", lo["x"]}, {"y1", lo["y"]},
                    {"x2", hi["x"]}, {"y2", hi["y"]}};
    });
}
