#pragma once
#include "game/battle/port/BattleScreen.h"

// The battle screen as the battle reaches it: each call goes to the screen part that shows it
// (the HUD, the deploy bars, the centre messages, the message list, the banners, the camera) when
// that part exists in the scene, and does nothing otherwise, so a battle without a screen still runs.
class BattlefieldScreen : public BattleScreen {
public:
    // Installs the screen for this World (the World's wiring calls it once).
    static void Install();

    void FinishGameInTime(GameMode gameMode, BattleResult battleResult, float delayTime) override;
    void TrainOver(BattleResult result, float popResultPageDelay) override;
    void UpdateScore(int playerScore, int enemyScore) override;
    void UpdateWaveTitle(int wave) override;
    void ShowWaveInfo(int wave, float delay) override;
    void ShowWaveCompeleteInfo(int wave, float delay) override;
    void Message(const std::string& message, engine::Color color) override;
    void RepeatUpdateDisplayTime() override;
    bool HasTextMsg() override;
    void DisplayStaticMsg(const std::string& msg, engine::Color color) override;
    void ClearStaticMsg() override;
    void CaptureC1Msg() override;
    void C1DestroyMsg() override;
    void ShowEtcInfo(const std::string& val, float fadeIn, float fadeOut, float sustain) override;
    void BindDeployBar(BaseBody* unit, float sustain) override;
    engine::Transform* ShakeTrans() override;
};
