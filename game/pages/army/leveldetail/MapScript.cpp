/*
 * Gives test scripts two read-only queries: one turns an object path into a screen point, the
 * other returns a JSON snapshot of records, pages and camera. Both look at live objects when
 * called and keep nothing between calls. Keys that depend on the page controller, the camera, the
 * detail page or the props page are left out while that object is absent, so a script has to test
 * for them.
 */
#include "game/pages/army/leveldetail/MapScript.h"

#include "engine/gui/UIRoot.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/script/LuaHost.h"
#include "game/core/base/Json.h"
#include "game/data/records/LevelRecords.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/UnitRecords.h"
#include "game/data/records/UserProfile.h"
#include "game/pages/army/leveldetail/LevelInfoPage.h"
#include "game/pages/army/levelmap/LevelItem.h"
#include "game/pages/army/props/PropPage.h"
#include "game/ui/pages/PageController.h"

void MapScript::Register(engine::LuaHost& host) {
    host.RegisterFunction("map.Screen", [](const std::string& path) {
        // The first name is an active object; what follows may be switched off.
        engine::World* w = engine::World::TryCurrent();
        // "LevelMap_Page/Grid/Item_3" cuts at 13: the world is searched for "LevelMap_Page", then
        // its transform for "Grid/Item_3". Without a slash the whole path is the first name.
        const size_t cut = path.find('/');
        engine::SceneObject* o = w ? w->Find(path.substr(0, cut)) : nullptr;
        if (o && cut != std::string::npos) {
            engine::Transform* t = o->transform()->Find(path.substr(cut + 1));
            o = t ? t->gameObject() : nullptr;
        }
        // A missing UI camera also reports not found, since there is nothing to project the
        // position with.
        if (!o || !engine::UICamera::First()) return Json{{"found", false}};
        const engine::Vector2 p = engine::UICamera::ScreenPointOf(o->transform()->position());
        return Json{{"found", true}, {"shown", o->activeInHierarchy()}, {"x", p.x}, {"y", p.y}};
    });
    host.RegisterFunction("map.State", [] {
        Json state{{"gold", UserProfile::inst().Gold()},
                   {"intel", UserProfile::inst().Intel()},
                   {"selected", LevelItem::Selected().SelectedLevID},
                   {"props", PropRecordMgr::inst().PurchasedProps()},
                   {"propQueue", LocalUserProfile::inst()->ConfPropList()}};
        // The won campaign levels with their stars (the sub-tasks passed), as the map's nodes show them.
        Json won = Json::object();
        LevelRecordMgr& levels = LevelRecordMgr::inst();
        // Covers levels 1 to 20. A level not yet won has no key at all, which differs from a won
        // level whose count is 0.
        for (int lv = 1; lv <= 20; ++lv) {
            const std::string id = std::to_string(lv);
            if (levels.IsNormalLevelPassed(id)) won[id] = levels.GetNormalLevelPassedSubtaskCnt(id);
        }
        state["won"] = won;
        if (Pages::PageController::Exist()) {
            Pages::PageController* pc = Pages::PageController::inst();
            state["mapShown"] = pc->IsPopPageActive("LevelMap_Page");
            state["detailShown"] = pc->IsPopPageActive(LevelInfoPage::Name);
            state["alertShown"] = pc->IsPopPageActive("AlertDlg_Page");
        }
        if (MapCameraController* cam = MapCameraController::Instance()) {
            const engine::Vector3 at = cam->transform()->localPosition();
            // The size reads 0 when the controller has no camera assigned.
            state["camera"] = Json{
                {"x", at.x}, {"y", at.y}, {"size", cam->mapCamera ? cam->mapCamera->orthographicSize : 0.0f}};
        }
        if (LevelInfoPage* page = LevelInfoPage::Instance()) state["detailTitle"] = page->titleText();
        if (PropPage* props = PropPage::Instance()) {
            // An empty text stands for no selected prop.
            state["propSelected"] = PropPage::curSelProp().value_or("");
            state["propCost"] = props->buycostText();
        }
        return state;
    });
}
