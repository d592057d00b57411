// The deploy page: which tab shows, the red dots of the queue and upgrade tabs, the gold shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/UIRoot.h"
#include "game/core/events/Messenger.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/PlayerRecordReaders.h"
#include "game/data/records/ProfileEvents.h"
#include "game/data/tables/SlotMgr.h"
#include "game/pages/army/deploy/DeployPage.h"
#include "game/ui/pages/PageController.h"
#include "tests/game/pages/army/support/ArmyFixture.h"

namespace {

using List = std::vector<std::string>;

// Shows the page through the page controller, as a player's tap would, and reads its state back
// from the page instance.
class Deploy : public army_test::ArmyFixture {
protected:
    void SetUp() override {
        ArmyFixture::SetUp();
        // Two army slots and one weapon slot at level 1; prop slots do not count for the dot.
        Package({{"slotData", R"({"1": {"NormalLevel": 1, "SuperLevel": 1, "CardLevel": 1},
                                  "2": {"NormalLevel": 1, "CardLevel": 1}})"}});
        // Has to follow Package, so that the slot table is read from the data just written.
        SlotMgr::ManualReload();
        PlayerRecordReaders::Install();  // the slot table reads the queues through them
        engine::World::CreationScope scope;
        engine::UIRoot::Create();
    }
    DeployPage* Open() {
        Pages::PageController::inst()->ShowBasePage(DeployPage::Name);
        // The page gets two frames to come up before a test looks at it.
        Frames(2);
        return DeployPage::Instance();
    }
    // Which tab contents are active, in tab order.
    std::vector<bool> Shown(DeployPage* page) {
        std::vector<bool> out;
        for (engine::Transform* c : page->childContainer->children())
            out.push_back(c->gameObject()->activeSelf());
        return out;
    }
    // The toggles and the tab contents are separate states that have to agree, so the tests
    // compare both. Index 0 is the queue, 1 the upgrades, 2 the props.
    std::vector<bool> Toggles(DeployPage* page) {
        return {page->ToggleOn(0), page->ToggleOn(1), page->ToggleOn(2)};
    }
};

TEST_F(Deploy, TheUpgradeTabComesFirstAndTheLastTabIsKept) {
    DeployPage* page = Open();
    ASSERT_TRUE(page);
    EXPECT_EQ(DeployPage::GetCurTabname(), "Upgrade_Page");
    EXPECT_EQ(Shown(page), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(Toggles(page), (std::vector<bool>{false, true, false}));
    page->OnToggleQueue();
    EXPECT_EQ(Shown(page), (std::vector<bool>{true, false, false}));
    page->OnToggleProp();
    EXPECT_EQ(Toggles(page), (std::vector<bool>{false, false, true}));
    page->OnToggleQueue();
    // The page is left on the queue tab, which is not the one it starts with, so reopening can
    // tell a kept tab from the default.
    page->Hide();
    Frames(30);
    page = Open();
    EXPECT_EQ(DeployPage::GetCurTabname(), "Queue_Page");
    EXPECT_EQ(Shown(page), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(Toggles(page), (std::vector<bool>{true, false, false}));
}

TEST_F(Deploy, TheQueueTabsDotForItsMarkerOrAFreeArmyOrWeaponSlot) {
    struct Case {
        const char* name;
        List army, weapons, props;
        bool marker;
        bool dot;
    };
    // The dot shows when the marker is pending or a queue is shorter than its slots: one army unit
    // for two slots leaves one free. Props are empty in each case, and the third shows that this
    // alone gives no dot.
    const Case cases[] = {
        {"one army slot empty", {"E1"}, {"M5"}, {}, false, true},
        {"the weapon slot empty", {"E1", "E2"}, {}, {}, false, true},
        {"every army and weapon slot filled, props empty", {"E1", "E2"}, {"M5"}, {}, false, false},
        {"filled, but the tab's marker is pending", {"E1", "E2"}, {"M5"}, {}, true, true},
    };
    DeployPage* page = Open();
    ASSERT_TRUE(page);
    LocalUserProfile* local = LocalUserProfile::inst();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        local->ConfArmyList(c.army);
        local->ConfWeaponList(c.weapons);
        local->ConfPropList(c.props);
        // The marker is set or cleared in each case, since the profile would otherwise carry it
        // over from the case before.
        if (c.marker)
            local->Add2VisitList(page->ButtonMarker(DeployPage::QueueTab));
        else
            local->Visit(page->ButtonMarker(DeployPage::QueueTab));
        page->UpdateQueuetipStatus();
        EXPECT_EQ(page->tipqueueVisible(), c.dot);
    }
}

TEST_F(Deploy, ANewUnitMarksTheTabsThatAreNotShown) {
    // With the army and weapon slots full, a dot on the queue tab can come from the broadcast
    // alone.
    LocalUserProfile::inst()->ConfArmyList({"E1", "E2"});
    LocalUserProfile::inst()->ConfWeaponList({"M5"});
    DeployPage* page = Open();
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->tipqueueVisible());
    Messenger<>::Broadcast(ProfileEvents::UpdateTipStatus);  // the upgrade tab is current
    EXPECT_TRUE(page->tipqueueVisible());
    EXPECT_FALSE(page->tipupgradeVisible());
    // Showing a tab clears its dot, and the next broadcast then marks the upgrade tab instead.
    page->OnToggleQueue();
    EXPECT_FALSE(page->tipqueueVisible());
    Messenger<>::Broadcast(ProfileEvents::UpdateTipStatus);  // now the queue tab is current
    EXPECT_FALSE(page->tipqueueVisible());
    EXPECT_TRUE(page->tipupgradeVisible());
    page->OnToggleUpgrade();
    EXPECT_FALSE(page->tipupgradeVisible());
}

TEST_F(Deploy, GoldSpentElsewhereShowsAtOnceWhileThePageIsUp) {
    UserProfile::inst().Gold(500);
    DeployPage* page = Open();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->Gold(), 500);
    // No frame runs between the change and the check, so the page has to update from the profile's
    // event and not from a later refresh.
    UserProfile::inst().Gold(320);
    EXPECT_EQ(page->Gold(), 320);
    page->Hide();
    // Hiding takes some frames to finish. The page then keeps 320 although the profile goes down
    // to 100.
    Frames(30);
    UserProfile::inst().Gold(100);
    EXPECT_EQ(page->Gold(), 320);  // no longer listening
}

}  // namespace
