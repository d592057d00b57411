/*
 * Keeps, per World, the installed screen, a flag that the result page has finished and the
 * callbacks waiting for it. The battle's calls reach the screen through Current. ResetFinishPage
 * opens a battle and FinishPageCompleted closes it; callbacks asked for in between are queued.
 */
#include "game/battle/port/BattleScreen.h"

#include <utility>
#include <vector>

#include "engine/scene/PerWorld.h"
#include "game/data/tables/GameEtcCfgMgr.h"

namespace {
struct Port {
    std::shared_ptr<BattleScreen> screen;
    bool finishPageCompleted = false;
    std::vector<std::function<void()>> waiting;
};
engine::PerWorld<Port> port;
}  // namespace

void BattleScreen::Install(std::shared_ptr<BattleScreen> s) {
    port->screen = std::move(s);
}

bool BattleScreen::Installed() {
    return port->screen != nullptr;
}

BattleScreen& BattleScreen::Current() {
    std::shared_ptr<BattleScreen>& s = port->screen;
    // With none installed, a plain BattleScreen is made and kept, so callers get a valid reference
    // whose calls do nothing.
    if (!s) s = std::make_shared<BattleScreen>();
    return *s;
}

void BattleScreen::FinishPageCompleted() {
    // Set before the callbacks run, so a callback that calls WhenFinishPageCompleted again has its
    // new one run at once instead of queued.
    port->finishPageCompleted = true;
    // Taken out first: a handler may start a new battle or wait again.
    std::vector<std::function<void()>> run = std::exchange(port->waiting, {});
    for (auto& then : run) then();
}

void BattleScreen::WhenFinishPageCompleted(std::function<void()> then) {
    if (port->finishPageCompleted)
        then();
    else
        port->waiting.push_back(std::move(then));
}

bool BattleScreen::IsFinishPageCompleted() {
    return port->finishPageCompleted;
}

void BattleScreen::ResetFinishPage() {
    port->finishPageCompleted = false;
    port->waiting.clear();
}

float BattlefieldMsgNotifier::WaveStartDelayTime() {
    return GameEtcCfgMgr::Inst().WaveStartDelayTime();
}

float BattlefieldMsgNotifier::WaveFixedWaitTime() {
    return GameEtcCfgMgr::Inst().WaveFixedWaitTime();
}

float BattlefieldMsgNotifier::InfoTotalTime() {
    const GameEtcCfgMgr& etc = GameEtcCfgMgr::Inst();
    return etc.TimeInfoFadein() + etc.TimeInfoFadeout() + etc.TimeInfoSustain();
}

float BattlefieldMsgNotifier::XpTotalTime() {
    const GameEtcCfgMgr& etc = GameEtcCfgMgr::Inst();
    return etc.TimeRewardFadein() + etc.TimeRewardFadeout() + etc.TimeRewardSustain();
}
