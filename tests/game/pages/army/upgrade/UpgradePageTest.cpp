// The upgrade tab: its lists, its detail panel, the upgrade and early-unlock checks and payments,
// the new-unit marks and the tutorial's two stages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/UIGrid.h"
#include "engine/gui/UILabel.h"
#include "game/core/events/Messenger.h"
#include "game/core/pools/ZPoolManager.h"
#include "game/data/records/LevelRecords.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/ProfileEvents.h"
#include "game/online/client/Client.h"
#include "game/pages/army/unitview/UnitInfoRowCtrl.h"
#include "game/pages/army/upgrade/UpgradePage.h"
#include "game/ui/overlays/PromptMsgPage.h"
#include "game/ui/pages/AlertPages.h"
#include "game/ui/pages/PageController.h"
#include "tests/game/pages/army/support/ArmyFixture.h"

namespace {

// Opens the upgrade tab from its template, sets up a player with experience, gold and unit
// records, taps the tab's buttons and checks the panel, the alerts, the gold and the requests
// sent. Profile and records are shared singletons that the page reads, so a test changes them
// first, then refills the list or panel, then taps. A tap acts on the unit last shown. Items and
// alerts need frames to appear or close, which is why Frames stands between an action and its
// checks.
const std::string Orange = "[ff7c22]", End = "[-]";

class Upgrade : public army_test::ArmyFixture {
protected:
    void SetUp() override {
        ArmyFixture::SetUp();
        Texts(R"({"UPGRADE": "Upgrade", "EARLY_UNLOCK": "Unlock now", "UNLOCK_NEED": "At level {0}",
                  "ERRMSG_MAXLEVEL": "Top level", "ERRMSG_REQUIREDLEVEL": "Level too low",
                  "NOT_ENOUGH_GOLD": "Gold short", "NEED_MOREGOLD": "More gold", "GET_MOREGOLD": "Get gold",
                  "CONFIRM_LOCK": "Unlock {0}?", "UnitName_E1": "Rifle", "UnitName_E3": "Sniper",
                  "UpgradeNotice": "{0} now lv{1}", "TRAIN_COST": "Cost {0}", "CANCEL": "No", "OK": "Ok", "最高等级": "Highest"})");
        {
            // The pool manager is created inside a creation scope, as Texts does for the language
            // object, and before any test opens the page.
            engine::World::CreationScope scope;
            world_->CreateObject("Pools")->AddComponent<ZPoolManager>();
        }
        // With these stages complete, opening the tab starts no tutorial in the other tests. The
        // last test loads its own tutorial records to undo this.
        TSRecordMgr::inst().SetStageComplete(ToturialStage::TS_Main_01);
        TSRecordMgr::inst().SetStageComplete(ToturialStage::TS_Upgrade_02);
        TSRecordMgr::inst().SetStageComplete(ToturialStage::TS_ToQueuePage_03);
        // Drops whatever the set-up itself recorded, so the requests a test reads are its own.
        sent.clear();
    }
    // The tab as the deploy page shows it, its items built.
    void Open() {
        root = Make("UIs/Upgrade_Page");
        ASSERT_TRUE(root);
        page = root->GetComponent<UpgradePage>();
        // The static instance must be the page just made; this matters when a test destroys one
        // page and opens another.
        ASSERT_EQ(UpgradePage::Instance(), page);
        // The items build themselves during these frames, and the first army unit's item fills the
        // detail panel as it does so.
        Frames(3);
    }
    // Both calls set totals and do not add: a case with 99 gold may follow one that ended with
    // 500.
    void Player(int exp, int gold) {
        UserProfile::inst().Exp(exp);
        UserProfile::inst().Gold(gold);
    }
    // The list is refilled first so that its items follow records changed since Open; the second
    // call then picks the unit the buttons will act on.
    void Select(const std::string& code) {
        page->RefreshList();
        page->RefreshUnitInfo(code);
    }
    static std::vector<std::string> Codes(Weft::Collection<UpgradeUnitModel>& list) {
        std::vector<std::string> out;
        for (int i = 0; i < list.Count(); ++i) out.push_back(list.GetItem(i)->selfUnitCode);
        return out;
    }
    // Searches the army list, then the weapon list, and gives null for a code in neither. Tests
    // call it again after each refill and do not keep the pointer.
    UpgradeUnitModel* Item(const std::string& code) {
        for (auto* list : {&page->armytotalList(), &page->weapontotalList()})
            for (int i = 0; i < list->Count(); ++i)
                if (list->GetItem(i)->selfUnitCode == code) return list->GetItem(i);
        return nullptr;
    }
    // The static instance alone does not tell whether the alert is up, so it is returned only
    // while its pop page is active. Null therefore means no alert is shown.
    AlertDialogPage* Alert() {
        return Pages::PageController::inst()->IsPopPageActive("AlertDlg_Page") ? AlertDialogPage::Instance
                                                                               : nullptr;
    }
    engine::SceneObject* root = nullptr;
    UpgradePage* page = nullptr;
};

