/*
 * Gives test scripts three read-only queries: the state of the settings, whether a pop page is
 * active, and where an object lies on screen. Each call reads the live managers and keeps nothing
 * between calls.
 */
#include "game/frontend/settings/SettingsScript.h"

#include <stdexcept>
#include <string>

#include "engine/gui/UIRoot.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/script/LuaHost.h"
#include "game/core/base/Json.h"
#include "game/data/local/LocalSettingManager.h"
#include "game/data/records/UserProfile.h"
#include "game/data/texts/LanguageManager.h"
#include "game/ui/pages/BasePage.h"
#include "game/ui/pages/PageController.h"

void SettingsScript::Register(engine::LuaHost& host) {
    host.RegisterFunction("settings.State", [] {
        Json pages = Json::array();
        // Without a page controller "pages" stays an empty array, so the key is present either
        // way.
        if (Pages::PageController::Exist())
            for (const auto& page : Pages::PageController::inst()->currentPages)
                if (page) pages.push_back(page->pageName);
        Json state{{"pages", pages},
                   {"alias", UserProfile::inst().UserAlias()},
                   {"aliasChangeable", UserAliasRecordMgr::inst().CanUserAliasChange()}};
        // Exist() is asked before inst(), and a missing manager leaves its keys out; a script
        // should expect "language", "music" and "sound" to be absent early on.
        if (LanguageManager::Exist()) state["language"] = ToString(LanguageManager::inst()->Language());
        if (LocalSettingManager::Exist()) {
            state["music"] = LocalSettingManager::inst()->MusicOn();
            state["sound"] = LocalSettingManager::inst()->SoundOn();
        }
        return state;
    });
    // Without a controller the answer is false, not an error.
    host.RegisterFunction("settings.Shown", [](const std::string& name) {
        return Pages::PageController::Exist() && Pages::PageController::inst()->IsPopPageActive(name);
    });
    host.RegisterFunction("settings.ScreenPoint", [](const std::string& path) {
        engine::SceneObject* object = engine::World::Current().Find(path);
        // Throws instead of returning a default point, so a script can't go on to tap a wrong
        // place.
        if (!object) throw std::runtime_error("no active object " + path);
        const engine::Vector2 screen = engine::UICamera::ScreenPointOf(object->transform()->position());
        return Json{{"x", screen.x}, {"y", screen.y}};
    });
}
