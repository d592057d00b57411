// The online opponents: the pretended download behind the mask, the eight rows drawn for the medals,
// and the challenge with its one refusal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/records/LocalUserProfile.h"
#include "game/frontend/opponents/OnlineFightPage.h"
#include "game/frontend/startup/SceneChain.h"
#include "game/ui/pages/AlertPages.h"
#include "tests/game/frontend/support/PlayerPagesFixture.h"

namespace {

// Drives OnlineFightPage on the player tables plus a robot table and a name table. Tests open the
// page, let frames run past its wait, then compare the mask's entries in PageController's shown
// and hidden records with the rows in userList. Those records grow through a whole test, so the
// mask counts are totals.
class Opponents : public pages_test::PlayerPagesFixture {
protected:
    void SetUp() override {
        PlayerPagesFixture::SetUp();
        auto tables = pages_test::PlayerTables();
        // One medal band, 0 to 999, covers the medals used here, so robots come from this single
        // row: level 2 to 5 and battle level PVP7, the figures the row test checks.
        tables.push_back({"pvpRobot", R"({"1": {"lowMedal": 0, "highMedal": 999, "lowLv": 2, "highLv": 5,
            "lowArea": 1, "highArea": 1, "lowRobotMedal": 10, "highRobotMedal": 90, "robotLv": "PVP7"}})"});
        tables.push_back({"robotName.csv",
                          "Falcon,Kestrel,Warden,Viper\nLancer,Yarrow,Ironclad,Raven\n"
                          "Onyx,Bastion,Nomad,Anvil\n"});
        // The tables must be packaged before a page opens, since the rows are drawn from them.
        Repackage(tables);
        UserProfile::inst().Exp(300);  // every unit and weapon of the tables unlocked
        world_->RegisterScene(KV::SceneSwitch::Level3, [](engine::World&) {});
        // Emptied so that a filled next level later on can come from the tested tap alone.
        KV::SceneSwitch::NextLevel("");
    }
    // Past any wait.
    OnlineFightPage* OpenFilled() {
        OnlineFightPage* page = Open<OnlineFightPage>(OnlineFightPage::Name);
        // The longest wait the tests allow is 2 seconds, and 62 frames run past it. The same step
        // makes 20 frames longer than 0.5 but shorter than 1 second, which the refresh test
        // depends on; a changed frame step needs these counts worked out again.
        Frames(62);
        return page;
    }
    // Counts how often the mask was shown and checks the data of each showing on the way: a mask
    // that does not block or sits at another depth fails here, whichever test asks for the count.
    int MaskShows() const {
        int n = 0;
        for (const auto& s : *::PageController::shown)
            if (s.pageName == OnlineFightPage::Mask) {
                EXPECT_EQ(s.data, (Json{{"depth", 1000}, {"block", true}}));
                ++n;
            }
        return n;
    }
    int MaskHides() const {
        int n = 0;
        for (const auto& h : *::PageController::hidden) n += h == OnlineFightPage::Mask;
        return n;
    }
};

// The first wait must lie in 0.2 to 0.5 seconds and later ones in 1 to 2. Just the ranges are
// checked, not exact values. Closing does not make the next fill a first one again, and the page
// pointer stays in use across reopenings.
TEST_F(Opponents, TheFirstFillWaitsBrieflyEveryLaterOneLonger) {
    OnlineFightPage* page = Open<OnlineFightPage>(OnlineFightPage::Name, 1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(MaskShows(), 1);
    const float first = page->lastWait();
    EXPECT_GE(first, 0.2f);
    EXPECT_LE(first, 0.5f);
    EXPECT_EQ(page->userList().Count(), 0);  // behind the mask, nothing yet
    Frames(20);
    EXPECT_EQ(MaskHides(), 1);
    EXPECT_EQ(page->userList().Count(), 8);
    // Even turns tap refresh, odd turns close and reopen, so both ways to a refill are met three
    // times. Each turn ends past the wait, so the next one starts with the mask down.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // A refresh tap, and every other time the page is closed and opened again.
        if (i % 2) {
            page->ClickClose();
            // Lets the closing finish before the page is opened again.
            Frames(15);
            Open<OnlineFightPage>(OnlineFightPage::Name);
        } else {
            page->OnTapRefresh();
        }
        EXPECT_GE(page->lastWait(), 1.0f);
        EXPECT_LE(page->lastWait(), 2.0f);
        Frames(62);
    }
    // One first fill and six refills, each with one mask shown and one hidden.
    EXPECT_EQ(MaskShows(), 7);
    EXPECT_EQ(MaskHides(), 7);
}

// A refresh replaces the running wait instead of adding a second one. If the first wait still
// ended by itself, eight rows would appear after 20 frames and the mask would be hidden twice.
TEST_F(Opponents, ARefreshDuringTheWaitStartsAnewAndFillsOnce) {
    OnlineFightPage* page = Open<OnlineFightPage>(OnlineFightPage::Name, 1);
    page->OnTapRefresh();
    EXPECT_EQ(MaskShows(), 2);
    Frames(20);  // past the first wait, not the second
    EXPECT_EQ(page->userList().Count(), 0);
    // 20 and 45 make 65 frames since the refresh, past the longest wait of 2 seconds.
    Frames(45);
    EXPECT_EQ(page->userList().Count(), 8);
    EXPECT_EQ(MaskHides(), 1);
}

