#include "game/battle/hud/root/BattlefieldScreen.h"

#include <memory>

#include "game/battle/hud/camera/TouchScript.h"

void BattlefieldScreen::Install() {
    BattleScreen::Install(std::make_shared<BattlefieldScreen>());
}

void BattlefieldScreen::FinishGameInTime(GameMode, BattleResult, float) {}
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
    const Hud::TouchScript* camera = Hud::TouchScript::Instance();
    return camera ? camera->ShakeTrans() : nullptr;
}
