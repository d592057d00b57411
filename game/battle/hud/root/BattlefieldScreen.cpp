#include "game/battle/hud/root/BattlefieldScreen.h"

#include <memory>

#include "game/battle/hud/root/BattlefieldUIMgr.h"

void BattlefieldScreen::Install() {
    BattleScreen::Install(std::make_shared<BattlefieldScreen>());
}

void BattlefieldScreen::FinishGameInTime(GameMode gameMode, BattleResult battleResult, float delayTime) {
    if (Hud::BattlefieldUIMgr::Exist())
        Hud::BattlefieldUIMgr::inst()->FinishGameInTime(gameMode, battleResult, delayTime);
}
void BattlefieldScreen::TrainOver(BattleResult, float) {}
void BattlefieldScreen::UpdateScore(int, int) {}
void BattlefieldScreen::UpdateWaveTitle(int) {}
void BattlefieldScreen::ShowWaveInfo(int, float) {}
void BattlefieldScreen::ShowWaveCompeleteInfo(int, float) {}
void BattlefieldScreen::Message(const std::string&, engine::Color) {}
void BattlefieldScreen::RepeatUpdateDisplayTime() {}
bool BattlefieldScreen::HasTextMsg() {
    return false;
}
void BattlefieldScreen::DisplayStaticMsg(const std::string&, engine::Color) {}
void BattlefieldScreen::ClearStaticMsg() {}
void BattlefieldScreen::CaptureC1Msg() {}
void BattlefieldScreen::C1DestroyMsg() {}
void BattlefieldScreen::ShowEtcInfo(const std::string&, float, float, float) {}
void BattlefieldScreen::BindDeployBar(BaseBody*, float) {}
engine::Transform* BattlefieldScreen::ShakeTrans() {
    return nullptr;
}
