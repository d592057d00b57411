/*
 * Passes battle news to the screen by two routes. Clock, wave and score values go straight to the
 * callbacks in the per-world hud, while banners wait in named tasks and then reach GameMsgTxtPage
 * if one exists at that moment. ShowWaveInfo goes through ShowGameInfo and shares its task,
 * whereas the wave-complete banner has a task of its own. The periodic clock refresh begins once
 * RepeatUpdateDisplayTime is called.
 */
#include "game/battle/hud/messages/BattlefieldMsgNotifier.h"

#include "engine/scene/TypeRegistry.h"
#include "engine/scenescript/SceneScript.h"  // patched methods get a Ref-backed self
#include "game/battle/field/view/BattleView.h"
#include "game/battle/hud/messages/GameMsgTxtPage.h"
#include "game/battle/state/FightStatusDataMgr.h"
#include "game/battle/state/FightTimeMgr.h"
#include "game/data/tables/GameEtcCfgMgr.h"
#include "game/data/texts/LanguageManager.h"

SK_REGISTER_NAMED(Hud::BattlefieldMsgNotifier, "BattlefieldMsgNotifier") {}

namespace Hud {

namespace {
constexpr const char* InfoTask = "ShowGameInfo_Delay";
constexpr const char* WaveCompleteTask = "ShowWaveCompeleteInfo_Delay";
constexpr const char* GameModeTask = "ShowGameMode";

// A missing status object counts as not finished, so banners are still shown then.
bool BattleFinished() {
    const FightStatusDataMgr* status = BattleView::Status();
    return status && status->IsFinished();
}
}  // namespace

engine::PerWorld<HudLabels> BattlefieldMsgNotifier::hud;

float BattlefieldMsgNotifier::FirstWaveWaitTime() {
    return GameEtcCfgMgr::Inst().FirstWaveWaitTime();
}
float BattlefieldMsgNotifier::WaveFixedWaitTime() {
    return GameEtcCfgMgr::Inst().WaveFixedWaitTime();
}
float BattlefieldMsgNotifier::WaveStartDelayTime() {
    return GameEtcCfgMgr::Inst().WaveStartDelayTime();
}
// The full length of an info banner, both fades and the hold: settings of 0.5, 0.5 and 2 s would
// give 3 s.
float BattlefieldMsgNotifier::InfoTotalTime() {
    return GameMsgTxtPage::TIME_INFO_FADEIN() + GameMsgTxtPage::TIME_INFO_FADEOUT() +
           GameMsgTxtPage::TIME_INFO_SUSTAIN();
}
float BattlefieldMsgNotifier::XpTotalTime() {
    return GameMsgTxtPage::TIME_REWARD_FADEIN() + GameMsgTxtPage::TIME_REWARD_FADEOUT() +
           GameMsgTxtPage::TIME_REWARD_SUSTAIN();
}

void BattlefieldMsgNotifier::RepeatUpdateDisplayTime() {
    SKIRMISH_PATCHABLE(BattlefieldMsgNotifier, RepeatUpdateDisplayTime);
    // Ticks fall at about 0.1, 0.6 and 1.1 s after this call, and so on.
    InvokeRepeating("UpdateShowTime", FirstClockUpdate, ClockPeriod, [this] { UpdateShowTime(); });
}

void BattlefieldMsgNotifier::UpdateShowTime() {
    SKIRMISH_PATCHABLE(BattlefieldMsgNotifier, UpdateShowTime);
    const FightTimeMgr* clock = BattleView::Clock();
    // The panel's callback and the battle clock can each be absent; the tick then does nothing and
    // the next one tries again.
    if (hud->updateShowTime && clock) hud->updateShowTime(clock->DisplayTime());
}

void BattlefieldMsgNotifier::UpdateWaveTitle(int wave) {
    SKIRMISH_PATCHABLE(BattlefieldMsgNotifier, UpdateWaveTitle, wave);
    if (hud->updateWave) hud->updateWave(wave);
}

void BattlefieldMsgNotifier::UpdateScore(int playerScore, int enemyScore) {
    SKIRMISH_PATCHABLE(BattlefieldMsgNotifier, UpdateScore, playerScore, enemyScore);
    if (hud->updateScore) hud->updateScore(playerScore, enemyScore);
}

void BattlefieldMsgNotifier::ShowWaveInfo(int currentWave, float delay) {
    SKIRMISH_PATCHABLE(BattlefieldMsgNotifier, ShowWaveInfo, currentWave, delay);
    ShowGameInfo(LanguageManager::Text("Wave", {std::to_string(currentWave)}), delay);
}

void BattlefieldMsgNotifier::ShowGameInfo(const std::string& text, float delay) {
    SKIRMISH_PATCHABLE(BattlefieldMsgNotifier, ShowGameInfo, text, delay);
    // Drops an info banner that is still waiting, so the newest request wins: a text with a 3 s
    // delay does not appear if another one is asked for after 1 s.
    StopTask(InfoTask);
    StartTask(DelayedInfo(text, delay), InfoTask);
}

void BattlefieldMsgNotifier::ShowWaveCompeleteInfo(int currentWave, float delay) {
    SKIRMISH_PATCHABLE(BattlefieldMsgNotifier, ShowWaveCompeleteInfo, currentWave, delay);
    // The separate task name keeps this wait independent: a new wave info leaves it running, while
    // a further wave-complete request replaces it.
    StopTask(WaveCompleteTask);
    StartTask(DelayedInfo(LanguageManager::Text("WaveComplete", {std::to_string(currentWave)}), delay),
              WaveCompleteTask);
}

void BattlefieldMsgNotifier::DelayShowGameMode(const std::string& modeTxt, const std::string& infoTxt) {
    SKIRMISH_PATCHABLE(BattlefieldMsgNotifier, DelayShowGameMode, modeTxt, infoTxt);
    ShowGameInfoUseGameModeRes(modeTxt, infoTxt, GameEtcCfgMgr::Inst().ShowGameModeDelay());
}

void BattlefieldMsgNotifier::ShowGameInfoUseGameModeRes(const std::string& info, const std::string& subInfo,
                                                        float delay) {
    SKIRMISH_PATCHABLE(BattlefieldMsgNotifier, ShowGameInfoUseGameModeRes, info, subInfo, delay);
    StartTask(DelayedGameMode(info, subInfo, delay), GameModeTask);
}

// The text is taken by value because the coroutine outlives the call that starts it; a reference
// could dangle once the wait begins.
engine::Task BattlefieldMsgNotifier::DelayedInfo(std::string text, float delay) {
    co_await engine::WaitSeconds(delay);
    // Tested after the wait, so a battle that ends during the delay suppresses the banner.
    if (BattleFinished()) co_return;
    if (GameMsgTxtPage::Exist()) GameMsgTxtPage::inst()->ShowGameInfo(text);
}

// The strings are copies for the same reason as in DelayedInfo. There is no test for a finished
// battle, so this banner depends on the page alone.
engine::Task BattlefieldMsgNotifier::DelayedGameMode(std::string modeTxt, std::string infoTxt, float delay) {
    co_await engine::WaitSeconds(delay);
    if (GameMsgTxtPage::Exist()) GameMsgTxtPage::inst()->ShowGameMode(modeTxt, infoTxt);
}

}  // namespace Hud