// A refill writes new robots into the same eight models, so pointers taken before the refresh must
// match those after it. The texts are compared with the robot each row holds, as the drawn robot
// varies within the table's range.
TEST_F(Opponents, RowsAreReusedAndShowTheirRobots) {
    OnlineFightPage* page = OpenFilled();
    std::vector<OnlineRowItemModel*> before;
    for (int i = 0; i < page->userList().Count(); ++i) before.push_back(page->userList().GetItem(i));
    page->OnTapRefresh();
    Frames(62);
    ASSERT_EQ(page->userList().Count(), 8);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const OnlineRowItemModel& row = *page->userList().GetItem(i);
        EXPECT_EQ(&row, before[static_cast<size_t>(i)]);
        EXPECT_EQ(row.Id, std::to_string(i));
        ASSERT_TRUE(row.robotDetail.has_value());
        EXPECT_EQ(row.levelText(), std::to_string(row.robotDetail->level));
        EXPECT_EQ(row.nameText(), row.robotDetail->robotName);
        EXPECT_EQ(row.medalText(), std::to_string(row.robotDetail->medal));
        EXPECT_EQ(row.robotDetail->aiLevID, "PVP7");
        EXPECT_GE(row.robotDetail->level, 2);
        EXPECT_LE(row.robotDetail->level, 5);
    }
    // The shipped row template shows the rows.
    engine::Transform* rows = page->transform()->Find("Content/Rows");
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->childCount(), 8);
    // Checks one label of the built template against its model, which shows that child 3 is bound
    // to item 3.
    EXPECT_EQ(LabelText(rows->GetChild(3)->gameObject()->GetComponent<Weft::ItemDataContext>(), "Name"),
              page->userList().GetItem(3)->nameText());
}

// One entry in either queue is enough to start; two empty queues bring the alert and leave the
// page open. A start must hand the tapped row's robot to the local profile unchanged, and set the
// online mode and the robot's level there.
TEST_F(Opponents, ChallengeStartsTheOnlineBattleWithAnyQueueEntryElseAlerts) {
    struct Case {
        const char* what;
        std::vector<std::string> army, weapons;
        bool starts;
    };
    const Case cases[] = {
        {"units", {"E1"}, {}, true},
        {"only super weapons", {}, {"S1"}, true},
        {"empty queue", {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The test framework has already run SetUp for the first case, so only the later ones
        // rebuild the world by hand.
        if (&c != &cases[0]) {  // a start leaves for the loader scene
            TearDown();
            SetUp();
        }
        LocalUserProfile* local = LocalUserProfile::inst();
        local->ConfArmyList(c.army);
        local->ConfWeaponList(c.weapons);
        // Normal differs from Online, so a start must be seen to change it and a refusal to leave
        // it alone.
        local->GameMode = GameMode::Normal;
        KV::SceneSwitch::NextLevel("");
        OnlineFightPage* page = OpenFilled();
        OnlineRowItemModel& row = *page->userList().GetItem(5);
        // Copied by value: after a start the row is gone, and a reference into it would dangle
        // when the figures are compared.
        const RobotDetailInfo robot = *row.robotDetail;  // the row goes with the page's scene
        row.OnTapChallenge();
        Frames(15);
        // Fetched again after the frames, because a start has changed the scene in between.
        local = LocalUserProfile::inst();
        if (c.starts) {
            EXPECT_EQ(::PageController::hidden->back(), OnlineFightPage::Name);
            EXPECT_EQ(world_->activeScene(), KV::SceneSwitch::Level3);
            EXPECT_EQ(local->GameMode, GameMode::Online);
            EXPECT_EQ(local->LevID, robot.aiLevID);
            const RobotDetailInfo& o = local->GetRobotDetailInfo();
            EXPECT_EQ(o.level, robot.level);
            EXPECT_EQ(o.robotName, robot.robotName);
            EXPECT_EQ(o.medal, robot.medal);
            EXPECT_EQ(o.aiLevID, robot.aiLevID);
            EXPECT_FALSE(KV::SceneSwitch::NextLevel().empty());  // through the loader
            // A start shows no alert, so the checks of the refusal below are passed over.
            continue;
        }
        EXPECT_EQ(local->GameMode, GameMode::Normal);
        EXPECT_TRUE(Shown(OnlineFightPage::Name));
        ASSERT_TRUE(Shown("AlertDlg_Page"));
        auto* alert = controller->GetActivePage("AlertDlg_Page")->GetComponent<AlertDialogPage>();
        EXPECT_EQ(alert->contentText(), LanguageManager::Text("Msg_CannotStart"));  // shown as it is
        EXPECT_TRUE(alert->CloseVisible());
        // The alert's button closes just the alert; the opponents page stays open beneath it.
        alert->OnTapButton1();
        Frames(15);
        EXPECT_FALSE(Shown("AlertDlg_Page"));
        EXPECT_TRUE(Shown(OnlineFightPage::Name));
    }
}

// A unit is queued, so the missing robot is the one thing that stops the challenge. The tap must
// log a single error and leave the game mode and the next level as they were.
TEST_F(Opponents, ARowWithoutARobotOnlyLogs) {
    LocalUserProfile::inst()->ConfArmyList({"E1"});
    OnlineRowItemModel row;
    // Drops errors logged earlier, so the list read after the tap holds that tap's message alone.
    TakeErrors();
    row.OnTapChallenge();
    EXPECT_EQ(TakeErrors(), (std::vector<std::string>{"机器人数据不存在!"}));
    EXPECT_EQ(LocalUserProfile::inst()->GameMode, GameMode::Train);
    EXPECT_TRUE(KV::SceneSwitch::NextLevel().empty());
}

}  // namespace