TEST_F(Upgrade, ListsEveryOwnableUnitAndSelectsTheFirstArmyUnit) {
    // Set before Open, because the page builds its items from the profile and records as it opens.
    Player(0, 150);
    UnitRecordMgr::inst().LoadUnitsLevel(R"({"E2": 3})");
    LocalUserProfile::inst()->ConfArmyList({"E2"});
    Open();
    EXPECT_EQ(Codes(page->armytotalList()), (std::vector<std::string>{"E1", "E2", "E3", "T1"}));
    EXPECT_EQ(Codes(page->weapontotalList()), (std::vector<std::string>{"M5", "S1", "S2"}));
    struct Row {
        const char* code;
        bool locked, equipped, canUpgrade;
        const char* level;
    };
    const Row rows[] = {
        // Level 1 to 2 costs 100 of the 150: marked, though the player's level refuses it.
        {"E1", false, false, true, "lv1"},
        {"E2", false, true, false, "lv3"},  // at the top level
        {"E3", true, false, false, ""},
        {"S2", true, false, false, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        UpgradeUnitModel* item = Item(r.code);
        ASSERT_TRUE(item);
        // Lock and mask go together, and the level label is their opposite: a locked item hides it
        // and has an empty level text.
        EXPECT_EQ(item->lockVisible(), r.locked);
        EXPECT_EQ(item->maskVisible(), r.locked);
        EXPECT_EQ(item->levelVisible(), !r.locked);
        EXPECT_EQ(item->IsEquiped(), r.equipped);
        EXPECT_EQ(item->CanUpgrade(), r.canUpgrade);
        EXPECT_EQ(item->armylvText(), r.level);
    }
    EXPECT_EQ(Item("E3")->traincostText(), "4");
    // Each fill describes the item anew, so its template rebuilds its icon.
    const std::string before = Item("E1")->constructText();
    EXPECT_NE(before.find(R"("ICON":"E1")"), std::string::npos) << before;
    page->RefreshList();
    // Nothing about E1 changed between the two fills, yet the text must differ.
    EXPECT_NE(Item("E1")->constructText(), before);
    // A purchased M6, which no list names, comes after every weapon as an unlocked item.
    UnitRecordMgr::inst().LoadPurchasedUnits(R"(["M6"])");
    page->RefreshList();
    EXPECT_EQ(Codes(page->weapontotalList()), (std::vector<std::string>{"M5", "S1", "S2", "M6"}));
    EXPECT_FALSE(Item("M6")->lockVisible());
    EXPECT_EQ(Item("M6")->armylvText(), "lv1");
    // The first army unit's item built itself and filled the panel.
    EXPECT_EQ(UpgradePage::CurAvatar(), "E1");
    EXPECT_EQ(page->Unitcode(), "E1");
    EXPECT_EQ(page->unitnameText(), "Rifle");
    // One avatar remains although the list has been refilled twice since Open.
    EXPECT_EQ(page->transAvatar->childCount(), 1);
    EXPECT_EQ(page->AttrGrid->transform()->childCount(), 3);  // Hp, Atk*AtkSpd, MovSpd
}

TEST_F(Upgrade, TheDetailPanelTellsTheActionAndItsPrice) {
    struct Case {
        const char* what;
        const char* code;
        int exp, gold;
        const char* levels;
        bool btn1, btn2;
        std::string hint, price, tip, maxlevel;
    };
    // The upgrade price turns orange below the cost, as with 99 of 100 gold, while an unlock price
    // stays plain here even at 0 gold. E3 follows the unlocked E2, so the button offers the unlock
    // and the needed level goes to the tip; T1 follows the locked E3, so the level replaces the
    // button's text and the tip is empty. The top-level row expects the same hint and price as the
    // row before it, with both buttons hidden, so keep those two together.
    const Case cases[] = {
        {"an upgrade paid for", "E1", 0, 100, "{}", true, false, "Upgrade", "100", "", ""},
        {"an upgrade short of gold", "E1", 0, 99, "{}", true, false, "Upgrade", Orange + "100" + End, "", ""},
        {"the top level", "E1", 0, 99, R"({"E1": 3})", false, false, "Upgrade", Orange + "100" + End, "",
         "[4f77d1]Top level[-]"},
        {"a locked unit whose predecessor is unlocked", "E3", 0, 0, "{}", false, true, "Unlock now", "400",
         "At level 2", ""},
        {"a locked unit whose predecessor is locked", "T1", 0, 0, "{}", false, true,
         Orange + "At level 3" + End, "900", "", ""},
        {"a weapon after an unlocked one", "S2", 0, 0, "{}", false, true, "Unlock now", "800", "At level 3",
         ""},
    };
    // The page is opened once, and each case refreshes only the panel, not the list.
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player(c.exp, c.gold);
        UnitRecordMgr::inst().LoadUnitsLevel(c.levels);
        page->RefreshUnitInfo(c.code);
        EXPECT_EQ(page->btn1Visible(), c.btn1);
        EXPECT_EQ(page->btn2Visible(), c.btn2);
        EXPECT_EQ(page->btnhintText(), c.hint);
        EXPECT_EQ(page->upgradecostValue(), c.price);
        EXPECT_EQ(page->tipunlockText(), c.tip);
        EXPECT_EQ(page->maxlevelText(), c.maxlevel);
    }
    // A locked unit shows level 1 and what an upgrade to level 2 would give.
    page->RefreshUnitInfo("E3");
    EXPECT_EQ(page->levelText(), "[dbdbdb]1[-]");
    EXPECT_EQ(page->gainexpText(), "+60");
    EXPECT_EQ(page->traincostText(), "[959595]Cost [dbdbdb]4[-][-]");
    // The airborne drops show their fixed rows whatever the display table says.
    page->RefreshUnitInfo("S1");
    // Only active rows are collected, since the grid may still hold hidden ones from a unit shown
    // earlier. The four values are level and count for each drop: riflemen 1 and x2, rockets 1 and
    // x1.
    std::vector<std::string> rows;
    for (int i = 0; i < page->AttrGrid->transform()->childCount(); ++i) {
        engine::SceneObject* row = page->AttrGrid->transform()->GetChild(i)->gameObject();
        if (row->activeSelf()) rows.push_back(row->GetComponent<UnitInfoRowCtrl>()->labelcurValue->text());
    }
    EXPECT_EQ(rows,
              (std::vector<std::string>{"[dbdbdb]1[-]", "[dbdbdb]x2[-]", "[dbdbdb]1[-]", "[dbdbdb]x1[-]"}));
}

