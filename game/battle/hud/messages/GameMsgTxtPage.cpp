/*
 * Sends each kind of centre text to its own label item, which runs the animation. The Show methods
 * differ in where their times come from: the settings for game mode and info, the caller's hold
 * for the warning and the count-down, and the caller alone for the free hint. A new text of one
 * kind restarts that kind's item and leaves the other fields alone.
 */
#include "game/battle/hud/messages/GameMsgTxtPage.h"

#include "engine/resources/Fields.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scenescript/SceneScript.h"  // patched methods get a Ref-backed self
#include "game/data/tables/GameEtcCfgMgr.h"

SK_REGISTER_NAMED(Hud::GameMsgTxtPage, "GameMsgTxtPage") {
    t.Field("gameModeItem", &Hud::GameMsgTxtPage::gameModeItem)
        .Field("gameInfoItem", &Hud::GameMsgTxtPage::gameInfoItem)
        .Field("warnningTime", &Hud::GameMsgTxtPage::warnningTime)
        .Field("countTime", &Hud::GameMsgTxtPage::countTime)
        .Field("etcInfoItem", &Hud::GameMsgTxtPage::etcInfoItem);
}

namespace Hud {

namespace {
// A missing label shows nothing.
void Show(const engine::Ref<InGameLabelItem>& item, float fadeIn, float fadeOut, float hold,
          const std::string& hint, const std::string& subHint = {}) {
    // The order is fade-in, fade-out, hold, not the order in which they play; swapped floats would
    // still compile.
    if (item) item->ShowText(fadeIn, fadeOut, hold, hint, subHint);
}
}  // namespace

// Each call asks the settings again, so a text gets the values in force when it is shown.
float GameMsgTxtPage::TIME_INFO_FADEIN() {
    return GameEtcCfgMgr::Inst().TimeInfoFadein();
}
float GameMsgTxtPage::TIME_INFO_FADEOUT() {
    return GameEtcCfgMgr::Inst().TimeInfoFadeout();
}
float GameMsgTxtPage::TIME_INFO_SUSTAIN() {
    return GameEtcCfgMgr::Inst().TimeInfoSustain();
}
// The Show methods here do not use the reward times; BattlefieldMsgNotifier::XpTotalTime adds them
// up.
float GameMsgTxtPage::TIME_REWARD_FADEIN() {
    return GameEtcCfgMgr::Inst().TimeRewardFadein();
}
float GameMsgTxtPage::TIME_REWARD_FADEOUT() {
    return GameEtcCfgMgr::Inst().TimeRewardFadeout();
}
float GameMsgTxtPage::TIME_REWARD_SUSTAIN() {
    return GameEtcCfgMgr::Inst().TimeRewardSustain();
}

void GameMsgTxtPage::ShowGameMode(const std::string& majorMsg, const std::string& subMsg) {
    SKIRMISH_PATCHABLE(GameMsgTxtPage, ShowGameMode, majorMsg, subMsg);
    Show(gameModeItem, TIME_INFO_FADEIN(), TIME_INFO_FADEOUT(), TIME_INFO_SUSTAIN(), majorMsg, subMsg);
}

void GameMsgTxtPage::ShowGameInfo(const std::string& val) {
    SKIRMISH_PATCHABLE(GameMsgTxtPage, ShowGameInfo, val);
    Show(gameInfoItem, TIME_INFO_FADEIN(), TIME_INFO_FADEOUT(), TIME_INFO_SUSTAIN(), val);
}

void GameMsgTxtPage::ShowWarnningTime(const std::string& val, float duration) {
    SKIRMISH_PATCHABLE(GameMsgTxtPage, ShowWarnningTime, val, duration);
    // The duration is the hold alone, so both fades come on top: with fades of 0.3 s, a duration
    // of 2 lasts about 2.6 s.
    Show(warnningTime, TIME_INFO_FADEIN(), TIME_INFO_FADEOUT(), duration, val);
}

void GameMsgTxtPage::ShowCountTime(const std::string& val, float duration) {
    SKIRMISH_PATCHABLE(GameMsgTxtPage, ShowCountTime, val, duration);
    // Fades of 0.01 s make the digit appear and vanish almost at once, so it stays full for nearly
    // the whole time.
    Show(countTime, CountFade, CountFade, duration, val);
}

void GameMsgTxtPage::ShowEtcInfo(const std::string& val, float fadeIn, float fadeOut, float sustain) {
    SKIRMISH_PATCHABLE(GameMsgTxtPage, ShowEtcInfo, val, fadeIn, fadeOut, sustain);
    Show(etcInfoItem, fadeIn, fadeOut, sustain, val);
}

}  // namespace Hud
