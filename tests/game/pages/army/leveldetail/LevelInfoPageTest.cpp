// The level detail page: what it shows for each mode, where the sight and the panel go, and the
// start button's checks in their order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/records/LevelRecords.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/UnitRecords.h"
#include "game/data/records/UserProfile.h"
#include "game/data/tables/levels/DareModeDataMgr.h"
#include "game/pages/army/leveldetail/LevelInfoPage.h"
#include "game/pages/army/levelmap/LevelItem.h"
#include "game/ui/data/BBCodeColor.h"
#include "tests/game/pages/army/support/ArmyPagesFixture.h"

namespace {

using MapHooks::Gate;

// Each Cond picks the text SubTask_ plus its name, and Val fills the {0} of that text where it has
// one.
const char* kRows5 = R"({"1": {"Cond": "Win", "Val": 0, "Rew1": 1, "Rew2": 1},
    "2": {"Cond": "KillCnt", "Val": 9, "Rew1": 1, "Rew2": 1}, "3": {"Cond": "LessTime", "Val": 90, "Rew1": 1, "Rew2": 1},
    "4": {"Cond": "DestroyMT", "Val": 0, "Rew1": 1, "Rew2": 1}, "5": {"Cond": "DestroyST", "Val": 2, "Rew1": 1, "Rew2": 1}})";
// Shorter than kRows5 and different in rows 2 and 3, so a line left over from level 1 would be
// noticed.
const char* kRows3 = R"({"1": {"Cond": "Win", "Val": 0, "Rew1": 1, "Rew2": 1},
    "2": {"Cond": "KillCnt", "Val": 4, "Rew1": 1, "Rew2": 1}, "3": {"Cond": "DestroyMT", "Val": 0, "Rew1": 1, "Rew2": 1}})";

// Builds a small set of tables, texts and a page layout on the army pages fixture. The page takes
// no arguments: the mode and the level reach it through LevelItem::Selected(), which Open fills
// before it shows the page.
class LevelDetail : public army_test::ArmyPagesFixture {
protected:
    void SetUp() override {
        ArmyPagesFixture::SetUp();
        // The sight and the panel start on opposite sides at different distances, 200 and -300, so
        // a mix-up of the two would show.
        WriteResource("UIs/LevelInfoPage.json",
                      {{"name", "LevelInfoPage"},
                       {"components", Json::array({Json{{"type", "LevelInfoPage"},
                                                        {"transSunSight", {{"ref", "Sight"}}},
                                                        {"transDialog", {{"ref", "Panel"}}}},
                                                   Json{{"type", "UIPanel"}}})},
                       {"children", Json::array({Json{{"name", "Sight"}, {"position", {200, 40, 0}}},
                                                 Json{{"name", "Panel"}, {"position", {-300, 10, 0}}}})}});
        // Dare stage 1 costs 3 intel and has a limit of 150 seconds; stage 2 costs 5 and has no
        // sub-task.
        Tables(
            R"({"1": {"itlg": 3, "sub": [{"cond": "LimitTime", "val": 150, "rwd": 1}]}, "2": {"itlg": 5, "sub": []}})");
        Texts(
            R"({"CHALLENGE": "Dare", "ENDLESS": "End", "Dare_Stage": "Stage {0}", "DareMainIntro": "Hold out",
                  "LimitTime": "Within {0}", "EndlessIntro": "Waves", "Best_Wave": "Best {0}", "LEVEL_1": "First",
                  "LEVEL_2": "Second", "SubTask_Win": "Win", "SubTask_KillCnt": "Kill {0}", "SubTask_LessTime": "In {0}",
                  "SubTask_DestroyMT": "Tower", "SubTask_DestroyST": "Towers {0}", "Msg_CannotStart": "Pick units",
                  "m": "m", "s": "s", "h": "h"})");
        // Time of day in seconds. Eleven o'clock lies inside the dare window, so a test has to
        // move the clock to see it closed.
        At(11 * 3600);
        // The units are bought before ConfArmyList puts one of them into the queue.
        UnitRecordMgr::inst().PurchasedUnits() = {"T1", "M1"};
        LocalUserProfile::inst()->ConfArmyList({"T1"});
    }
    // Takes the dare table as an argument so that a test can swap it and keep the rest. Level 2
    // points to scene 99, which has no cover of its own.
    void Tables(const std::string& dare) {
        Package({{"levelCfgData",
                  R"({"1": {"sc": "3", "mtLev": 1, "ftLv": 1}, "2": {"sc": "99", "mtLev": 1, "ftLv": 1},
                                      "Z1": {"sc": "zombie", "mtLev": 1, "ftLv": 1}})"},
                 {"levelRewardData", std::string("{\"1\": ") + kRows5 + ", \"2\": " + kRows3 + "}"},
                 {"dareModeData", dare},
                 {"activityModeLimit", kDareWindow}});
    }
    LevelInfoPage* Open(GameMode mode, const std::string& id) {
        // The selection has to be set before the page is shown, because the page reads it while it
        // opens.
        LevelItem::Selected().SeletedGameMode = mode;
        LevelItem::Selected().SelectedLevID = id;
        pc().ShowPopPage(LevelInfoPage::Name, nullptr);
        return LevelInfoPage::Instance();
    }
};

