// The profile page's figures (experience, towers, rank), its refresh while open, its dialogs, and the
// main page's player panel with the queue icons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/events/Messenger.h"
#include "game/data/records/LevelRecords.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/ProfileEvents.h"
#include "game/data/records/UnitRecords.h"
#include "game/frontend/menu/PlayerInfo.h"
#include "game/frontend/profile/PlayerInfoPage.h"
#include "game/ui/data/UIDataUtils.h"
#include "tests/game/frontend/support/PlayerPagesFixture.h"

namespace {

// The tests write the profile and record singletons, then open or refresh PlayerInfoPage and read
// its texts back. The page holds what it last drew, so a changed figure shows after Refresh, a
// profile update or a new opening.
class Profile : public pages_test::PlayerPagesFixture {
protected:
    PlayerInfoPage* OpenPage() { return Open<PlayerInfoPage>(PlayerInfoPage::Name); }
};

// The bar counts from the start of the current level, not from zero. For 250 experience the level
// began at 100 and the next begins at 300, so the text is 150/200 and the bar 0.75. At the top
// level there is no next start, so the last span of 200 is shown full, however far the experience
// goes beyond it.
TEST_F(Profile, ExperienceBarAndTextWithinTheLevelAndAtTheTop) {
    struct Case {
        int exp;
        std::string level, text;
        float bar;
    };
    // Levels start at 0, 100 and 300 experience; 3 is the top.
    const Case cases[] = {
        {0, "1", "0/100", 0.0f},     {50, "1", "50/100", 0.5f},    {250, "2", "150/200", 0.75f},
        {300, "3", "200/200", 1.0f}, {5000, "3", "200/200", 1.0f},
    };
    PlayerInfoPage* page = OpenPage();
    ASSERT_NE(page, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exp);
        // Sets the total outright instead of adding to it, so each case stands apart from the one
        // before.
        UserProfile::inst().Exp(c.exp);
        page->Refresh();
        EXPECT_EQ(page->levelText(), c.level);
        EXPECT_EQ(page->expText(), c.text);
        EXPECT_FLOAT_EQ(page->expbarValue(), c.bar);
    }
}

// Only the damage figures are multiplied by attack speed, 0.5 for the first tower and 0.7 for the
// second. Life and energy are the level's own, and the ranges stay the same at every level. Whole
// results print without decimals: 38 × 0.5 reads 19, while 47 × 0.5 reads 23.5.
TEST_F(Profile, TowerFiguresAreTheLevelsValuesTimesTheTowersAttackSpeed) {
    struct Case {
        int exp;
        std::string life, damage, energy, secLife, secDamage;
    };
    const Case cases[] = {
        {0, "1200", "50", "10", "1500", "17.5"},      // 100 × 0.5, 25 × 0.7
        {100, "1650", "19", "11", "1625", "30.1"},    // 38 × 0.5, 43 × 0.7
        {300, "2100", "23.5", "12", "1750", "32.2"},  // 47 × 0.5, 46 × 0.7
    };
    PlayerInfoPage* page = OpenPage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exp);
        UserProfile::inst().Exp(c.exp);
        page->Refresh();
        EXPECT_EQ(page->towerlifeText(), c.life);
        EXPECT_EQ(page->towerdamageText(), c.damage);
        EXPECT_EQ(page->towerenergyText(), c.energy);
        EXPECT_EQ(page->secTowerLiftText(), c.secLife);
        EXPECT_EQ(page->secTowerDamageText(), c.secDamage);
        EXPECT_EQ(page->toweratkrangeText(), "500");
        EXPECT_EQ(page->secTowerAtkRangeText(), "2.5");
    }
}

// The replaced attribute table has a row for E1 alone, so the lookups of C0 and C4 fail. Attack
// speed and range then count as zero, which turns the damage to zero as well. The page must still
// open and show the figures that do not need those rows.
TEST_F(Profile, TowersWithoutBaseRowsReadZeroWithAWarning) {
    Repackage(pages_test::PlayerTables(R"({"attrOrd": "AtkSpd", "attr": {"E1": "1"}})"));
    PlayerInfoPage* page = OpenPage();
    EXPECT_EQ(page->towerdamageText(), "0");
    EXPECT_EQ(page->toweratkrangeText(), "0");
    EXPECT_EQ(page->secTowerDamageText(), "0");
    EXPECT_EQ(page->secTowerAtkRangeText(), "0");
    EXPECT_EQ(page->towerlifeText(), "1200");  // the level's own figures stay
    // At least one warning, not exactly one: several figures may look up the same row.
    EXPECT_GE(Logged(engine::LogKind::Warning, "unitBasicAttr has no row C0"), 1);
    EXPECT_GE(Logged(engine::LogKind::Warning, "unitBasicAttr has no row C4"), 1);
}

// Figures from three places meet on the page: the profile, the battle records, and the rank
// belonging to the level. All are set before the page opens, so opening alone must draw them. The
// tag gets its # on the page, not in the profile.
TEST_F(Profile, PlayerFiguresAndTheRankOfTheLevel) {
    UserProfile& p = UserProfile::inst();
    p.UserAlias("Ann");
    p.PlayerTag("K7Q2");
    p.Medal(340);
    p.Exp(150);  // level 2: the second rank
    BattleRecordMgr::inst().PvpWinCount = 12;
    BattleRecordMgr::inst().TotalKills = 4321;
    PlayerInfoPage* page = OpenPage();
    EXPECT_EQ(page->nameText(), "Ann");
    EXPECT_EQ(page->idText(), "#K7Q2");
    EXPECT_EQ(page->medalText(), "340");
    EXPECT_EQ(page->winText(), "12");
    EXPECT_EQ(page->killText(), "4321");
    EXPECT_EQ(page->badgeSprite(), "2");
    EXPECT_EQ(page->rankText(), "Corporal");
    // The shipped template shows what the page holds.
    EXPECT_EQ(LabelText(page, "Content/Name"), "Ann");
    // The level 2 damage again, 38 × 0.5, this time read from the label itself.
    EXPECT_EQ(LabelText(page, "Content/Towers/Damage/Value"), "19");
    EXPECT_EQ(LabelText(page, "Content/Kills/Value"), "4321");
}

