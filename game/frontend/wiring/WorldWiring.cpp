#include "game/frontend/wiring/WorldWiring.h"

#include "engine/physics/Physics2D.h"
#include "engine/platform/ChannelSdk.h"
#include "engine/platform/NativeTools.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/script/LuaHost.h"
#include "engine/time/Time.h"
#include "game/battle/ai/AIScript.h"
#include "game/battle/field/teams/BattleScript.h"
#include "game/battle/field/teams/FieldReaders.h"
#include "game/battle/field/teams/Teams.h"
#include "game/battle/hud/bars/BarPanels.h"
#include "game/battle/hud/camera/TouchScript.h"
#include "game/battle/hud/messages/BattlefieldTextMsg.h"
#include "game/battle/hud/messages/GameMsgTxtPage.h"
#include "game/battle/hud/messages/MessagesScript.h"
#include "game/battle/hud/minimap/MinimapScript.h"
#include "game/battle/hud/pages/BattlePages.h"
#include "game/battle/hud/panel/HudEvents.h"
#include "game/battle/hud/panel/HudScript.h"
#include "game/battle/hud/root/BattlefieldScreen.h"
#include "game/battle/hud/training/TrainingScript.h"
#include "game/battle/hud/zones/BlockAreaDisplayMgr.h"
#include "game/battle/hud/zones/ZonesScript.h"
#include "game/battle/port/BattleScreen.h"
#include "game/battle/state/FightStatusDataMgr.h"
#include "game/battle/units/weapons/BulletManager.h"
#include "game/battle/waves/WavesScript.h"
#include "game/core/base/MyDebug.h"
#include "game/core/layers/PhysicsLayerTable.h"
#include "game/core/sound/BGMController.h"
#include "game/core/sound/So.h"
#include "game/core/sound/SoundSettings.h"
#include "game/data/local/LocalSettingManager.h"
#include "game/data/log/LogReporter.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/PlayerRecordReaders.h"
#include "game/data/script/LuaEnvManager.h"
#include "game/data/script/LuaScriptMgr.h"
#include "game/data/seams/AchievementManager.h"
#include "game/data/seams/PageController.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/data/tables/ExpDataMgr.h"
#include "game/data/texts/LanguageManager.h"
#include "game/data/texts/LocalizeUtils.h"
#include "game/frontend/achievements/AchievementPages.h"
#include "game/frontend/achievements/AchievementsScript.h"
#include "game/frontend/bonus/ReceiveDailyBonusPage.h"
#include "game/frontend/gates/GameFuncMgr.h"
#include "game/frontend/menu/MenuScript.h"
#include "game/frontend/opponents/OnlineFightPage.h"
#include "game/frontend/profile/PlayerInfoPage.h"
#include "game/frontend/rank/RankPage.h"
#include "game/frontend/settings/SettingsScript.h"
#include "game/frontend/shop/ShopPages.h"
#include "game/frontend/startup/SceneChain.h"
#include "game/frontend/startup/StartupScript.h"
#include "game/frontend/tutorial/ToturialUIBehaviourCtrl.h"
#include "game/frontend/tutorial/TutorialScript.h"
#include "game/online/accountpages/AccountPages.h"
#include "game/online/accountpages/AccountPagesScript.h"
#include "game/online/accounts/SDKInit.h"
#include "game/online/accounts/SocialManager.h"
#include "game/online/binding/AccountUtils.h"
#include "game/online/binding/SocialAccountChecker.h"
#include "game/online/client/Client.h"
#include "game/online/devicelink/ChooseDeviceModel.h"
#include "game/online/dispatch/OnlineSettings.h"
#include "game/online/dispatch/RPCModelServer.h"
#include "game/online/iap/IAPManager.h"
#include "game/online/leaderboard/LeaderboardManager.h"
#include "game/online/platform/PlatformTools.h"
#include "game/online/queue/Server.h"
#include "game/online/transport/ServerHelper.h"
#include "game/pages/army/deploy/DeployPage.h"
#include "game/pages/army/leveldetail/MapScript.h"
#include "game/pages/army/levelmap/MapHooks.h"
#include "game/pages/army/levelup/LevelUpScript.h"
#include "game/pages/army/queue/ArmyScript.h"
#include "game/pages/army/upgrade/UpgradePage.h"
#include "game/pages/army/upgrade/UpgradeScript.h"
#include "game/ui/bindings/WidgetBindings.h"
#include "game/ui/data/IconSizeDataManager.h"
#include "game/ui/data/UIUtils.h"
#include "game/ui/hints/HintsScript.h"
#include "game/ui/pages/DialogPage.h"
#include "game/ui/pages/PageController.h"