TEST_F(Upgrade, UpgradeChecksInOrderAndPaysOnlyWhenAllPass) {
    struct Case {
        const char* what;
        int exp, gold;
        const char* levels;
        const char* title;  // the alert, "" for none
        const char* content;
        int goldAfter, levelAfter;
    };
    // The first row fails on level, experience and gold at once and must report the top level. The
    // second has gold to spare and fails on the player's level alone, the third on 1 missing gold
    // alone. Those two alerts share a title, so the content tells them apart. The paying row stays
    // last because the checks after the loop read its result.
    const Case cases[] = {
        {"top level first, even when poor", 0, 0, R"({"E1": 3})", "Highest", "Top level", 0, 3},
        {"player level too low", 0, 500, "{}", "More gold", "Level too low", 500, 1},
        {"gold short", 100, 99, "{}", "More gold", "Gold short", 99, 1},
        {"exactly the cost leaves 0", 100, 100, "{}", "", "", 0, 2},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player(c.exp, c.gold);
        UnitRecordMgr::inst().LoadUnitsLevel(c.levels);
        // Cleared after the records are loaded, so only requests caused by the tap remain.
        sent.clear();
        Select("E1");
        page->OnTapUpgrade();
        Frames(1);
        AlertDialogPage* alert = Alert();
        if (*c.title) {
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->titleText(), c.title);
            EXPECT_EQ(alert->contentText(), c.content);
            EXPECT_TRUE(sent.empty());
            alert->OnTapButton1();
            // Lets the alert finish closing; otherwise the next case would still find this one
            // active.
            Frames(15);
            EXPECT_FALSE(Alert());
        } else {
            EXPECT_FALSE(alert);
            EXPECT_EQ(Methods(), (std::vector<std::string>{"UpgradeUnitLevel"}));
            EXPECT_EQ(sent[0].values, Json::array({"E1"}));
            // The upgrade also earns experience: 100 becomes 140.
            EXPECT_EQ(UserProfile::inst().Exp(), c.exp + 40);
        }
        // Checked for both outcomes, so a refusal is also shown to take no gold and raise no
        // level.
        EXPECT_EQ(UserProfile::inst().Gold(), c.goldAfter);
        EXPECT_EQ(UnitRecordMgr::inst().GetUnitLevel("E1"), c.levelAfter);
    }
    // The success's notice and the panel after it.
    auto* prompt = Pages::PageController::inst()->GetActivePage("PromptMsgPage");
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->GetComponent<PromptMsgPage>()->sustain, 3);
    EXPECT_EQ(prompt->GetComponent<PromptMsgPage>()->msgTxt->text(), "Rifle now lv2");
    // The test calls no Select after the payment, so the page must have refreshed panel and list
    // by itself.
    EXPECT_EQ(page->levelText(), "[dbdbdb]2[-]");
    EXPECT_EQ(Item("E1")->armylvText(), "lv2");
}

