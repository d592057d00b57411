#include "game/frontend/menu/MenuScript.h"

#include "engine/audio/AudioSource.h"
#include "engine/resources/Resource.h"
#include "engine/scene/World.h"
#include "engine/script/LuaHost.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/core/base/Json.h"
#include "game/core/sound/BGMController.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/frontend/loader/LoadingModel.h"
#include "game/frontend/loaderscene/Level3.h"
#include "game/frontend/menu/MainPage.h"
#include "game/frontend/startup/SceneChain.h"
#include "game/ui/pages/PageController.h"

void MenuScript::Register(engine::LuaHost& host) {
    host.RegisterFunction("menu.State", [] {
        engine::World& world = engine::World::Current();
        Json state{{"scene", world.activeScene()},
                   {"nextLevel", KV::SceneSwitch::NextLevel()},
                   {"downForce", BaseBody::DOWN_FORCE()}};
        if (const auto& level = LevelManager::currentLevel()) state["level"] = *level;
        if (Pages::PageController::Exist()) {
            Pages::PageController* pages = Pages::PageController::inst();
            state["basePage"] = pages->CurrentBasePage;
            state["mainPageActive"] = pages->IsMainPageActive();
        }
        if (world.FindObjectOfType<MainPage>()) {
            const PlayerInfo& p = PlayerInfo::Instance();
            state["player"] =
                Json{{"name", p.playernameText()}, {"level", p.playerlevelText()}, {"gold", p.Gold()}};
        }
        if (Level3* loader = world.FindObjectOfType<Level3>())
            state["loader"] = Json{{"alpha", loader->loadingModel().BgAlpha()},
                                   {"text", loader->loadingModel().LoadingText()},
                                   {"logo", loader->loadingModel().LogoName()}};
        if (BGMController::Exist())
            if (engine::AudioSource* s = BGMController::inst()->audioSource())
                state["music"] = s->clip() ? s->clip()->path() : std::string();
        return state;
    });
    // The level detail page's way into a normal battle.
    host.RegisterFunction("menu.EnterBattle", [](const std::string& levelId) {
        LocalUserProfile::inst()->ChooseGame(GameMode::Normal, levelId);
        KV::SceneSwitch::LoadBattleScene();
    });
    host.RegisterFunction("menu.LoadLevel2", [] { KV::SceneSwitch::LoadLevel2(); });
}