namespace {

// The channel SDK and the native tools the settings name; an unknown name is said and the local
// back end stands in.
void ChoosePlatformBackEnds() {
    auto config = GameConfigManager::Config();
    if (!config) return;
    if (!engine::ChannelSdk::Use(config->channelSdk)) {
        MyDebug::Debug::LogError("no channel SDK \"" + config->channelSdk + "\"; the local one signs in");
        engine::ChannelSdk::Use("local");
    }
    if (!engine::NativeTools::Use(config->nativeTools)) {
        MyDebug::Debug::LogError("no native tools \"" + config->nativeTools + "\"; the local ones answer");
        engine::NativeTools::Use("local");
    }
    PlatformToolsBinding::InstallQuit();
}

void InstallSettings(const std::string& contentDir) {
    GameConfigManager::AssetPath(contentDir + "/settings/GameConfig.json");
    PhysicsLayerTable layers = PhysicsLayerTable::Load(contentDir + "/" + PhysicsLayerTable::kSettingsPath);
    engine::Physics2D::Configure(layers.settings());
    PhysicsLayerTable::Install(std::move(layers));
}

// The dialogs of the layers below ui open the standard dialog page.
void InstallDialog(const DialogFront::Dialog& d) {
    PageDataPtr bag =
        d.options.is_object() ? std::make_shared<PageData>(PageData::FromJson(d.options)) : nullptr;
    auto action = [](const DialogFront::Button& b) { return DialogPage::Action(b.action); };
    if (d.buttons.size() >= 2)
        DialogPage::Show(d.title, d.message, d.buttons[0].text, action(d.buttons[0]), d.buttons[1].text,
                         action(d.buttons[1]), std::move(bag));
    else
        DialogPage::Show(d.title, d.message, d.buttons.empty() ? std::string("Ok") : d.buttons[0].text,
                         d.buttons.empty() ? nullptr : action(d.buttons[0]), std::move(bag));
}

// The server client's World: the flush at quit, and the key check said once at start-up.
void InstallServerClient() {
    engine::SceneObject* o = engine::World::Current().CreateObject("ServerEvents");
    o->AddComponent<ServerEvents>();
    engine::World::DontDestroyOnLoad(o);
    OnlineSettings::ReportCipher();
}

// The HUD ← the centre messages, the forbidden zones and the battle camera, each while it exists.
void InstallHudSeams() {
    HudSeams::ShowWarnningTime.Install([](const std::string& text, float sustain) {
        if (Hud::GameMsgTxtPage::Exist()) Hud::GameMsgTxtPage::inst()->ShowWarnningTime(text, sustain);
    });
    HudSeams::ShowCountTime.Install([](int count, float sustain) {
        if (Hud::GameMsgTxtPage::Exist())
            Hud::GameMsgTxtPage::inst()->ShowCountTime(std::to_string(count), sustain);
    });
    HudSeams::DisplayMsg.Install(
        [](const std::string& msg, engine::Color color) { Hud::BattlefieldTextMsg::DisplayMsg(msg, color); });
    // The zones' manager is made on first use: no battle scene carries one.
    HudSeams::ShowZones.Install([](const std::string& code) {
        if (BlockAreaDisplayMgr* zones = BlockAreaDisplayMgr::inst())
            zones->SetPlayerUnitSelectedDisplay(code);
    });
    HudSeams::ClearZones.Install([] {
        if (BlockAreaDisplayMgr::Exist()) BlockAreaDisplayMgr::inst()->Clear();
    });
    HudSeams::CameraBlocked.Install([] {
        const Hud::TouchScript* camera = Hud::TouchScript::Instance();
        return camera && camera->blockTap();
    });
    HudSeams::BlockCamera.Install([](bool block) {
        if (Hud::TouchScript* camera = Hud::TouchScript::Instance()) camera->BlockTouch(block);
    });
}

void InstallHooks() {
    // core ← data: the player's switches and the chosen mode.
    SoundSettings::Install([] { return LocalSettingManager::inst()->SoundOn(); },
                           [] { return LocalSettingManager::inst()->MusicOn(); });
    BGMController::InstallGameModeReader([] { return static_cast<int>(LocalUserProfile::inst()->GameMode); });
    // tables and clock ← records.
    PlayerRecordReaders::Install();
    // texts ← tables; widget texts ← texts.
    LocalizeUtils::militaryRank.Install([](int level) { return ExpDataMgr::Inst().GetMilitaryRank(level); });
    WidgetUtils::localizer.Install([](const std::string& key) { return LanguageManager::Text(key); });
    // records ← the server client; the client ← its queue and batch sender.
    Client::Install();
    Server::Install();
    ServerHelper::Install();
    LeaderboardManager::Install();
    // the army pages ← the mode gates and the scene chain.
    MapHooks::gate.Install([](MapHooks::Gate g) {
        switch (g) {
            case MapHooks::Gate::ZombieAppear:
                return GameFuncMgr::IsZombieModeAppear();
            case MapHooks::Gate::ZombieUnlock:
                return GameFuncMgr::IsZombieModeUnlock();
            case MapHooks::Gate::DareAppear:
                return GameFuncMgr::IsDareModeAppear();
            case MapHooks::Gate::DareUnlock:
                return GameFuncMgr::IsDareModeUnlock();
            case MapHooks::Gate::OnlineAppear:
                return GameFuncMgr::IsOnlineModeAppear();
            case MapHooks::Gate::OnlineUnlock:
                return GameFuncMgr::IsOnlineModeUnlock();
        }
        return false;
    });
    MapHooks::loadBattleScene.Install([] { KV::SceneSwitch::LoadBattleScene(); });
    IAPManager::Install();
    // the main menu ← the daily bonus and the product table's packs.
    ReceiveDailyBonusPage::InstallMenuHooks();
    PackPage::InstallMenuHooks();
    ServerHelper::battleFinishPending.Install(
        [] { return TeamA::IsExist() && !BattleScreen::IsFinishPageCompleted(); });
    RPCModelServer::quit.Install([] { engine::World::Current().Quit(); });
    // the client ← the scene chain: an account switch signs in again; no retry dialog over the loader.
    RPCModelServer::reloadSignIn.Install([] { KV::SceneSwitch::LoadToLevel1(); });
    ServerHelper::inLoaderScene.Install([] { return LevelManager::IsInLevel3(); });
    // the account switch and its replies ← the accounts work.
    SocialManager::switchAccount.Install(&AccountUtils::SwitchAccount);
    AccountReplies::Install();
    // the achievements' reports ← the sign-in facade and the channel.
    AchievementManager::reportToPlatform.Install(
        [](const std::string& id, float percent) { SocialManager::inst().ReportAchievement(id, percent); });
    AchievementManager::isAppStoreChina.Install([] { return ChannelManager::inst()->IsAppStoreChina(); });
    // the achievements' new unlocks ← their pop-up.
    AchievementPopPage::Install();
    DeviceLinkReplies::Install();
    AccountPages::inSignInScene.Install([] { return LevelManager::IsInLevel1(); });
    // battle effects ← weapons; forts ← teams and flags.
    BulletManager::InstallGunFire();
    FieldReaders::Install();
    // battle ← its screen; the UI's battle page openers ← the battle's pages.
    BattlefieldScreen::Install();
    BattlePages::Install();
    BattlePages::loadLevel2.Install(&KV::SceneSwitch::LoadLevel2);
    InstallHudSeams();
    // the online settlement ← the main script's formula (the battle's result numbers are the
    // script's: 0 win, 1 lose, 2 draw, 3 time-out).
    FightStatusDataMgr::InstallCalcOnlieModeReward([](BattleResult result, int mine, int theirs) {
        const LuaFuncMgr::Reward r =
            LuaScriptMgr::Inst().FuncMgr()->CalcOnlieModeReward(static_cast<int>(result), mine, theirs);
        return std::optional<OnlieModeReward>(OnlieModeReward{r.rewardGold, r.rewardMedal});
    });
    // icon bindings ← the icon size table.
    Weft::WidgetIconBinding::iconSize.Install(
        [](const std::string& name) { return IconSizeDataManager::inst()->GetIconSize(name); });
    // the records' page requests ← the page controller.
    Pages::PageController::InstallOpener();
    // The main page's, the troop queue's and the upgrade tab's stages ← the menus' tutorial, which
    // also tells the menus' pop-ups and the account check when to wait; the upgrade tab asks the
    // deploy page that hosts it for the current tab.
    ToturialUIBehaviourCtrl::Install();
    UpgradePage::curTabName.Install(&DeployPage::GetCurTabname);
    ::PageController::hider.Install(
        [](const std::string& name) { Pages::PageController::inst()->HidePage(name); });
    DialogFront::shower.Install(InstallDialog);
    // icon helpers ← the battle's sub-tasks (none outside a battle).
    UIUtils::battleSubtasks.Install([] {
        if (!FightStatusDataMgr::Exist()) return UIUtils::BattleSubtasks{};
        const FightStatusDataMgr* f = FightStatusDataMgr::inst();
        return UIUtils::BattleSubtasks{f->NormalCompletedSubtask(), f->NormalCompletedSubtaskNew()};
    });
}

// Every error of the run goes to the crash-report server, for as long as the World lasts.
void InstallCrashReporter() {
    engine::SceneObject* o = engine::World::Current().CreateObject("LogReporter");
    o->AddComponent<LogReporter>();
    engine::World::DontDestroyOnLoad(o);
}

// The interpreter's persistent owner, and what it offers scripts.
void InstallScriptEnv() {
    engine::SceneObject* o = engine::World::Current().CreateObject("LuaEnvManager");
    o->AddComponent<LuaEnvManager>();
    LuaEnvManager::RegisterScriptFunctions(LuaEnvManager::LuaEnvInst());
}

// The sound-effect manager the battle plays through (So::und()): without it every sound is dropped.
void InstallSoundManager() {
    engine::SceneObject* o = engine::World::Current().CreateObject("So");
    o->AddComponent<So>();
}

}  // namespace