TEST_F(Upgrade, TheGoldAlertLeadsToTheGoldShop) {
    // Experience 100 passes the level check, which leaves the 10 gold against a cost of 100 as the
    // reason for the alert.
    Player(100, 10);
    Open();
    Select("E1");
    page->OnTapUpgrade();
    Frames(1);
    ASSERT_TRUE(Alert());
    EXPECT_EQ(Alert()->btn1Text(), "No");
    EXPECT_EQ(Alert()->btn2Text(), "Get gold");
    Alert()->OnTapButton2();
    Frames(15);
    EXPECT_FALSE(Alert());
    // Either outcome counts: the shop page is up, or an error naming it was logged because it
    // could not be shown.
    EXPECT_TRUE(Pages::PageController::inst()->IsPopPageActive("GetGold_Page") ||
                Logged(engine::LogKind::Error, "GetGold_Page"));
}

TEST_F(Upgrade, EarlyUnlockConfirmsThePriceAndPaysOnce) {
    struct Case {
        const char* what;
        int gold;
        std::string price;        // on the confirmation
        const char* secondTitle;  // after confirming; "" when it closed
        int goldAfter;
        bool unlocked;
    };
    // E3 costs 400. With 399 the confirmation still opens, and gold is checked only after it is
    // confirmed; with 400 the payment leaves 0.
    const Case cases[] = {
        {"short: orange price, then the gold alert", 399, Orange + "400" + End, "More gold", 399, false},
        {"enough", 400, "400", "", 0, true},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player(0, c.gold);
        // Empties the purchases and, with experience at 0, makes E3 locked again for each case.
        UnitRecordMgr::inst().LoadPurchasedUnits("[]");
        sent.clear();
        Select("E3");
        ASSERT_TRUE(page->IsCanUnlock());
        page->OnTapEaryunlock();
        Frames(1);
        ASSERT_TRUE(Alert());
        EXPECT_EQ(Alert()->titleText(), "Unlock now");
        EXPECT_EQ(Alert()->contentText(), "Unlock Sniper?");
        EXPECT_EQ(Alert()->btn2Text(), c.price);
        Alert()->OnTapButton2();
        Frames(15);
        if (*c.secondTitle) {
            // Confirmation and gold alert use the same page, so an active alert proves nothing
            // until its title is compared.
            ASSERT_TRUE(Alert());
            EXPECT_EQ(Alert()->titleText(), c.secondTitle);
            Alert()->OnTapButton1();
            Frames(15);
        } else {
            EXPECT_FALSE(Alert());
        }
        EXPECT_EQ(UserProfile::inst().Gold(), c.goldAfter);
        EXPECT_EQ(UnitRecordMgr::inst().IsUnlock("E3"), c.unlocked);
        EXPECT_EQ(Methods(),
                  c.unlocked ? std::vector<std::string>{"AdvUnlockUnit"} : std::vector<std::string>{});
    }
    // The paying case ran last, and the page has refreshed both the item and the panel without
    // another Select.
    EXPECT_FALSE(Item("E3")->lockVisible());
    EXPECT_TRUE(page->btn1Visible());
}

