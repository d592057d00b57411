/*
 * Brings up the main menu and the prompts that follow its arrival. Level2 shows the base page,
 * starts a delayed alias check and attaches AutoPop to the page. AutoPop then shows a stored
 * upgrade message or, without one, calls the ad hook. The message page can lead on into a training
 * battle, while Back handles the Escape key independently of the others.
 */
#include "game/frontend/menu/Level2.h"

#include "engine/input/Input.h"
#include "engine/platform/ChannelSdk.h"
#include "engine/resources/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/storage/PreferenceStore.h"
#include "game/battle/field/teams/Teams.h"
#include "game/battle/port/BattleScreen.h"
#include "game/core/base/MyDebug.h"
#include "game/core/pools/ObbManager.h"
#include "game/data/filters/InputFilter.h"
#include "game/data/records/LevelRecords.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/UserProfile.h"
#include "game/data/texts/LanguageManager.h"
#include "game/frontend/menu/MainMenuHooks.h"
#include "game/frontend/menu/MainPage.h"
#include "game/frontend/startup/SceneChain.h"
#include "game/online/client/Client.h"
#include "game/online/dispatch/RPCModelServer.h"
#include "game/ui/pages/DialogPage.h"
#include "game/ui/pages/PageController.h"

SK_REGISTER(Level2) {
    t.Field("MainPage", &Level2::MainPage);
}
SK_REGISTER(AutoPop) {}
SK_REGISTER(UpgradeVersionPage) {}
WEFT_REGISTER(UpgradeVersionPage);
SK_REGISTER(Back) {}

void Level2::Awake() {
    LevelManager::SetCurrentLevel(KV::SceneSwitch::Level2);
}

void Level2::Start() {
    // The hook is optional and runs before the page is shown.
    if (auto& generate = MainMenuHooks::Get().generateDailyBonus) generate();
    Pages::PageController* pc = Pages::PageController::inst();
    pc->ShowBasePage(MainPage::Name, nullptr);
    StartTask(CheckUserAlias(), "CheckUserAlias");
    LevelRecordMgr::inst().TryToResetPeriod();
    // A page already assigned is kept; otherwise the one just shown is looked up, so ShowBasePage
    // has to come first. `MainPage::` still names the class, because lookup before `::` ignores
    // the field.
    if (!MainPage) MainPage = pc->GetActivePage(MainPage::Name);
    if (engine::SceneObject* page = MainPage.get()) page->AddComponent<AutoPop>();
}

// Waits a second, then asks for a change only if filtering altered the alias; one that passes
// unchanged sends nothing.
engine::Task Level2::CheckUserAlias() {
    co_await engine::WaitSeconds(1.0f);
    const std::string& alias = UserProfile::inst().UserAlias();
    const std::string filtered = InputFilter::Filter(alias, AliasLength, true);
    // An empty alias has nothing to correct: never ask for an empty one.
    if (!filtered.empty() && filtered != alias) Client::Request("ChangeAliasAuto", Json::array({filtered}));
}

void AutoPop::Start() {
    MyDebug::Debug::Log("AutoPop Start");
    // While the tutorial is working nothing pops up, and this component does not try again later.
    if (!MainMenuHooks::Get().TutorialWorking()) Pop();
}

void AutoPop::Pop() {
    // Returning here leaves the stored message in place for a later AutoPop.
    if (!Pages::PageController::inst()->IsMainPageActive()) return;
    const std::string& key = RPCModelServer::UpgradeInfoKey;
    // A missing key and an empty message are treated alike: both go to the ad hook.
    const std::string info = engine::Prefs::HasKey(key) ? engine::Prefs::GetString(key) : std::string();
    if (info.empty()) {
        if (auto& ad = MainMenuHooks::Get().autoPopAd) ad();
        return;
    }
    auto data = std::make_shared<PageData>();
    data->Set("msg", info);
    data->Set("block", true);
    Pages::PageController::inst()->ShowPopPage(UpgradeVersionPage::Name, data);
    // Removed only after the page has been requested, so a message is shown once and not at every
    // visit to the menu.
    engine::Prefs::DeleteKey(key);
}

// `msg` is a text key, not finished text. The key itself is compared with TutorialKey, so the
// choice does not depend on the language; null data gives an empty key.
void UpgradeVersionPage::OnCreate(const PageDataPtr& data) {
    const std::string key = data ? data->GetOr<std::string>("msg", "") : std::string();
    Msg(LanguageManager::Text(key));
    MyDebug::Debug::LogError(key);
    enterTutorial = key == TutorialKey;
    BtnText(LanguageManager::Text(enterTutorial ? "Tutorial" : "Ok"));
}

void UpgradeVersionPage::ClickOk() {
    Hide();
    if (!enterTutorial) return;
    // The mode is chosen before the battle scene is requested. ClickClose skips both steps, even
    // for the tutorial message.
    LocalUserProfile::inst()->ChooseGame(GameMode::Train, "");
    KV::SceneSwitch::LoadBattleScene();
}

void UpgradeVersionPage::ClickClose() {
    Hide();
}

// The back key is ignored until ObbLoaded reports true and, while a TeamA exists, until the
// battle's finish page is completed.
bool Back::Acts() {
    if (!ObbManager::ObbLoaded()) return false;
    return !(TeamA::IsExist() && !BattleScreen::IsFinishPageCompleted());
}

void Back::Update() {
    // The desktop stands in for the device: its Escape is the back key.
    if (Acts() && engine::Input::GetKeyDown(engine::KeyCode::Escape)) OnBack();
}

void Back::OnBack() {
    engine::ChannelSdk& sdk = engine::ChannelSdk::Current();
    // A channel with its own exit takes over completely; the dialog below is only for those
    // without one.
    if (sdk.IsFunctionSupported("exit")) return sdk.CallFuncWithParam("exit");
    DialogPage::Show("Quit", "ExitInfo", "Cancel", nullptr, "Quit", [] { engine::World::Current().Quit(); });
}
