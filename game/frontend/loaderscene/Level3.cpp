/*
 * Carries out one scene switch behind a loading screen. Awake creates the model and binds it to
 * the view, Start fills in its texts, and two tasks then run side by side: the uncovering fade and
 * the load. The load is kept from activating until it is prepared, the minimum time is over and
 * the screen is covered again. Only then do the completion events fire and the new scene come in.
 */
#include "game/frontend/loaderscene/Level3.h"

#include "engine/base/Log.h"
#include "engine/resources/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/core/base/MyDebug.h"
#include "game/core/sound/BGMController.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/data/texts/LanguageManager.h"
#include "game/frontend/loader/LoadingModel.h"
#include "game/frontend/startup/SceneChain.h"
#include "game/ui/binding/DataContext.h"

SK_REGISTER(Level3) {
    t.Field("View", &Level3::View).Field("LEAST_LOADING_TIME", &Level3::LEAST_LOADING_TIME);
}

Level3::Level3() = default;
Level3::~Level3() = default;

void Level3::Awake() {
    LevelManager::SetCurrentLevel(KV::SceneSwitch::Level3);
    // A fade left running works on the model it was started on, so tasks are stopped before that
    // model is replaced.
    StopAllTasks();
    loadingModel_ = std::make_shared<LoadingModel>();
    // The view receives a plain pointer; loadingModel_ is what keeps the model alive.
    if (Weft::WidgetRootContext* view = View.get()) view->SetContext(loadingModel_.get());
    BGMController::inst()->FadeOut();
}

void Level3::Start() {
    loadingModel_->SetLoading(GameConfigManager::Config().get(), LanguageManager::Text("TIP_LOADING"));
    LoadNexts();
}

void Level3::LoadNexts() {
    // FadeBgAlpha sets its start value only after a frame. Without this line the screen would show
    // uncovered for that frame and then jump to covered.
    loadingModel_->BgAlpha(1);
    StartTask(loadingModel_->FadeBgAlpha(true, FadeTime), "FadeIn");
    LoadGame();
}

void Level3::LoadGame() {
    StartTask(LoadLevel(), "LoadLevel");
}

engine::Task Level3::WaitAndCover(const engine::SceneLoad* l, double start, float least) {
    // Activation is still held back during this wait, so it does not depend on isDone alone: a
    // progress of 0.9 counts as prepared.
    engine::WaitUntil prepared([l] { return l->isDone || l->progress >= 0.9f; });
    co_await prepared;
    const double need = engine::DecimalSeconds(least);
    // The minimum counts from `start`, so loading time uses it up: with a least of 4, a 3 second
    // load waits 1 more and a 5 second load none. The covering fade comes on top.
    engine::WaitUntil longEnough(
        [start, need] { return engine::Time::realtimeAsDouble() - start + engine::kTimeEpsilon >= need; });
    co_await longEnough;
    co_await loadingModel_->FadeBgAlpha(false, FadeTime);
}

engine::Task Level3::LoadLevel() {
    const std::string scene = KV::SceneSwitch::NextLevel();
    MyDebug::Debug::Log("Loading Scene " + scene);
    engine::World& world = engine::World::Current();
    if (scene == KV::SceneSwitch::Level2) {
        const double start = engine::Time::realtimeAsDouble();
        std::shared_ptr<engine::SceneLoad> load = world.LoadSceneAsync(scene);
        // Held until the cover is up, or the new scene could appear in the middle of the loading
        // screen.
        load->allowSceneActivation = false;
        co_await WaitAndCover(load.get(), start, LEAST_LOADING_TIME);
        OnLoadComplete();
        load->allowSceneActivation = true;
        BGMController::inst()->PlayMainMenuMusic();
    } else {
        std::shared_ptr<engine::SceneLoad> load = world.LoadSceneAsync(scene);
        load->allowSceneActivation = false;
        // Taken after the load call, so time spent inside that call does not count towards the
        // minimum here, unlike in the branch above.
        const double start = engine::Time::realtimeAsDouble();
        co_await WaitAndCover(load.get(), start, BattleLeastTime);
        // Set before activation, so the battle scene comes in with this value already in place.
        BaseBody::DOWN_FORCE() = BaseBody::DOWN_FORCE_BACK;
        OnLoadComplete();
        load->allowSceneActivation = true;
        BGMController::inst()->PlayInGameMusic();
    }
    // Unused resources go with the scene switch: the template cache keeps only what files name.
    engine::World::Destroy(gameObject());
}

// Handlers run with the screen covered and the next scene not yet allowed in, loadComplete before
// FadeOn.
void Level3::OnLoadComplete() {
    MyDebug::Debug::Log("Loading complete ");
    loadComplete.Invoke();
    FadeOn.Invoke();
}
