#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Color.h"
#include "game/battle/field/seams/BattleResult.h"
#include "game/data/settings/GameMode.h"

// What the battlefield asks of the battle screen, which lives above it. The screen installs its
// answers for the World (BattleScreen::Install); until then every call is recorded by nobody and
// does nothing, and the lasting centre message counts as absent.
class BattleScreen {
public:
    virtual ~BattleScreen() = default;

    virtual void FinishGameInTime(GameMode, BattleResult, float /*delayTime*/) {}
    virtual void TrainOver(BattleResult, float /*popResultPageDelay*/) {}
    virtual void UpdateScore(int /*playerScore*/, int /*enemyScore*/) {}
    // Starts the clock label's refresh (every 0.5 s, the first after 0.1 s).
    virtual void RepeatUpdateDisplayTime() {}
    virtual bool HasTextMsg() { return false; }
    virtual void DisplayStaticMsg(const std::string&, engine::Color) {}
    virtual void ClearStaticMsg() {}
    virtual void ShowEtcInfo(const std::string&, float /*fadeIn*/, float /*fadeOut*/, float /*sustain*/) {}

    static void Install(std::shared_ptr<BattleScreen> screen);
    static BattleScreen& Current();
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
};

// The lasting centre message; may be absent.
struct BattlefieldTextMsg {
    static bool Exists() { return BattleScreen::Current().HasTextMsg(); }
    static void DisplayStaticMsg(const std::string& msg, engine::Color color) {
        BattleScreen::Current().DisplayStaticMsg(msg, color);
    }
    static void ClearStaticMsg() { BattleScreen::Current().ClearStaticMsg(); }
};

struct GameMsgTxtPage {
    static void ShowEtcInfo(const std::string& val, float fadeIn, float fadeOut, float sustain) {
        BattleScreen::Current().ShowEtcInfo(val, fadeIn, fadeOut, sustain);
    }
};

struct UIBuildItem {
    // The deploy scheme: every build item is dragged onto the field. Flags show only above 0.
    static constexpr int BUILD_SCHEME = 3;
};
