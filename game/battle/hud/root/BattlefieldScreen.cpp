/*
 * Passes the battle's screen calls on to the HUD parts that carry them out. The object holds no
 * state: a part is looked up again at each call, so no pointer to a scene object is kept between
 * calls. Install hands the one instance to the BattleScreen base, and the battle then reaches
 * these methods through the base's virtual functions.
 */
#include "game/battle/hud/root/BattlefieldScreen.h"

#include <memory>

#include "game/battle/hud/bars/DeployTimingPanel.h"
#include "game/battle/hud/camera/TouchScript.h"
#include "game/battle/hud/messages/BattlefieldMsgNotifier.h"
#include "game/battle/hud/messages/BattlefieldTextMsg.h"
#include "game/battle/hud/messages/GameMsgTxtPage.h"
#include "game/battle/hud/messages/MessageManager.h"
#include "game/battle/hud/root/BattlefieldUIMgr.h"
#include "game/battle/hud/training/TrainBehaviourCtrl.h"
#include "game/battle/units/common/BaseBody.h"

void BattlefieldScreen::Install() {
    BattleScreen::Install(std::make_shared<BattlefieldScreen>());
}

void BattlefieldScreen::FinishGameInTime(GameMode gameMode, BattleResult battleResult, float delayTime) {
    if (Hud::BattlefieldUIMgr::Exist())
        Hud::BattlefieldUIMgr::inst()->FinishGameInTime(gameMode, battleResult, delayTime);
}
// Goes to a static function, so no instance is looked up here.
void BattlefieldScreen::TrainOver(BattleResult result, float popResultPageDelay) {
    Hud::TrainBehaviourCtrl::TrainOver(result, popResultPageDelay);
}
void BattlefieldScreen::UpdateScore(int playerScore, int enemyScore) {
    Hud::BattlefieldMsgNotifier::inst()->UpdateScore(playerScore, enemyScore);
}
void BattlefieldScreen::UpdateWaveTitle(int wave) {
    Hud::BattlefieldMsgNotifier::inst()->UpdateWaveTitle(wave);
}
void BattlefieldScreen::ShowWaveInfo(int wave, float delay) {
    Hud::BattlefieldMsgNotifier::inst()->ShowWaveInfo(wave, delay);
}
void BattlefieldScreen::ShowWaveCompeleteInfo(int wave, float delay) {
    Hud::BattlefieldMsgNotifier::inst()->ShowWaveCompeleteInfo(wave, delay);
}
void BattlefieldScreen::Message(const std::string& message, engine::Color color) {
    if (Hud::MessageManager* list = Hud::MessageManager::_instance()) list->Message(message, color);
}
void BattlefieldScreen::RepeatUpdateDisplayTime() {
    Hud::BattlefieldMsgNotifier::inst()->RepeatUpdateDisplayTime();
}
// Makes the same lookup as DisplayStaticMsg and ClearStaticMsg, so false means that those two
// would do nothing at this moment.
bool BattlefieldScreen::HasTextMsg() {
    return Hud::BattlefieldTextMsg::inst() != nullptr;
}
void BattlefieldScreen::DisplayStaticMsg(const std::string& msg, engine::Color color) {
    if (Hud::BattlefieldTextMsg* m = Hud::BattlefieldTextMsg::inst()) m->DisplayStaticMsg(msg, color);
}
void BattlefieldScreen::ClearStaticMsg() {
    if (Hud::BattlefieldTextMsg* m = Hud::BattlefieldTextMsg::inst()) m->ClearStaticMsg();
}
void BattlefieldScreen::CaptureC1Msg() {
    Hud::BattlefieldTextMsg::Msg_CaptureC1();
}
void BattlefieldScreen::C1DestroyMsg() {
    Hud::BattlefieldTextMsg::Msg_C1Destroy();
}
// The three times are all floats, with sustain last, after both fades; swapped arguments would
// still compile.
void BattlefieldScreen::ShowEtcInfo(const std::string& val, float fadeIn, float fadeOut, float sustain) {
    if (Hud::GameMsgTxtPage::Exist()) Hud::GameMsgTxtPage::inst()->ShowEtcInfo(val, fadeIn, fadeOut, sustain);
}
// The unit is tested first because its transform is read here. The panel is given that transform
// and not the unit itself.
void BattlefieldScreen::BindDeployBar(BaseBody* unit, float sustain) {
    if (unit && Hud::DeployTimingPanel::Exist())
        Hud::DeployTimingPanel::inst()->BindObject(unit->transform(), sustain);
}
// Null when the scene has no touch camera, so a caller has to test the result before using it.
engine::Transform* BattlefieldScreen::ShakeTrans() {
    const Hud::TouchScript* camera = Hud::TouchScript::Instance();
    return camera ? camera->ShakeTrans() : nullptr;
}
