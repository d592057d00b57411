/*
 * Registers a script function that reads the level-up page's state straight from its properties
 * and reward grid. The page is looked up anew on each call, so no pointer to it outlives a call,
 * and a page that isn't up gives a null result.
 */
#include "game/pages/army/levelup/LevelUpScript.h"

#include "engine/gui/UIGrid.h"
#include "engine/gui/UILabel.h"
#include "engine/scene/SceneObject.h"
#include "engine/script/LuaHost.h"
#include "game/core/base/Json.h"
#include "game/pages/army/levelup/UpgradeEffectPage.h"
#include "game/pages/army/unitview/ScreenPoint.h"
#include "game/ui/pages/PageController.h"

void LevelUpScript::Register(engine::LuaHost& host) {
    host.RegisterFunction("army.LevelUp", [] {
        Pages::PageController* pages = Pages::PageController::inst();
        engine::SceneObject* o = pages->IsPopPageActive(UpgradeEffectPage::Name)
                                     ? pages->GetActivePage(UpgradeEffectPage::Name)
                                     : nullptr;
        UpgradeEffectPage* page = o ? o->GetComponent<UpgradeEffectPage>() : nullptr;
        // Also reached when the active object has no UpgradeEffectPage component.
        if (!page) return Json(nullptr);
        Json rows = Json::array();
        if (page->rewardGrid)
            for (engine::Transform* row : page->rewardGrid->transform()->children()) {
                engine::Transform* val = row->Find("Label_Val");
                // The page keeps spare reward rows inactive for reuse; their old texts must not be
                // reported.
                if (row->gameObject()->activeSelf() && val)
                    rows.push_back(val->gameObject()->GetComponent<engine::UILabel>()->text());
            }
        return Json{
            {"level", page->levelText()},     {"gold", page->goldText()},
            {"addlife", page->addlifeText()}, {"rows", rows},
            {"canClose", page->IsCanClick()}, {"close", ScreenPoint(o->transform()->Find("BtnClose"))}};
    });
}
