#include "game/frontend/wiring/WorldWiring.h"

#include "engine/physics/Physics2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/script/LuaHost.h"
#include "game/battle/ai/AIScript.h"
#include "game/battle/field/teams/BattleScript.h"
#include "game/battle/field/teams/FieldReaders.h"
#include "game/battle/hud/root/BattlefieldScreen.h"
#include "game/battle/state/FightStatusDataMgr.h"
#include "game/battle/units/weapons/BulletManager.h"
#include "game/battle/waves/WavesScript.h"
#include "game/core/layers/PhysicsLayerTable.h"
#include "game/core/sound/BGMController.h"
#include "game/core/sound/So.h"
#include "game/core/sound/SoundSettings.h"
#include "game/data/local/LocalSettingManager.h"
#include "game/data/log/LogReporter.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/PlayerRecordReaders.h"
#include "game/data/seams/PageController.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/data/tables/ExpDataMgr.h"
#include "game/data/texts/LanguageManager.h"
#include "game/data/texts/LocalizeUtils.h"
#include "game/online/client/Client.h"
#include "game/ui/bindings/WidgetBindings.h"
#include "game/ui/data/IconSizeDataManager.h"
#include "game/ui/data/UIUtils.h"
#include "game/ui/pages/PageController.h"

namespace {

void InstallSettings(const std::string& contentDir) {
    GameConfigManager::AssetPath(contentDir + "/settings/GameConfig.json");
    PhysicsLayerTable layers = PhysicsLayerTable::Load(contentDir + "/" + PhysicsLayerTable::kSettingsPath);
    engine::Physics2D::Configure(layers.settings());
    PhysicsLayerTable::Install(std::move(layers));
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
    // records ← the server client.
    Client::Install();
    // battle effects ← weapons; forts ← teams and flags.
    BulletManager::InstallGunFire();
    FieldReaders::Install();
    // battle ← its screen.
    BattlefieldScreen::Install();
    // icon bindings ← the icon size table.
    Weft::WidgetIconBinding::iconSize.Install(
        [](const std::string& name) { return IconSizeDataManager::inst()->GetIconSize(name); });
    // the records' page requests ← the page controller.
    Pages::PageController::InstallOpener();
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

// The sound-effect manager the battle plays through (So::und()): without it every sound is dropped.
void InstallSoundManager() {
    engine::SceneObject* o = engine::World::Current().CreateObject("So");
    o->AddComponent<So>();
}

}  // namespace

void WorldWiring::Install(const std::string& contentDir) {
    InstallSettings(contentDir);
    InstallHooks();
    // Test scripts run a battle without the menu pages.
    BattleScript::Register(engine::LuaHost::Instance());
    WavesScript::Register(engine::LuaHost::Instance());
    AIScript::Register(engine::LuaHost::Instance());
    InstallCrashReporter();
    InstallSoundManager();
}

const std::vector<WorldWiring::Awaiting>& WorldWiring::AwaitingHooks() {
    static const std::vector<Awaiting> awaiting = {
        {"FightStatusDataMgr.CalcOnlieModeReward", "the script formulas of the online layer (LuaFuncMgr)"},
        {"xUIBtnSound.controllerScheme", "nothing: the UI toolkit has no game-controller input"},
        {"TimeManager.deviceClock", "tests only: the system clock otherwise"},
        {"BattlefieldUnitsMgr.GetBaseCampCnt", "the camps (Basecamp) of the battle scene"},
    };
    return awaiting;
}