// The page redraws on the profile message while open and must stop listening once closed. The
// closed page keeps its old texts, so Bea still standing after the second message proves that it
// did not redraw.
TEST_F(Profile, ProfileUpdatesRedrawOnlyWhileThePageIsOpen) {
    UserProfile::inst().UserAlias("Ann");
    PlayerInfoPage* page = OpenPage();
    UserProfile::inst().UserAlias("Bea");
    // 120 experience is past the 100 where level 2 starts, so the level text must change along
    // with the name.
    UserProfile::inst().Exp(120);
    Messenger<>::Broadcast(ProfileEvents::UserProfileUpdate);
    EXPECT_EQ(page->nameText(), "Bea");
    EXPECT_EQ(page->levelText(), "2");
    page->ClickClose();
    // The page counts as closed only after these frames, which the message to a closed page needs.
    Frames(15);
    ASSERT_FALSE(Shown(PlayerInfoPage::Name));
    UserProfile::inst().UserAlias("Cid");
    Messenger<>::Broadcast(ProfileEvents::UserProfileUpdate);
    EXPECT_EQ(page->nameText(), "Bea");
    // Opened again, it shows the profile as it is.
    EXPECT_EQ(Open<PlayerInfoPage>(PlayerInfoPage::Name)->nameText(), "Cid");
}

// Both buttons are pressed without closing the first dialog, so the record must hold the two in
// the order of the taps. Each has one Ok button and offers no other choice.
TEST_F(Profile, InfoButtonsShowTheirDialogs) {
    PlayerInfoPage* page = OpenPage();
    page->ShowLevelDetailInfo();
    page->ShowMedalDetailInfo();
    const auto& shown = *DialogFront::shown;
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "LEVEL_FULL");
    EXPECT_EQ(shown[0].message, "LevelDetailInfo");
    EXPECT_EQ(shown[1].title, "MEDAL");
    EXPECT_EQ(shown[1].message, "MedalDetailInfo");
    for (const auto& d : shown) {
        ASSERT_EQ(d.buttons.size(), 1u);
        EXPECT_EQ(d.buttons[0].text, "Ok");
    }
}

// The main page's panel: the units of the troop queue, then its super weapons, then the props.
TEST_F(Profile, PanelIconsFollowTheQueuesAndReuseTheirItems) {
    UserProfile::inst().Exp(300);  // everything of the records' tables unlocked
    LocalUserProfile* local = LocalUserProfile::inst();
    PlayerInfo& panel = PlayerInfo::Instance();
    // Reads the frame sprite of each icon in order. Units and super weapons have different frames,
    // so the list shows how many of each there are and where one group ends.
    auto frames = [&panel] {
        std::vector<std::string> out;
        for (int i = 0; i < panel.armyList().Count(); ++i)
            out.push_back(panel.armyList().GetItem(i)->bgSprite());
        return out;
    };
    // Three units and two weapons give five icons in one list: indexes 0 to 2 are units and 3 and
    // 4 are weapons.
    local->ConfArmyList({"E1", "E2", "T1"});
    local->ConfWeaponList({"S1", "C2"});
    panel.Refresh();
    const std::string u = "B_bingzhong_kuang", w = "B_chaojiwuqi_kuang";
    EXPECT_EQ(frames(), (std::vector<std::string>{u, u, u, w, w}));
    EXPECT_EQ(panel.armyList().GetItem(2)->iconSprite(), "B_T1");
    EXPECT_EQ(panel.armyList().GetItem(3)->iconSprite(), UIDataUtils::GetUnitIconName("S1"));
    const auto first = panel.armyList().GetItem(0);
    // Shrinks the list from five icons to one. The surplus must go, while the first item remains
    // the same object and only takes a new icon.
    local->ConfArmyList({"E2"});
    local->ConfWeaponList({});
    panel.Refresh();
    EXPECT_EQ(frames(), (std::vector<std::string>{u}));
    EXPECT_EQ(panel.armyList().GetItem(0), first);  // the item kept, rewritten
    EXPECT_EQ(first->iconSprite(), "B_E2");

    PropRecordMgr::inst().InnerAdd("P1", 5);
    local->ConfPropList({"P1"});
    panel.Refresh();
    ASSERT_EQ(panel.propList().Count(), 1);
    auto prop = panel.propList().GetItem(0);
    // Marks the prop item with values a refresh has no cause to write. Were the item rebuilt or
    // its frame and place reset, the marks would be lost.
    prop->bgSprite("frame");
    prop->LocalPosition({4, 8, 0});
    panel.Refresh();
    EXPECT_EQ(prop->bgSprite(), "frame");  // only the icon is written
    EXPECT_EQ(prop->LocalPosition(), engine::Vector3(4, 8, 0));
    local->ConfPropList({});
    panel.Refresh();
    EXPECT_EQ(panel.propList().Count(), 0);
}

}  // namespace
