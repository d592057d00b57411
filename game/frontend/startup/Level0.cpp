/*
 * Runs the first scene: Awake prepares settings, model and version check, and StartSequence then
 * moves the loading bar, tests the network and runs the expansion-file step before opening Level1.
 * Awake must come first, because it creates the loading model that StartSequence uses by
 * reference. Without a network the sequence ends in a blocking dialog whose button runs it again
 * from the top.
 */
#include "game/frontend/startup/Level0.h"

#include "engine/platform/Platform.h"
#include "engine/resources/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/time/Time.h"
#include "game/core/blackboard/SGData.h"
#include "game/core/pools/ObbManager.h"
#include "game/data/local/Identifys.h"
#include "game/data/seams/PageController.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/data/store/AssetBundleUtils.h"
#include "game/data/texts/LanguageManager.h"
#include "game/frontend/loader/LoadingModel.h"
#include "game/frontend/startup/SceneChain.h"
#include "game/ui/binding/DataContext.h"

SK_REGISTER(Level0) {
    t.Field("View", &Level0::View)
        .Field("isDebug", &Level0::isDebug)
        .Field("gameMode", &Level0::gameMode)
        .Field("levID", &Level0::levID)
        .Field("normalUnits", &Level0::normalUnits)
        .Field("supperUnits", &Level0::supperUnits);
}

Level0::Level0() = default;
Level0::~Level0() = default;

void Level0::Awake() {
    // Full screen off, 30 frames a second, the loader's priority and the screen's sleep are what
    // the app's drivers already do on the desktop: a window, paced to 30, one loader, no wake lock.
    InitDebug();
    LevelManager::SetCurrentLevel(KV::SceneSwitch::Level0);
    loadingModel_ = std::make_shared<LoadingModel>();
    if (Weft::WidgetRootContext* view = View.get()) view->SetContext(loadingModel_.get());
    DetectVersion();
    Identifys::UnSetId();
}

// Copies the scene's fields into the per-world debug settings, where Level1::ChooseNextScene can
// still read them after this scene is gone.
void Level0::InitDebug() {
    IsDebug(isDebug);
    LevID(levID);
    GameMode(gameMode);
    NormalUnits(normalUnits);
    SupperUnits(supperUnits);
}

void Level0::DetectVersion() {
    auto config = GameConfigManager::Config();
    const std::string version = config ? config->CurrentConfig().version : std::string();
    // HasKey keeps a first launch apart from a stored empty version: without the key the clearing
    // below runs even when there is no config and the version is empty.
    if (engine::Prefs::HasKey(VersionKey) && engine::Prefs::GetString(VersionKey) == version) return;
    AssetBundleUtils::Clear();
    if (engine::Prefs::HasKey(UpdateListKey)) engine::Prefs::DeleteKey(UpdateListKey);
    engine::Prefs::SetString(VersionKey, version);
    // Without a usable user folder there is nothing to save into (said once at start).
    if (engine::Prefs::IsOpen()) engine::Prefs::Save();
}

void Level0::Start() {
    StartTask(StartSequence(), "Level0.StartSequence");
}

void Level0::onRequestPermissionsResult() {
    StartTask(StartSequence(), "Level0.StartSequence");
}

engine::Task Level0::StartSequence() {
    LoadingModel& model = *loadingModel_;
    model.SetBgAlpha(0);
    model.SetLoading(GameConfigManager::Config().get(), LanguageManager::Text("TIP_LOADING"));
    co_await LoadingModel::LoadingProgressEffect(&model, 0.25f, 0.3f);
    if (!engine::Platform::IsNetworkReachable()) {
        // The dialog's callback holds a Ref, so a tap that comes after this scene is gone finds
        // null and does nothing.
        engine::Ref<Level0> self(this);
        DialogFront::Show(
            "Error", "NotReachable", "Ok",
            [self] {
                if (Level0* l = self.get()) l->StartTask(l->StartSequence(), "Level0.StartSequence");
            },
            Json{{"block", true}});
        co_return;
    }
    const double noted = engine::Time::timeAsDouble();
    co_await ObbManager::DownloadOBB();
    // The bar's second step plays only when DownloadOBB took under a second: 0.3 from the first
    // step plus 0.082 gives HandOver, 0.382. A longer download goes on without it.
    if (engine::Time::timeAsDouble() - noted + engine::kTimeEpsilon < 1)
        co_await LoadingModel::LoadingProgressEffect(&model, 0.068f, 0.082f);
    // Both values must be stored before the scene changes, as Level1::StartSequence takes them up
    // to continue the same bar.
    SGData::Put(ProgressKey, Json(model.LoadingProgress()), SGData::DataScope::Game);
    SGData::Put(TipKey, Json(model.LoadingTip()), SGData::DataScope::Game);
    engine::World::Current().LoadScene(KV::SceneSwitch::Level1);
}