void WorldWiring::Install(const std::string& contentDir) {
    InstallSettings(contentDir);
    ChoosePlatformBackEnds();
    InstallHooks();
    // Test scripts run a battle without the menu pages.
    BattleScript::Register(engine::LuaHost::Instance());
    WavesScript::Register(engine::LuaHost::Instance());
    AIScript::Register(engine::LuaHost::Instance());
    Hud::BarPanels::Register(engine::LuaHost::Instance());
    ZonesScript::Register(engine::LuaHost::Instance());
    MessagesScript::Register(engine::LuaHost::Instance());
    MinimapScript::Register(engine::LuaHost::Instance());
    BattlePages::Register(engine::LuaHost::Instance());
    // What reached the request front in this World, by method: the result post goes out once.
    engine::LuaHost::Instance().RegisterFunction(
        "RequestFront.Sent", [](const std::string& method) { return Client::QueuedCount(method); });
    HudScript::Register(engine::LuaHost::Instance());
    TrainingScript::Register(engine::LuaHost::Instance());
    StartupScript::Register(engine::LuaHost::Instance());
    MenuScript::Register(engine::LuaHost::Instance());
    SettingsScript::Register(engine::LuaHost::Instance());
    HintsScript::Register(engine::LuaHost::Instance());
    ArmyScript::Register(engine::LuaHost::Instance());
    PlayerInfoPage::Register(engine::LuaHost::Instance());
    RankPage::Register(engine::LuaHost::Instance());
    OnlineFightPage::Register(engine::LuaHost::Instance());
    AccountPagesScript::Register(engine::LuaHost::Instance());
    MapScript::Register(engine::LuaHost::Instance());
    AchievementsScript::Register(engine::LuaHost::Instance());
    UpgradeScript::Register(engine::LuaHost::Instance());
    LevelUpScript::Register(engine::LuaHost::Instance());
    TutorialScript::Register(engine::LuaHost::Instance());
    InstallCrashReporter();
    InstallServerClient();
    InstallScriptEnv();
    InstallSoundManager();
}

const std::vector<WorldWiring::Awaiting>& WorldWiring::AwaitingHooks() {
    static const std::vector<Awaiting> awaiting = {
        {"xUIBtnSound.controllerScheme", "nothing: the UI toolkit has no game-controller input"},
        {"TimeManager.deviceClock", "tests only: the system clock otherwise"},
        {"BattlefieldUnitsMgr.GetBaseCampCnt", "the camps (Basecamp) of the battle scene"},
    };
    return awaiting;
}
