#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Color.h"
#include "game/battle/port/BattleResult.h"
#include "game/data/settings/GameMode.h"

class BaseBody;
namespace engine {
class Transform;
}

// The one way up from the battle to the battle screen above it. The screen implements this and
// installs it for its World (BattleScreen::Install); until then every call does nothing, the
// lasting centre message counts as absent and there is no camera to shake. What the screen shows
// it reads from the battle (BattleView) and its notices (BattleEvents); the battle never pushes
// into widgets.
class BattleScreen {
public:
    virtual ~BattleScreen() = default;

    virtual void FinishGameInTime(GameMode, BattleResult, float /*delayTime*/) {}
    virtual void TrainOver(BattleResult, float /*popResultPageDelay*/) {}
    virtual void UpdateScore(int /*playerScore*/, int /*enemyScore*/) {}
    // The wave label of the zombie mode.
    virtual void UpdateWaveTitle(int /*wave*/) {}
    // Centre banners of a wave's start and of its completion, shown `delay` seconds later; a newer
    // banner replaces a pending one.
    virtual void ShowWaveInfo(int /*wave*/, float /*delay*/) {}
    virtual void ShowWaveCompeleteInfo(int /*wave*/, float /*delay*/) {}
    // A line of the battle message list, faded out after a while.
    virtual void Message(const std::string& /*message*/, engine::Color) {}
    // Starts the clock label's refresh (every 0.5 s, the first after 0.1 s).
    virtual void RepeatUpdateDisplayTime() {}
    virtual bool HasTextMsg() { return false; }
    virtual void DisplayStaticMsg(const std::string&, engine::Color) {}
    virtual void ClearStaticMsg() {}
    // The centre messages of a camp tower taken by the player and of the player's camp tower lost.
    virtual void CaptureC1Msg() {}
    virtual void C1DestroyMsg() {}
    virtual void ShowEtcInfo(const std::string&, float /*fadeIn*/, float /*fadeOut*/, float /*sustain*/) {}
    // The deploy-progress bar of a unit deployed from the menu: it follows the unit and fills over
    // `sustain` seconds.
    virtual void BindDeployBar(BaseBody* /*unit*/, float /*sustain*/) {}
    // The node between the battle camera's root and the camera that camera shakes move; null while
    // there is none.
    virtual engine::Transform* ShakeTrans() { return nullptr; }

    static void Install(std::shared_ptr<BattleScreen> screen);
    static bool Installed();
    static BattleScreen& Current();

    // The result page has finished showing: the screen calls this once per battle. What waits for
    // it runs now, in the order it asked.
    static void FinishPageCompleted();
    // Runs `then` once the result page of this battle has finished (at once when it has).
    static void WhenFinishPageCompleted(std::function<void()> then);
    static bool IsFinishPageCompleted();
    // A new battle: its result page has not shown yet, and nothing waits for it.
    static void ResetFinishPage();
};

// The screen's names as the battle calls them.
struct BattlefieldUIMgr {
    static void FinishGameInTime(GameMode gameMode, BattleResult battleResult, float delayTime) {
        BattleScreen::Current().FinishGameInTime(gameMode, battleResult, delayTime);
    }
};

struct TrainBehaviourCtrl {
    static void TrainOver(BattleResult result, float popResultPageDelay) {
        BattleScreen::Current().TrainOver(result, popResultPageDelay);
    }
};

struct BattlefieldMsgNotifier {
    static void RepeatUpdateDisplayTime() { BattleScreen::Current().RepeatUpdateDisplayTime(); }
    static void UpdateScore(int playerScore, int enemyScore) {
        BattleScreen::Current().UpdateScore(playerScore, enemyScore);
    }
    static void UpdateWaveTitle(int wave) { BattleScreen::Current().UpdateWaveTitle(wave); }
    static void ShowWaveInfo(int wave, float delay) { BattleScreen::Current().ShowWaveInfo(wave, delay); }
    static void ShowWaveCompeleteInfo(int wave, float delay) {
        BattleScreen::Current().ShowWaveCompeleteInfo(wave, delay);
    }

    // The banner timings of the game settings, in seconds: the wait before a wave starts, the fixed
    // wait after a cleared one, and how long an info banner and a reward banner take in all (fade in,
    // hold, fade out).
    static float WaveStartDelayTime();
    static float WaveFixedWaitTime();
    static float InfoTotalTime();
    static float XpTotalTime();
};

struct MessageManager {
    static void Message(const std::string& message, engine::Color color) {
        BattleScreen::Current().Message(message, color);
    }
};

// The lasting centre message; may be absent.
struct BattlefieldTextMsg {
    static bool Exists() { return BattleScreen::Current().HasTextMsg(); }
    static void DisplayStaticMsg(const std::string& msg, engine::Color color) {
        BattleScreen::Current().DisplayStaticMsg(msg, color);
    }
    static void ClearStaticMsg() { BattleScreen::Current().ClearStaticMsg(); }
    static void Msg_CaptureC1() { BattleScreen::Current().CaptureC1Msg(); }
    static void Msg_C1Destroy() { BattleScreen::Current().C1DestroyMsg(); }
};

struct GameMsgTxtPage {
    static void ShowEtcInfo(const std::string& val, float fadeIn, float fadeOut, float sustain) {
        BattleScreen::Current().ShowEtcInfo(val, fadeIn, fadeOut, sustain);
    }
};

// The deploy-progress panel: one bar per unit deployed from the menu, for soldiers and forts alike.
struct DeployTimingPanel {
    // Nothing for a sustain of 0 or less.
    static void BindObject(BaseBody* unit, float sustain) {
        if (sustain > 0) BattleScreen::Current().BindDeployBar(unit, sustain);
    }
};

// The battle camera controller as the battle units reach it.
struct TouchScript {
    static engine::Transform* ShakeTrans() { return BattleScreen::Current().ShakeTrans(); }
};

struct UIBuildItem {
    // The deploy scheme: every build item is dragged onto the field. Flags show only above 0.
    static constexpr int BUILD_SCHEME = 3;
};
