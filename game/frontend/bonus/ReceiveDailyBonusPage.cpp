/*
 * Fills the daily bonus pop-up and collects the bonus through BonusRecordMgr. The fixed texts are
 * set once at creation, while the amount is read again at each bring-in.
 */
#include "game/frontend/bonus/ReceiveDailyBonusPage.h"

#include "game/core/events/Messenger.h"
#include "game/data/records/BonusRecords.h"
#include "game/data/texts/LanguageManager.h"
#include "game/frontend/menu/MainMenuHooks.h"
#include "game/frontend/menu/MainPage.h"

SK_REGISTER(ReceiveDailyBonusPage) {}
WEFT_REGISTER(ReceiveDailyBonusPage);

void ReceiveDailyBonusPage::OnCreate(const PageDataPtr&) {
    Title(LanguageManager::Text("LoginRevards"));
    Msg(LanguageManager::Text("KeepLogin"));
}

void ReceiveDailyBonusPage::OnBringIn(const PageDataPtr& data) {
    BasePage::OnBringIn(data);
    Amount("X " + std::to_string(BonusRecordMgr::Inst().GetDailyGoldAmount()));
}

void ReceiveDailyBonusPage::OnTapReceive() {
    BonusRecordMgr::Inst().ReceiveDailyBonus();
    // Sent after the bonus is received, so a listener that asks HasDailyBonus again sees the state
    // after collecting.
    Messenger<>::Broadcast(MenuEvents::UpdateDailyBonusVisible);
    Hide();
}

void ReceiveDailyBonusPage::ClickClose() {
    Hide();
}

void ReceiveDailyBonusPage::InstallMenuHooks() {
    MainMenuHooks& hooks = MainMenuHooks::Get();
    // The hooks capture nothing and look the record manager up at each call, so they don't depend
    // on a page instance.
    hooks.generateDailyBonus = [] { BonusRecordMgr::Inst().GenerateDailyBonus(); };
    hooks.hasDailyBonus = [] { return BonusRecordMgr::Inst().HasDailyBonus(); };
}
