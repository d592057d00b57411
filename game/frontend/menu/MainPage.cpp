/*
 * Fills the main menu and keeps it current while it is in front. Awake binds the shared player
 * model and adds one listener that lasts until OnDestroy. OnBringIn refreshes everything and then
 * adds the remaining listeners, which OnDismiss takes off again, so what changes in between is
 * picked up by the next bring-in. The tap handlers lead to other pages through the page
 * controller, and the army button's tip is worked out from the visit list in LocalUserProfile and
 * the free slots.
 */
#include "game/frontend/menu/MainPage.h"

#include "game/core/base/Callback.h"
#include "game/core/base/MyDebug.h"
#include "game/core/events/Messenger.h"
#include "game/data/records/LevelRecords.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/ProfileEvents.h"
#include "game/data/records/UnitRecords.h"
#include "game/data/records/UserProfile.h"
#include "game/data/tables/SlotMgr.h"
#include "game/data/tables/levels/LevelRewardDataMgr.h"
#include "game/frontend/menu/MainMenuHooks.h"
#include "game/ui/data/UIDataUtils.h"
#include "game/ui/data/UIUtils.h"
#include "game/ui/pages/PageController.h"

SK_REGISTER(MainPage) {}
WEFT_REGISTER(MainPage);
WEFT_REGISTER(FixedIapPackModel);

namespace {
void Pop(const char* page, const char* logLine) {
    MyDebug::Debug::Log(logLine);
    Pages::PageController::inst()->ShowPopPage(page, nullptr);
}
}  // namespace

void FixedIapPackModel::OnClickIap() {
    Pages::PageController::inst()->ShowPopPage("Pack_Page", PageData::Hash("ProductId", productId()));
}

void MainPage::Awake() {
    BasePage::Awake();
    // The child is the PlayerInfo singleton itself, so the values the handlers below write are
    // also what other users of PlayerInfo::Instance() read.
    Players(&PlayerInfo::Instance());
    Messenger<>::AddListener(ProfileEvents::UpdateTipStatus,
                             ::Callback<>(this, &MainPage::OnUpdateTipStatus));
}

void MainPage::OnDestroy() {
    Messenger<>::RemoveListener(ProfileEvents::UpdateTipStatus,
                                ::Callback<>(this, &MainPage::OnUpdateTipStatus));
    // Covers a page destroyed without a dismissal; after a dismissal the guard in Listen makes
    // this a no-op.
    Listen(false);
    BasePage::OnDestroy();
}

void MainPage::Listen(bool on) {
    // Keeps adds and removes paired: a second bring-in without a dismissal must not register the
    // handlers twice, or each message would run them twice.
    if (on == listening_) return;
    listening_ = on;
    // One list serves adding and removing, so the two can't drift apart. The bool message goes
    // through Messenger<bool>, a separate type, and so is handled on its own below; a new event
    // without arguments belongs in this list.
    auto both = [on](auto event, auto handler) {
        if (on)
            Messenger<>::AddListener(event, handler);
        else
            Messenger<>::RemoveListener(event, handler);
    };
    both(ProfileEvents::GoldUpdated, ::Callback<>(this, &MainPage::OnGoldUpdated));
    both(ProfileEvents::FixedIapPackUpdated, ::Callback<>(this, &MainPage::OnFixedIapPackUpdated));
    both(ProfileEvents::UserProfileUpdate, ::Callback<>(this, &MainPage::OnUserProfileUpdate));
    both(MenuEvents::UpdateDailyBonusVisible, ::Callback<>(this, &MainPage::OnRecieveDailyBonus));
    const ::Callback<bool> visible(this, &MainPage::OnMainPageContentVisible);
    if (on)
        Messenger<bool>::AddListener(MenuEvents::MainPageContentVisible, visible);
    else
        Messenger<bool>::RemoveListener(MenuEvents::MainPageContentVisible, visible);
}

void MainPage::OnBringIn(const PageDataPtr& data) {
    BasePage::OnBringIn(data);
    RefreshFixedIap();
    Players()->Refresh();
    Listen(true);
    // Asked for at each bring-in until the stage is recorded as complete. The checker captures
    // nothing, so it stays valid even if the tutorial holds it longer than this page lives; it
    // turns true once Deploy_Page is the base page, which is where OnTapArmyMgr leads.
    if (!TSRecordMgr::inst().IsCompleteToturial(ToturialStage::TS_Main_01)) {
        if (!tutorialChecker_)
            tutorialChecker_ = [] { return Pages::PageController::inst()->CurrentBasePage == "Deploy_Page"; };
        if (auto& begin = MainMenuHooks::Get().beginTutorial)
            begin(ToturialStage::TS_Main_01, tutorialChecker_);
    }
    LocalUserProfile* local = LocalUserProfile::inst();
    // Must come before UpdateArmyBtnTipStatus, which reads the same marker.
    if (local->GetItemListCount() <= 1 && local->IsVisible(ArmyMgrBtn)) local->Visit(ArmyMgrBtn);
    UpdateArmyBtnTipStatus();
    dailyRewardVisible(MainMenuHooks::Get().HasDailyBonus());
    // Undoes a hide received earlier through OnMainPageContentVisible, since that listener is off
    // while the page is dismissed.
    IsContentVisible(true);
    Messenger<bool>::Broadcast(MenuEvents::EnterMapUIPage, true);
    RefreshLevelStar();
}

