#pragma once
#include <string>

#include "game/frontend/menu/PlayerInfo.h"
#include "game/ui/binding/Collection.h"
#include "game/ui/pages/BasePage.h"

// The button of one fixed pack not yet bought.
class FixedIapPackModel : public Weft::Context {
    WEFT_CONTEXT(FixedIapPackModel, Weft::Context)
    WEFT_PROPERTY(productId, std::string)
    WEFT_PROPERTY(SpriteName, std::string)
public:
    // Opens the pack's page.
    void OnClickIap();
    WEFT_COMMAND(OnClickIap)
};

namespace MenuEvents {
inline constexpr const char* EnterMapUIPage = "EnterMapUIPage";
inline constexpr const char* MainPageContentVisible = "MainPageContentVisible";
inline constexpr const char* UpdateDailyBonusVisible = "MSG_UpdateDailyBonusVisible";
}  // namespace MenuEvents

// The main menu: the player panel, the fixed-pack buttons, the marks on the army and daily-reward
// buttons, the campaign's sub-task count and the buttons to the army page and the pop pages.
class MainPage : public BasePage {
    SK_COMPONENT(MainPage, BasePage)
    WEFT_CONTEXT(MainPage, BasePage)
    WEFT_CHILD(Players, PlayerInfo)
    WEFT_COLLECTION(FixedPacks, FixedIapPackModel)
    WEFT_PROPERTY(armybtntipVisible, bool, false)
    WEFT_PROPERTY(IsContentVisible, bool, true)
    WEFT_PROPERTY(dailyRewardVisible, bool, false)
    WEFT_PROPERTY(SkeCnt, std::string)
public:
    static constexpr const char* Name = "MainPage";
    static constexpr const char* ArmyMgrBtn = "ArmyMgr_Btn";

    void OnTapArmyMgr();
    void OnTapDailyReward();
    void OnTapRank();
    void OnTapAchiev();
    void OnTapSetting();
    void OnTapAddGold();
    void OnTapPlayer();
    void OnTapMap();
    WEFT_COMMAND(OnTapArmyMgr)
    WEFT_COMMAND(OnTapDailyReward)
    WEFT_COMMAND(OnTapRank)
    WEFT_COMMAND(OnTapAchiev)
    WEFT_COMMAND(OnTapSetting)
    WEFT_COMMAND(OnTapAddGold)
    WEFT_COMMAND(OnTapPlayer)
    WEFT_COMMAND(OnTapMap)

    void OnGoldUpdated();
    void OnUserProfileUpdate();
    void OnFixedIapPackUpdated();
    void OnMainPageContentVisible(bool visible);
    void OnRecieveDailyBonus();
    void OnUpdateTipStatus();

    void RefreshFixedIap();
    void UpdateArmyBtnTipStatus();
    void RefreshLevelStar();

    void Awake() override;
    void OnDestroy() override;

protected:
    void OnCreate(const PageDataPtr&) override {}
    void OnBringIn(const PageDataPtr& data) override;
    void OnDismiss(const PageDataPtr& data) override;

private:
    void Listen(bool on);
    bool FreeSlots() const;
    std::function<bool()> tutorialChecker_;
    bool listening_ = false;
};
