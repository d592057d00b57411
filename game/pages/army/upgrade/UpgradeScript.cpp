/*
 * Registers host functions with which a script drives the upgrade tab and reads back its state as
 * JSON. The handlers keep nothing between calls: each asks for the current page instance again, so
 * the tab may come and go. A state query gives null until a page exists, so the opening call
 * normally goes first. The local helpers turn scene paths into transforms and the page's item
 * lists into JSON rows.
 */
#include "game/pages/army/upgrade/UpgradeScript.h"

#include "engine/gui/UILabel.h"
#include "engine/gui/UIRoot.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/script/LuaHost.h"
#include "game/core/base/Json.h"
#include "game/data/records/UnitRecords.h"
#include "game/data/records/UserProfile.h"
#include "game/data/texts/LanguageManager.h"
#include "game/pages/army/unitview/ScreenPoint.h"
#include "game/pages/army/upgrade/UpgradePage.h"
#include "game/ui/pages/AlertPages.h"
#include "game/ui/pages/PageController.h"

namespace {

// A null root gives null, so callers can pass a page object without checking it first.
engine::Transform* Find(engine::SceneObject* root, const char* path) {
    engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
    return t;
}

// Pairs list items with the grid's children by index, so it relies on both having the same order.
// A row gets "at" only if its child exists: with 5 items and 3 children, rows 0 to 2 have it and
// rows 3 and 4 lack the key. A missing grid still yields all the rows. An empty list gives an
// empty array.
Json Items(engine::SceneObject* root, const char* grid, Weft::Collection<UpgradeUnitModel>& list) {
    Json items = Json::array();
    engine::Transform* g = Find(root, grid);
    for (int i = 0; i < list.Count(); ++i) {
        const UpgradeUnitModel* item = list.GetItem(i);
        Json row{{"code", item->selfUnitCode},
                 {"locked", item->lockVisible()},
                 {"level", item->armylvText()},
                 {"canUpgrade", item->CanUpgrade()}};
        if (g && i < g->childCount()) row["at"] = ScreenPoint(g->GetChild(i));
        items.push_back(std::move(row));
    }
    return items;
}

}  // namespace

void UpgradeScript::Register(engine::LuaHost& host) {
    host.RegisterFunction("army.OpenUpgrade", [] {
        // An open tab counts as success, so repeated calls don't instantiate a second one.
        if (UpgradePage::Instance()) return true;
        auto t = engine::Resources::Load<engine::Template>(std::string("UIs/") + UpgradePage::Name);
        engine::UICamera* cam = engine::UICamera::First();
        // Tested before the main page is hidden, so a failed call leaves the screen as it was.
        if (!t || !cam) return false;
        Pages::PageController::inst()->HidePage("MainPage");
        engine::Instantiate(*t, cam->transform());
        return true;
    });
    // Pictures of the army pages in another language: the display language (its name), as
    // menu.ChangeLanguage sets it, with an open upgrade tab's own texts refilled. False when there is
    // no such language.
    host.RegisterFunction("army.Language", [](const std::string& name) {
        const auto language = ParseSupportedLanguage(name);
        if (!language) return false;
        LanguageManager::inst()->ChangeLanguage(*language);
        // The language has to change before this refill, or the texts would be built in the old
        // one. Passing back the page's own unit code keeps the same unit shown. Without an open
        // tab the call still succeeds.
        if (UpgradePage* page = UpgradePage::Instance()) {
            page->RefreshList();
            page->RefreshUnitInfo(page->Unitcode());
        }
        return true;
    });
    host.RegisterFunction("army.Upgrade", [] {
        UpgradePage* page = UpgradePage::Instance();
        if (!page) return Json(nullptr);
        engine::SceneObject* root = page->gameObject();
        // "upgrade" and "unlock" are null while their button is not visible, so a script can test
        // them before tapping.
        Json state{
            {"gold", UserProfile::inst().Gold()},
            {"playerLevel", UserProfile::inst().Level()},
            {"selected", page->Unitcode()},
            {"level", page->levelText()},
            {"hint", page->btnhintText()},
            {"price", page->upgradecostValue()},
            {"army", Items(root, "Lists/ArmyGrid", page->armytotalList())},
            {"weapons", Items(root, "Lists/WeaponGrid", page->weapontotalList())},
            {"upgrade", page->btn1Visible() ? ScreenPoint(Find(root, "Detail/BtnUpgrade")) : Json(nullptr)},
            {"unlock", page->btn2Visible() ? ScreenPoint(Find(root, "Detail/BtnUnlock")) : Json(nullptr)}};
        // Starts as an object so that a player without unit levels gets an empty object.
        Json levels = Json::object();
        for (const auto& [code, level] : UnitRecordMgr::inst().UnitsLevelDic()) levels[code] = level;
        state["unitLevels"] = levels;
        // The "alert" key is left out altogether unless the dialog is active and its instance
        // exists; "prompt" below is present in each snapshot as a plain flag.
        if (Pages::PageController::inst()->IsPopPageActive("AlertDlg_Page") && AlertDialogPage::Instance) {
            AlertDialogPage* alert = AlertDialogPage::Instance;
            state["alert"] =
                Json{{"title", alert->titleText()},
                     {"content", alert->contentText()},
                     {"button1", ScreenPoint(alert->transBtn1 ? alert->transBtn1->transform() : nullptr)},
                     {"button2", ScreenPoint(alert->transBtn2 ? alert->transBtn2->transform() : nullptr)},
                     {"iconButton",
                      ScreenPoint(alert->transIconBtn ? alert->transIconBtn->transform() : nullptr)}};
        }
        state["prompt"] = Pages::PageController::inst()->IsPopPageActive("PromptMsgPage");
        return state;
    });
}