void MainPage::OnDismiss(const PageDataPtr& data) {
    BasePage::OnDismiss(data);
    Listen(false);
    Messenger<bool>::Broadcast(MenuEvents::EnterMapUIPage, false);
}

void MainPage::OnTapArmyMgr() {
    MyDebug::Debug::Log("Click The AmryMgr Button");
    Hide();
    Pages::PageController::inst()->ShowBasePage("Deploy_Page", nullptr);
    LocalUserProfile* local = LocalUserProfile::inst();
    if (local->GetItemListCount() <= 1) local->Visit(ArmyMgrBtn);
}

void MainPage::OnTapDailyReward() {
    Pop("ReceiveDailyBonusPage", "点击日常奖励...");
}
void MainPage::OnTapRank() {
    Pop("Rank_Page", "Click the Rank list");
}
void MainPage::OnTapAchiev() {
    Pop("Achieve_Page", "CLick the Achievement Btn");
}
void MainPage::OnTapSetting() {
    Pop("Setting_Page", "Click the Setting btn");
}
void MainPage::OnTapAddGold() {
    Pop("GetGold_Page", "Click the Add Gold Button");
}
void MainPage::OnTapPlayer() {
    Pop("PlayerInfo_Page", "Click the avatar");
}

void MainPage::OnTapMap() {
    Pop("LevelMap_Page", "Click the Map Button");
}

void MainPage::OnGoldUpdated() {
    Players()->Gold(UserProfile::inst().Gold());
}

// Only alias and level are copied here; medals and the queue icons wait for the next
// Players()->Refresh().
void MainPage::OnUserProfileUpdate() {
    Players()->playernameText(UserProfile::inst().UserAlias());
    Players()->playerlevelText(std::to_string(UserProfile::inst().Level()));
}

void MainPage::OnFixedIapPackUpdated() {
    RefreshFixedIap();
}
void MainPage::OnMainPageContentVisible(bool visible) {
    IsContentVisible(visible);
}
// The message carries no value and can only hide the mark; OnBringIn is where it may be shown
// again.
void MainPage::OnRecieveDailyBonus() {
    dailyRewardVisible(false);
}

void MainPage::RefreshFixedIap() {
    int n = 0;
    for (const MainMenuHooks::FixedPack& p : MainMenuHooks::Get().FixedPacks()) {
        // A bought pack is skipped before n is raised, so the buttons stay without gaps: of packs
        // A, B and C with B bought, A takes item 0, C takes item 1, and the list is pruned to 2.
        if (FixedPackDataRecordMgr::inst().IsIapPurchased(p.tag)) continue;
        auto item = UIDataUtils::GetWeftCollectionItem<FixedIapPackModel>(FixedPacks(), n++);
        item->productId(p.productId);
        item->SpriteName(UIUtils::GetFixedIapBtnSprite(p.tag));
    }
    UIDataUtils::PruneWeftCollection(FixedPacks(), n);
}

bool MainPage::FreeSlots() const {
    return SlotMgr::Inst().GetFreeArmySlotCnt() + SlotMgr::Inst().GetFreeWeaponSlotCnt() > 0;
}

// Unlike OnUpdateTipStatus, the marker counts here without a look at the length of the visit list.
void MainPage::UpdateArmyBtnTipStatus() {
    armybtntipVisible(LocalUserProfile::inst()->IsVisible(ArmyMgrBtn) || FreeSlots());
}

void MainPage::OnUpdateTipStatus() {
    LocalUserProfile* local = LocalUserProfile::inst();
    // Added before the count is read, so the button's own entry is part of it: a list holding just
    // that entry counts 1 and lights nothing, one more item makes 2 and lights the tip. Free slots
    // light it either way.
    local->Add2VisitList(ArmyMgrBtn);
    // The button's own marker lights the tip only together with another new item.
    armybtntipVisible((local->GetItemListCount() > 1 && local->IsVisible(ArmyMgrBtn)) || FreeSlots());
}

void MainPage::RefreshLevelStar() {
    // Passed over total, such as "12/90" for 12 of 90 sub-tasks.
    SkeCnt(std::to_string(LevelRecordMgr::inst().GetAllNormalLevelPassedSubtaskCnt()) + "/" +
           std::to_string(LevelRewardDataMgr::Inst().GetAllLevelTotalSubTaskCnt()));
}
