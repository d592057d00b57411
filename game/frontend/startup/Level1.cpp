/*
 * Takes the player from sign-in to the next scene in a chain of callbacks and tasks. StartSequence
 * waits for the SDK and calls Login, whose success leads to Connect and the profile request; the
 * UserProfileUpdate message then starts DelayLoad, which loads the chosen scene. The loading model
 * is shared along the way: Update moves the bar during sign-in, and DelayLoad takes it over
 * afterwards. Awake has to create the model and add the listener before any of this starts.
 */
#include "game/frontend/startup/Level1.h"

#include <cfenv>
#include <cmath>
#include <ctime>

#include "engine/resources/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/core/base/Callback.h"
#include "game/core/blackboard/SGData.h"
#include "game/core/events/Messenger.h"
#include "game/core/sound/BGMController.h"
#include "game/data/filters/WordFilterManagers.h"
#include "game/data/local/Identifys.h"
#include "game/data/records/LevelRecords.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/ProfileEvents.h"
#include "game/data/records/UnitRecords.h"
#include "game/data/records/UserProfile.h"
#include "game/data/seams/PageController.h"
#include "game/data/seams/RequestFront.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/data/texts/LanguageManager.h"
#include "game/frontend/loader/LoadingModel.h"
#include "game/frontend/startup/Level0.h"
#include "game/frontend/startup/SceneChain.h"
#include "game/online/accounts/SDKInit.h"
#include "game/online/accounts/SocialManager.h"
#include "game/online/queue/Server.h"
#include "game/ui/binding/DataContext.h"

SK_REGISTER(Level1) {
    t.Field("View", &Level1::View).Field("isLoadingScene", &Level1::isLoadingScene);
}

Level1::Level1() = default;
Level1::~Level1() = default;

void Level1::Awake() {
    loadingModel_ = std::make_shared<LoadingModel>();
    if (Weft::WidgetRootContext* view = View.get()) view->SetContext(loadingModel_.get());
    LevelManager::SetCurrentLevel(KV::SceneSwitch::Level1);
    Messenger<>::AddListener(ProfileEvents::UserProfileUpdate,
                             Callback<>(this, &Level1::OnUserProfileUpdate));
    listening_ = true;
    loadingModel_->SetBgAlpha(0);
    loadingModel_->SetLoading(GameConfigManager::Config().get(), LanguageManager::Text("TIP_LOADING"));
}

// The listener is removed by building a callback equal to the one Awake added; listening_ skips
// this when Awake never added it.
void Level1::OnDestroy() {
    if (listening_)
        Messenger<>::RemoveListener(ProfileEvents::UserProfileUpdate,
                                    Callback<>(this, &Level1::OnUserProfileUpdate));
    listening_ = false;
}

void Level1::Update() {
    // The test comes before the addition, so the bar may end a little above SelfGrowth.
    if (!isLoadingScene && loadingModel_->LoadingProgress() < SelfGrowth)
        loadingModel_->LoadingProgress(loadingModel_->LoadingProgress() + engine::Time::deltaTime());
}

void Level1::Start() {
    StartTask(StartSequence(), "Level1.StartSequence");
}

engine::Task Level1::StartSequence() {
    // The first scene's bar and tip; anything missing or of another kind leaves the own values.
    LoadingModel& model = *loadingModel_;
    model.LoadingProgress(
        SGData::PopFloat(Level0::ProgressKey, model.LoadingProgress(), SGData::DataScope::Game));
    model.LoadingTip(SGData::PopString(Level0::TipKey, model.LoadingTip(), SGData::DataScope::Game));
    while (!SDKInit::Inited()) co_await engine::EndOfFrame();
    // Login runs no earlier than the frame after Start, even when the SDK was ready at once.
    co_await engine::NextFrame();
    Login();
}

void Level1::Login() {
    engine::Ref<Level1> self(this);
    // On success the text is the user id, stored before Connect so that it is in place when the
    // profile request goes out. On failure the text is ignored and a blocking dialog offers Login
    // again, as often as needed. The Ref covers an answer or a tap that arrives after this scene
    // is gone.
    SocialManager::inst().Authenticate([self](bool success, const std::string& text) {
        Level1* l = self.get();
        if (!l) return;
        if (success) {
            Identifys::UserId(text);
            l->Connect();
            return;
        }
        DialogFront::Show(
            "Tip", "LoginFailed", "Retry",
            [self] {
                if (Level1* again = self.get()) again->Login();
            },
            Json{{"block", true}});
    });
}

