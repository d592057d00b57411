#pragma once
#include <functional>
#include <string>

#include "engine/scene/PerWorld.h"
#include "engine/script/Patch.h"
#include "engine/time/Task.h"
#include "game/core/singletons/ComponentSingleton.h"

namespace Hud {

// Where the HUD panel takes the clock, the wave and the scores: the panel installs these while it
// lives, and each forward is dropped while nothing is installed.
struct HudLabels {
    std::function<void(float)> updateShowTime;
    std::function<void(int)> updateWave;
    std::function<void(int, int)> updateScore;
};

// The battlefield's one way to the screen about waves, scores and the clock: delayed wave and
// game-mode banners on the centre page, the wave and scores on the HUD, the clock twice a second.
// Its waits run on game time.
class BattlefieldMsgNotifier : public ComponentSingleton<BattlefieldMsgNotifier> {
    SK_COMPONENT(BattlefieldMsgNotifier, ComponentSingleton<BattlefieldMsgNotifier>)
public:
    SKIRMISH_PATCHABLE_CLASS_NAMED(BattlefieldMsgNotifier, "BattlefieldMsgNotifier");
    static constexpr float FirstClockUpdate = 0.1f;
    static constexpr float ClockPeriod = 0.5f;

    static engine::PerWorld<HudLabels> hud;

    static float FirstWaveWaitTime();
    static float WaveFixedWaitTime();
    static float WaveStartDelayTime();
    static float InfoTotalTime();
    static float XpTotalTime();

    void RepeatUpdateDisplayTime();
    void UpdateShowTime();
    void UpdateWaveTitle(int wave);
    void UpdateScore(int playerScore, int enemyScore);
    void ShowWaveInfo(int currentWave, float delay);
    void ShowGameInfo(const std::string& text, float delay);
    void ShowWaveCompeleteInfo(int currentWave, float delay);
    void DelayShowGameMode(const std::string& modeTxt, const std::string& infoTxt);
    void ShowGameInfoUseGameModeRes(const std::string& info, const std::string& subInfo, float delay);
    void UpdateFightStatus(const std::string&) {}
    void UpdateFightStatus(const std::string&, const std::string&) {}
    void UpdateFightStatus(int, const std::string&) {}
    void Release() override {}

private:
    engine::Task DelayedInfo(std::string text, float delay);
    engine::Task DelayedGameMode(std::string modeTxt, std::string infoTxt, float delay);
};

}  // namespace Hud