// The unit may come by another way while the confirmation is up (a level reached, a purchase):
// its price button asks again and takes nothing then.
TEST_F(Upgrade, AUnitUnlockedMeanwhileIsNeverPaidFor) {
    Player(0, 1000);
    Open();
    Select("E3");
    page->OnTapEaryunlock();
    Frames(1);
    ASSERT_TRUE(Alert());
    UserProfile::inst().Exp(100);  // level 2 unlocks E3
    // Cleared only once the confirmation is up and the level raised, so any request found later
    // comes from the price button.
    sent.clear();
    Alert()->OnTapButton2();
    Frames(15);
    EXPECT_FALSE(Alert());
    // 1000 gold would cover the price of 400, so the unchanged sum shows that the unlock check
    // refused it, not a shortage.
    EXPECT_EQ(UserProfile::inst().Gold(), 1000);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(page->btn1Visible()) << "the panel shows the unit unlocked";
}

TEST_F(Upgrade, AnIneligibleUnitsUnlockButtonDoesNothing) {
    // 5000 gold is more than T1's price of 900, so only its locked predecessor E3 can stop the
    // unlock. The expected log line says that the condition for early unlocking is not met.
    Player(0, 5000);
    Open();
    Select("T1");
    ASSERT_FALSE(page->IsCanUnlock());
    page->OnTapEaryunlock();
    Frames(1);
    EXPECT_FALSE(Alert());
    EXPECT_EQ(UserProfile::inst().Gold(), 5000);
    EXPECT_TRUE(Logged(engine::LogKind::Info, "未达到提前解锁条件"));
}

TEST_F(Upgrade, NewUnitMarksShowWhileTheTabsMarkerIsPending) {
    LocalUserProfile* local = LocalUserProfile::inst();
    Open();
    // The page must already be open, as it is the page that answers this message by marking the
    // item.
    Messenger<std::vector<std::string>>::Broadcast("MSG_UnlockNewUinit", std::vector<std::string>{"E2"});
    Frames(1);
    EXPECT_TRUE(Item("E2")->tipVisible()) << "the event marks the army item";
    // A refill keeps the marks only while this marker is pending, so it is added before the list
    // is refreshed.
    local->Add2VisitList(UpgradePage::ChildUpgrade);
    page->RefreshList();
    EXPECT_TRUE(Item("E2")->tipVisible());
    // Leaving the tab visits its marker; a refill then shows no mark.
    root->SetActive(false);
    EXPECT_FALSE(local->IsVisible(UpgradePage::ChildUpgrade));
    // Showing the tab again refills its items within these frames, now with the marker visited.
    root->SetActive(true);
    Frames(2);
    EXPECT_FALSE(Item("E2")->tipVisible());
}

TEST_F(Upgrade, TheTutorialStagesStartOnlyWithGoldEnough) {
    struct Case {
        const char* what;
        int gold;
        int e1Level;
        std::vector<std::string> begun;
        bool upgradeStageDone;
    };
    // 200 gold is the threshold, and 199 starts nothing. With E1 already at level 2 the upgrade
    // stage is marked complete without being begun, and the next one starts instead. begun holds
    // stage numbers as text.
    const Case cases[] = {
        {"199 gold: nothing", 199, 1, {}, false},
        {"upgrade E1 first", 200, 1, {"2"}, false},
        {"E1 already at 2: on to the queue", 200, 2, {"3"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the completed stages from the set-up with the first one only; the assert makes
        // sure the upgrade stage is open again.
        TSRecordMgr::inst().LoadTSData(R"({"Toturial": ["st_1"]})");
        ASSERT_FALSE(TSRecordMgr::inst().IsCompleteToturial(ToturialStage::TS_Upgrade_02));
        Player(0, c.gold);
        UnitRecordMgr::inst().LoadUnitsLevel("{\"E1\": " + std::to_string(c.e1Level) + "}");
        std::vector<std::string> begun;
        // Installed before Open because the page begins a stage while it opens. Each case installs
        // its own hook, writing to its own list.
        UpgradePage::beginToturial.Install(
            [&begun](ToturialStage s, std::function<bool()>) { begun.push_back(std::to_string(int(s))); });
        // The page of the previous case goes first, so that Open finds the new one as the static
        // instance. In the first case there is none.
        if (root) engine::World::DestroyImmediate(root);
        Open();
        Frames(2);
        EXPECT_EQ(begun, c.begun);
        EXPECT_EQ(TSRecordMgr::inst().IsCompleteToturial(ToturialStage::TS_Upgrade_02), c.upgradeStageDone);
    }
}

}  // namespace
