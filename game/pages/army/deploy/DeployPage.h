#pragma once
#include <string>

#include "engine/scene/Ref.h"
#include "game/ui/pages/BasePage.h"

// The army management base page: the troop queue, unit upgrade and props tabs, one shown at a
// time, the player's gold with the way to the gold shop, the way back to the main page and the red
// dots that point at new units and free queue slots.
class DeployPage : public BasePage {
    SK_COMPONENT(DeployPage, BasePage)
    WEFT_CONTEXT(DeployPage, BasePage)
    WEFT_PROPERTY(tipqueueVisible, bool, false)
    WEFT_PROPERTY(tipupgradeVisible, bool, false)
    WEFT_PROPERTY(Gold, int, 0)
public:
    static constexpr const char* Name = "Deploy_Page";
    static constexpr const char* Child_Queue = "Child_Queue";
    static constexpr const char* Child_Upgrade = "Child_Upgrade";
    static constexpr int QueueTab = 0, UpgradeTab = 1, PropTab = 2;
    // Sprites of a tab toggle switched on and off.
    static constexpr const char* ToggleOnSprite = "btn_primary_normal";
    static constexpr const char* ToggleOffSprite = "btn_secondary_normal";

    // Whose children are the tab contents and the tab toggles, in tab order.
    engine::Ref<engine::Transform> childContainer;
    engine::Ref<engine::Transform> toggleContainer;

    static DeployPage* Instance();
    // The current tab, kept between openings of the page (the upgrade tab at first).
    static int curToggleIndex();
    static void curToggleIndex(int index);
    // "Queue_Page", "Upgrade_Page" or "Prop_Page" for the current tab.
    static std::string GetCurTabname();

    void Refresh();
    void FillTab(engine::Transform& tab);
    void UpdateQueuetipStatus();
    // The marker of a tab's button: its content node's name and "_btn".
    std::string ButtonMarker(int tab) const;
    bool ToggleOn(int tab) const;

    void OnToggleQueue();
    void OnToggleUpgrade();
    void OnToggleProp();
    void OnTapBack();
    void OnTapAddGold();
    WEFT_COMMAND(OnToggleQueue)
    WEFT_COMMAND(OnToggleUpgrade)
    WEFT_COMMAND(OnToggleProp)
    WEFT_COMMAND(OnTapBack)
    WEFT_COMMAND(OnTapAddGold)

    void OnUpdateTipStatus();
    void OnGoldUpdated();

    void Awake() override;
    void OnDestroy() override;

protected:
    void OnCreate(const PageDataPtr&) override {}
    void OnBringIn(const PageDataPtr& data) override;
    void OnDismiss(const PageDataPtr& data) override;

private:
    void ActiveChild(int index);
    void SwitchToggles(int index);
    void ListenGold(bool on);
    bool listeningGold_ = false;
};
