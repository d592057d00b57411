/*
 * Gives test scripts the menu.* calls: a snapshot of what is on screen, the scene changes, the
 * language, a simulated tap and the opening of a pop page. Register only hands the functions to
 * the host; each looks up the live objects when it is called, so it works across scene changes.
 * menu.Tap goes through the input queue like a real finger, while menu.EnterBattle and
 * menu.ShowPopPage call the game directly and so bypass the buttons.
 */
#include "game/frontend/menu/MenuScript.h"

#include "engine/audio/AudioSource.h"
#include "engine/gui/UIRoot.h"
#include "engine/input/Input.h"
#include "engine/resources/Resource.h"
#include "engine/scene/World.h"
#include "engine/script/LuaHost.h"
#include "engine/time/Time.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/core/base/Json.h"
#include "game/core/sound/BGMController.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/texts/LanguageManager.h"
#include "game/data/texts/SupportedLanguage.h"
#include "game/frontend/loader/LoadingModel.h"
#include "game/frontend/loaderscene/Level3.h"
#include "game/frontend/menu/MainPage.h"
#include "game/frontend/startup/SceneChain.h"
#include "game/ui/pages/PageController.h"

void MenuScript::Register(engine::LuaHost& host) {
    host.RegisterFunction("menu.State", [] {
        engine::World& world = engine::World::Current();
        // These three keys are present in every answer. The ones below are added only when their
        // source exists, so a script has to allow for a missing key.
        Json state{{"scene", world.activeScene()},
                   {"nextLevel", KV::SceneSwitch::NextLevel()},
                   {"downForce", BaseBody::DOWN_FORCE()}};
        if (const auto& level = LevelManager::currentLevel()) state["level"] = *level;
        if (Pages::PageController::Exist()) {
            Pages::PageController* pages = Pages::PageController::inst();
            state["basePage"] = pages->CurrentBasePage;
            state["mainPageActive"] = pages->IsMainPageActive();
        }
        // Found only while a main page exists, though the player's values come from the shared
        // model. Name and level are the texts on display; gold is a number.
        if (MainPage* page = world.FindObjectOfType<MainPage>()) {
            const PlayerInfo& p = PlayerInfo::Instance();
            state["player"] =
                Json{{"name", p.playernameText()}, {"level", p.playerlevelText()}, {"gold", p.Gold()}};
            state["dailyBonus"] = page->dailyRewardVisible();
            Json packs = Json::array();
            for (int i = 0; i < page->FixedPacks().Count(); ++i)
                packs.push_back(page->FixedPacks().GetItem(i)->productId());
            state["packs"] = packs;
        }
        if (Level3* loader = world.FindObjectOfType<Level3>())
            state["loader"] = Json{{"alpha", loader->loadingModel().BgAlpha()},
                                   {"text", loader->loadingModel().LoadingText()},
                                   {"logo", loader->loadingModel().LogoName()}};
        // Three outcomes: no "music" key without a controller or an audio source, an empty string
        // for a source without a clip, otherwise the clip's path.
        if (BGMController::Exist())
            if (engine::AudioSource* s = BGMController::inst()->audioSource())
                state["music"] = s->clip() ? s->clip()->path() : std::string();
        return state;
    });
    // The level detail page's way into a normal battle.
    host.RegisterFunction("menu.EnterBattle", [](const std::string& levelId) {
        // The mode and level are recorded before the load starts, the same order as in
        // OnlineRowItemModel::OnTapChallenge.
        LocalUserProfile::inst()->ChooseGame(GameMode::Normal, levelId);
        KV::SceneSwitch::LoadBattleScene();
    });
    host.RegisterFunction("menu.LoadLevel2", [] { KV::SceneSwitch::LoadLevel2(); });
    // The display language from now on (its name), for pictures of the pages in each language.
    host.RegisterFunction("menu.ChangeLanguage", [](const std::string& name) {
        // A name that doesn't parse leaves the language as it is and returns false.
        const std::optional<SupportedLanguage> language = ParseSupportedLanguage(name);
        if (language) LanguageManager::inst()->ChangeLanguage(*language);
        return language.has_value();
    });
    // A finger's tap on a widget's centre: down in the next frame, up in the one after. The path may
    // leave out the UI root and its camera. False when no such object is active.
    host.RegisterFunction("menu.Tap", [](const std::string& path) {
        engine::World& world = engine::World::Current();
        engine::SceneObject* o = world.Find(path);
        // The path is tried as given first, then below the root: "A/B" becomes "UI
        // Root/Camera/A/B".
        if (!o) o = world.Find("UI Root/Camera/" + path);
        engine::UICamera* camera = engine::UICamera::First();
        if (!o || !camera) return false;
        // The point is taken once, now, and both events use it, so a widget that moves before the
        // events arrive is still tapped at its old place. Called in frame 100, the press lands in
        // 101 and the release in 102; a script must let those frames pass before it checks the
        // result.
        const engine::Vector2 at = camera->UIToScreen(o->transform()->position());
        const int64_t next = engine::Time::frameCount() + 1;
        engine::Input::Queue(next, engine::InputEvent::Pointer(engine::InputEventType::PointerDown, 0, at));
        engine::Input::Queue(next + 1, engine::InputEvent::Pointer(engine::InputEventType::PointerUp, 0, at));
        return true;
    });
    // Opens a pop page by name, as its button would.
    host.RegisterFunction("menu.ShowPopPage",
                          [](const std::string& name) { Pages::PageController::inst()->ShowPopPage(name); });
}