TEST_F(LevelDetail, EachModeFillsItsOwnLines) {
    UserProfile::inst().Intel(7);
    BattleRecordMgr::inst().ZombieMaxWave = 12;
    struct Case {
        const char* what;
        GameMode mode;
        const char* id;
        const char* records;
        // title, subtitle, cover, intel, cost, tip, wave
        std::vector<std::string> texts;
        // intel panel, normal button, dare button, sub-task list
        std::vector<bool> shown;
    };
    // The dare stage shown is one past the recorded one: no record gives stage 1, while a recorded
    // 2 would give 3 but is held at 2, the last in the table. The limit of 150 seconds reads 2m
    // 30s, and stage 2 has no sub-task, so its last text stays empty. Scene 99 falls back to the
    // cover of Mission01_02.
    const std::vector<Case> cases = {
        {"dare, next stage 1",
         GameMode::Dare,
         "22",
         "{}",
         {"Dare", "Stage 1", "Texture/MissionCover/Mission01_02", "7/50", "3", "Hold out", "Within 2m 30s"},
         {true, false, true, false}},
        {"dare at the largest stage stays there",
         GameMode::Dare,
         "22",
         R"({"dare": {"stg": 2}})",
         {"Dare", "Stage 2", "Texture/MissionCover/Mission01_02", "7/50", "5", "Hold out", ""},
         {true, false, true, false}},
        {"endless",
         GameMode::Zombie,
         "23",
         "{}",
         {"End", "", "Texture/MissionCover/Mission_Zombie", "", "", "Waves", "Best 12"},
         {false, true, false, false}},
        {"campaign level of scene 3",
         GameMode::Normal,
         "1",
         "{}",
         {"First", "", "Texture/MissionCover/Mission05_06", "", "", "", ""},
         {false, true, false, true}},
        {"a scene without a cover",
         GameMode::Normal,
         "2",
         "{}",
         {"Second", "", "Texture/MissionCover/Mission01_02", "", "", "", ""},
         {false, true, false, true}},
        {"a mode the page does not show",
         GameMode::Online,
         "21",
         "{}",
         {"", "", "Texture/MissionCover/", "", "", "", ""},
         {false, true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelRecordMgr::inst().LoadRecord(c.records);
        LevelInfoPage* page = Open(c.mode, c.id);
        ASSERT_NE(page, nullptr);
        // The page leaves the title alone in this mode, so the one from the case before would
        // still stand there. Emptied first, it shows that Refresh writes nothing.
        if (c.mode == GameMode::Online) page->titleText("");
        page->Refresh();
        // The intel texts are compared for dare alone. In the other modes their panel is hidden,
        // and what it last held does not matter.
        EXPECT_EQ((std::vector<std::string>{page->titleText(), page->subtitleText(), page->coverTexture(),
                                            c.mode == GameMode::Dare ? page->secretinfoText() : "",
                                            c.mode == GameMode::Dare ? page->secretnumText() : "",
                                            page->zombietipText(), page->ZombieWave()}),
                  c.texts);
        EXPECT_EQ((std::vector<bool>{page->secretVisible(), page->normalbtnVisible(), page->darebtnVisible(),
                                     page->gridVisible()}),
                  c.shown);
    }
}

TEST_F(LevelDetail, SubTaskLinesFollowTheMaskAndTheRows) {
    // Bits 0 and 2: sub-tasks 1 and 3 passed.
    LevelRecordMgr::inst().LoadRecord(R"({"normal": {"1": 5, "2": 2}, "win": {"1": 1}})");
    LevelInfoPage* page = Open(GameMode::Normal, "1");
    // Stops the test here on a wrong count, since the loop below reads five items.
    ASSERT_EQ(page->missionList().Count(), 5);
    std::vector<std::string> icons, texts;
    for (int i = 0; i < 5; ++i) {
        icons.push_back(page->missionList().GetItem(i)->iconSprite());
        texts.push_back(page->missionList().GetItem(i)->missionText());
    }
    const std::string on = "Icon_Aims_Mission1", off = "Icon_Aims_Mission2";
    EXPECT_EQ(icons, (std::vector<std::string>{on, off, on, off, off}));
    // LessTime writes its 90 seconds as 01:30, unlike the 2m 30s of the dare limit. Win and
    // DestroyMT have no {0} in their text, so their Val does not appear.
    EXPECT_EQ(texts, (std::vector<std::string>{"Win", "Kill 9", "In 01:30", "Tower", "Towers 2"}));
    // A passed sub-task is white, an open one grey.
    EXPECT_EQ(page->missionList().GetItem(0)->missionColor(), BBCodeColor::BC_VALWHITE);
    EXPECT_EQ(page->missionList().GetItem(1)->missionColor(), BBCodeColor::BC_TEXTGREY);
    // Reopened for a level of three rows: three lines, none stale.
    page->Hide();
    Frames(30);
    // The mask of level 2 is 2, which is bit 1 alone, so just the second line is marked as passed.
    page = Open(GameMode::Normal, "2");
    ASSERT_EQ(page->missionList().Count(), 3);
    EXPECT_EQ(page->missionList().GetItem(1)->iconSprite(), on);
    EXPECT_EQ(page->missionList().GetItem(1)->missionText(), "Kill 4");
    EXPECT_EQ(page->missionList().GetItem(0)->iconSprite(), off);
}

// SetDisplayMode mirrors the sight and the panel on x and turns the sight by half a circle, while
// y stays as the layout has it.
TEST_F(LevelDetail, TheSightAndThePanelTakeOppositeSides) {
    LevelInfoPage* page = Open(GameMode::Normal, "1");
    struct Case {
        bool isLeft;
        float sightX, panelX, sightZ;
    };
    // The left side is asked for twice in a row: code that merely flipped the sign on each call
    // would swap the sides back in the third case.
    const Case cases[] = {
        {false, 200, -300, 180}, {true, -200, 300, 0}, {true, -200, 300, 0}, {false, 200, -300, 180}};
    for (const Case& c : cases) {
        page->SetDisplayMode(c.isLeft);
        EXPECT_FLOAT_EQ(page->transSunSight->localPosition().x, c.sightX);
        EXPECT_FLOAT_EQ(page->transSunSight->localPosition().y, 40);
        EXPECT_FLOAT_EQ(page->transDialog->localPosition().x, c.panelX);
        // The angle is compared with a tolerance, since reading it back from a rotation can bring
        // small rounding errors.
        EXPECT_NEAR(page->transSunSight->localEulerAngles().z, c.sightZ, 1e-3);
    }
    // The open page is also the current ILevelDetailView, and hands out its sight through that
    // role.
    EXPECT_EQ(ILevelDetailView::Current(), page);
    EXPECT_EQ(page->SunSight(), page->transSunSight.get());
}

// With no army unit and no weapon queued the tap opens an alert. After that the mode decides: a
// closed level, a closed window or a locked mode starts nothing and opens no page, while too
// little intel opens the confirm page.
TEST_F(LevelDetail, TheStartChecksRunInTheirOrder) {
    struct Case {
        const char* what;
        GameMode mode;
        const char* id;
        // Props alone do not make a force to start with, but a single weapon does.
        std::vector<std::string> army, weapons, props;
        int intel;
        // Seconds of the day: 11 * 3600 lies inside the dare window, 13 * 3600 outside.
        double at;
        std::set<Gate> open;
        const char* records;
        std::string page;  // a pop page opened by the tap
        bool starts;
    };
    const std::vector<std::string> none;
    // The intel cases sit on both sides of the cost of stage 1, which is 3: with 2 the confirm
    // page opens, with exactly 3 the battle starts. The case outside the window has 9, so intel
    // cannot be what stops it.
    const std::vector<Case> cases = {
        {"nothing queued",
         GameMode::Normal,
         "1",
         none,
         none,
         none,
         0,
         11 * 3600,
         {},
         "{}",
         "AlertDlg_Page",
         false},
        {"only props queued",
         GameMode::Normal,
         "1",
         none,
         none,
         {"P1"},
         0,
         11 * 3600,
         {},
         "{}",
         "AlertDlg_Page",
         false},
        {"one super weapon is enough",
         GameMode::Normal,
         "1",
         none,
         {"M1"},
         none,
         0,
         11 * 3600,
         {},
         "{}",
         "",
         true},
        {"an open campaign level",
         GameMode::Normal,
         "2",
         {"T1"},
         none,
         none,
         0,
         11 * 3600,
         {},
         R"({"win": {"1": 1}})",
         "",
         true},
        {"a closed campaign level",
         GameMode::Normal,
         "3",
         {"T1"},
         none,
         none,
         0,
         11 * 3600,
         {},
         "{}",
         "",
         false},
        {"dare outside its window",
         GameMode::Dare,
         "22",
         {"T1"},
         none,
         none,
         9,
         13 * 3600,
         {},
         "{}",
         "",
         false},
        {"dare, intel one short",
         GameMode::Dare,
         "22",
         {"T1"},
         none,
         none,
         2,
         11 * 3600,
         {},
         "{}",
         "ConfirmPage",
         false},
        {"dare, intel equal to the cost",
         GameMode::Dare,
         "22",
         {"T1"},
         none,
         none,
         3,
         11 * 3600,
         {},
         "{}",
         "",
         true},
        {"endless locked", GameMode::Zombie, "23", {"T1"}, none, none, 0, 11 * 3600, {}, "{}", "", false},
        {"endless open",
         GameMode::Zombie,
         "23",
         {"T1"},
         none,
         none,
         0,
         11 * 3600,
         {Gate::ZombieUnlock},
         "{}",
         "",
         true},
        {"online is not started here",
         GameMode::Online,
         "21",
         {"T1"},
         none,
         none,
         0,
         11 * 3600,
         {Gate::OnlineUnlock},
         "{}",
         "",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocalUserProfile* local = LocalUserProfile::inst();
        local->ConfArmyList(c.army);
        local->ConfWeaponList(c.weapons);
        // The prop has to be owned before ConfPropList queues it.
        PropRecordMgr::inst().PurchasedProps() = {{"P1", 3}};
        local->ConfPropList(c.props);
        UserProfile::inst().Intel(c.intel);
        At(c.at);
        open = c.open;
        LevelRecordMgr::inst().LoadRecord(c.records);
        // No case uses Train, so finding it afterwards proves that a refused start left the mode
        // alone.
        local->GameMode = GameMode::Train;
        battlesLoaded = 0;
        LevelInfoPage* page = Open(c.mode, c.id);
        page->OnTapStart();
        // The level page stays in the list even after a start; an alert or confirm page comes on
        // top of it.
        std::vector<std::string> expected{LevelInfoPage::Name};
        if (!c.page.empty()) expected.push_back(c.page);
        EXPECT_EQ(ShownPopPages(), expected);
        EXPECT_EQ(battlesLoaded, c.starts ? 1 : 0);
        EXPECT_EQ(local->GameMode, c.starts ? c.mode : GameMode::Train);
        // LevID is checked for the campaign alone, the one mode here where the level id picks the
        // battle.
        if (c.starts && c.mode == GameMode::Normal) {
            EXPECT_EQ(local->LevID, c.id);
        }
        if (c.page == "AlertDlg_Page") {
            PageDataPtr bag = Shown(c.page);
            // The test texts have no entry for this title, so the key itself comes back, whereas
            // the content has one.
            EXPECT_EQ(bag->Get<std::string>("title"), "Title_CannotStart");
            EXPECT_EQ(bag->Get<std::string>("content"), "Pick units");
            EXPECT_EQ(bag->Get<std::string>("button1"), "OK");
            // Calls what a tap on the button would call, then gives the page time to close.
            bag->Get<PageData::Callback>("ontapbutton1")();
            Frames(30);
            EXPECT_FALSE(pc().IsPopPageActive("AlertDlg_Page"));
        } else if (c.page == "ConfirmPage") {
            EXPECT_EQ(Shown(c.page)->Get<std::string>("title"), "Warning");
            EXPECT_EQ(Shown(c.page)->Get<std::string>("message"), "IntelNotEnough");
        }
        EXPECT_EQ(UserProfile::inst().Intel(), c.intel);  // nothing is taken here
        // The whole list of pop pages is compared in each case, so none may be left for the next
        // one.
        pc().DismissAllPopPage();
        Frames(30);
    }
}

TEST_F(LevelDetail, ADareStageWithoutARecordShowsNoCostAndDoesNotStart) {
    // The table has stages 1 and 3. With stage 1 recorded the next is 2, which lies below the
    // largest stage but has no row.
    Tables(R"({"1": {"itlg": 1, "sub": []}, "3": {"itlg": 3, "sub": []}})");
    DareModeDataMgr::ManualReload();
    LevelRecordMgr::inst().LoadRecord(R"({"dare": {"stg": 1}})");
    // Far more than any cost in the table, so the refusal below cannot come from missing intel.
    UserProfile::inst().Intel(50);
    // Drops the errors logged so far, so the counts below cover the page alone: one error when it
    // opens and another when start is tapped.
    TakeErrors();
    LevelInfoPage* page = Open(GameMode::Dare, "22");
    EXPECT_EQ(page->subtitleText(), "Stage 2");
    EXPECT_EQ(page->secretnumText(), "");
    EXPECT_EQ(page->ZombieWave(), "");
    EXPECT_EQ(TakeErrors().size(), 1u);
    page->OnTapStart();
    EXPECT_EQ(battlesLoaded, 0);
    EXPECT_EQ(TakeErrors().size(), 1u);
    // No confirm page either: without a row there is no cost to compare the intel with.
    EXPECT_EQ(ShownPopPages(), std::vector<std::string>{LevelInfoPage::Name});
}

TEST_F(LevelDetail, CancelHidesThePage) {
    LevelInfoPage* page = Open(GameMode::Normal, "1");
    // A tap on the background counts as cancel and is logged as such; the page needs some frames
    // to go away.
    page->OnTapBackground();
    Frames(30);
    EXPECT_FALSE(pc().IsPopPageActive(LevelInfoPage::Name));
    EXPECT_EQ(log_.CountContaining(engine::LogKind::Info, "Click the Cancel Button"), 1);
}

}  // namespace