void Level1::Connect() {
    // A profile left from an earlier sign-in, as after an account switch, is cleared before the
    // new one is requested.
    if (UserProfile::IsExist()) UserProfile::inst().Clear();
    Server::LoadRPCData();
    // English stands in when there is no LanguageManager.
    const std::string language =
        ToString(LanguageManager::Exist() ? LanguageManager::inst()->Language() : SupportedLanguage::English);
    RequestFront::RequestWithoutMask(
        "LoginWithChannel",
        Json::array({ChannelManager::inst()->GetChannelId(), language, UtcOffsetText(LocalUtcOffset())}));
}

void Level1::OnUserProfileUpdate() {
    // Only the first update after the scene woke: disabling stops the bar's own growth and later
    // updates, while the tasks go on.
    if (!enabled()) return;
    RoleDataManager::SubmitUserData();
    enabled(false);
    StartTask(DelayLoad(), "Level1.DelayLoad");
}

// ChooseGame has to run before BattleScene is read, because it picks that scene. Both battle paths
// also reset the active props' effects; the main menu path leaves the profile and the props alone.
std::string Level1::ChooseNextScene() {
    LocalUserProfile& profile = *LocalUserProfile::inst();
    if (Level0::IsDebug()) {
        profile.ChooseGame(Level0::GameMode(), Level0::LevID());
        PropRecordMgr::inst().ResetActivePropsEffect();
        return profile.BattleScene;
    }
    if (TSRecordMgr::inst().IsCompleteToturial(ToturialStage::TS_InGame_00)) return KV::SceneSwitch::Level2;
    profile.ChooseGame(::GameMode::Train, "");
    PropRecordMgr::inst().ResetActivePropsEffect();
    return profile.BattleScene;
}

engine::Task Level1::DelayLoad() {
    co_await engine::NextFrame();
    // From here Update leaves the bar alone and only this task moves it.
    isLoadingScene = true;
    const std::string scene = ChooseNextScene();
    SensitiveWordManager::inst()->Init();
    NameManager::inst()->Init();

    LoadingModel& model = *loadingModel_;
    // A bar handed over past 1 (repeated no-network steps) would make the rest run backwards.
    const float init = std::clamp(model.LoadingProgress(), 0.0f, 1.0f);
    // The load fills what is left of the bar: from 0.382 the rest is 0.618, so a load at 0.5 puts
    // the target at 0.382 + 0.309 = 0.691.
    const float delta = 1 - init;
    std::shared_ptr<engine::SceneLoad> load = engine::World::Current().LoadSceneAsync(scene);
    // Activation is held back so that the new scene cannot take over before the bar is full and
    // the fade is done. The loop below therefore counts progress 0.9 as loaded instead of waiting
    // for isDone alone.
    load->allowSceneActivation = false;
    float shown = init;
    model.LoadingProgress(shown);
    while (!load->isDone && load->progress < 0.9f) {
        const float target = init + delta * load->progress;
        // The bar climbs at most one full length per second, so a fast load still shows as
        // movement and not as a jump.
        while (shown < target) {
            shown = std::min(target, shown + engine::Time::deltaTime());
            model.LoadingProgress(shown);
            co_await engine::NextFrame();
        }
        model.LoadingProgress(target);
        co_await engine::NextFrame();
    }
    // Covers the part the load never reports: leaving the loop with the bar at 0.876 takes about
    // another 0.124 seconds to reach 1.
    while (model.LoadingProgress() < 1) {
        model.LoadingProgress(std::min(1.0f, model.LoadingProgress() + engine::Time::deltaTime()));
        co_await engine::NextFrame();
    }
    model.LoadingProgress(1);
    co_await model.FadeBgAlpha(false, 0.5f);
    load->allowSceneActivation = true;
    BGMController::inst()->PlayMainMenuMusic();
    // Destroyed last, since this task still uses the loading model that the component owns.
    engine::World::Destroy(gameObject());
}

// For example 0.5 gives "0", 1.5 gives "2" and 2.5 gives "2".
std::string Level1::UtcOffsetText(double offsetSeconds) {
    // nearbyint rounds in the default mode: halves to the even neighbour.
    const double whole = std::nearbyint(offsetSeconds);
    // The integer cast keeps decimals out of the text: 28800 seconds gives "28800", where
    // to_string on a double would give "28800.000000".
    return std::to_string(static_cast<long long>(whole));
}

// tm_gmtoff counts seconds east of UTC with daylight saving included: 3600 for UTC+1 in winter,
// 7200 in its summer time, negative west of UTC.
double Level1::LocalUtcOffset() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<double>(local.tm_gmtoff);
}
