// The attribute rows of the unit detail panel and the props page's item taps.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/gui/UILabel.h"
#include "engine/gui/UISprite.h"
#include "game/pages/army/unitview/UnitInfoRowCtrl.h"
#include "game/pages/army/unitview/UnitUIModel.h"
#include "tests/game/pages/army/support/ArmyFixture.h"

namespace {

// Builds one unit detail row from its template, drives it through Refresh and reads the icon,
// labels and arrow back. Show first loads the unit's level into the shared records and then
// refreshes, so the row works from the level just loaded. The same row serves every case of a
// table, which means each refresh must also undo what the previous one left. The later tests call
// the row's value helpers directly and put a recording target behind the props page's item model.
const std::string Grey = "[959595]", White = "[dbdbdb]", End = "[-]";

class UnitRows : public army_test::ArmyFixture {
protected:
    // The base set-up comes first, since Texts creates its language object in the world. The
    // asserts stop at a missing widget, and gtest then skips the test body, so the tests use row
    // and its labels without null checks.
    void SetUp() override {
        ArmyFixture::SetUp();
        Texts(
            R"({"DPS": "Dps", "DAMAGE": "Dmg", "DAMAGE_RANGE": "Splash", "CNT": "Count", "Fire_Cnt": "Shots",
                  "ATK_RANGE": "Range", "Attr_DpTm": "Deploy", "TARGET_TYPE": "Targets", "TARGET_GROUND": "Ground",
                  "HEALTH": "Health", "ATK_BUILDRATE": "Vs buildings", "MOVE_SPEED": "Speed",
                  "Attr_S1_E1_LEVEL": "Riflemen lv", "Attr_S1_E2_LEVEL": "Rockets lv", "Attr_S1_E2_CNT": "Rockets", "Attr_S1_E1_CNT": "Riflemen",
                  "Attr_S2_T3_LEVEL": "Tank lv"})");
        engine::SceneObject* o = Make(UnitInfoRowCtrl::TemplatePath);
        ASSERT_TRUE(o);
        row = o->GetComponent<UnitInfoRowCtrl>();
        ASSERT_TRUE(row && row->spriteIcon && row->labelText && row->labelcurValue && row->transVector &&
                    row->labelnextValue);
    }
    // The next value, none when the arrow and its label are hidden.
    std::optional<std::string> Next() const {
        // A function that returns a value cannot use ASSERT_EQ, so a mismatch is only recorded and
        // the label decides the result. The drop rows may show an arrow without a label; their
        // test reads the two separately for that reason.
        const bool arrow = row->transVector->gameObject()->activeSelf();
        const bool label = row->labelnextValue->gameObject()->activeSelf();
        EXPECT_EQ(arrow, label);
        if (!label) return std::nullopt;
        return row->labelnextValue->text();
    }
    // The row for the unit at that upgrade level in the records (0: no record).
    void Show(const std::string& unit, const std::string& entry, int level) {
        // Level 2 of E1 becomes {"E1": 2}, and level 0 an empty object. Loading replaces earlier
        // records and has to come before Refresh, or the row would show the previous level.
        UnitRecordMgr::inst().LoadUnitsLevel(level ? "{\"" + unit + "\": " + std::to_string(level) + "}"
                                                   : "{}");
        row->Refresh(unit, entry);
    }
    // Adds the colour tags, so the tables hold bare text: "Dps" is compared as "[959595]Dps[-]"
    // and "15" as "[dbdbdb]15[-]".
    void ExpectRow(const std::string& icon, const std::string& name, const std::string& current) const {
        EXPECT_EQ(row->spriteIcon->spriteName(), icon);
        EXPECT_EQ(row->labelText->text(), Grey + name + End);
        EXPECT_EQ(row->labelcurValue->text(), White + current + End);
    }
    UnitInfoRowCtrl* row = nullptr;
};

TEST_F(UnitRows, OrdinaryRowsShowIconNameAndValuesAtTheUnitsLevel) {
    struct Case {
        const char* what;
        const char* unit;
        const char* entry;
        int level;  // the unit's upgrade level in the records; 0: none
        const char* icon;
        const char* name;
        const char* current;
        std::optional<std::string> next;
    };
    // E1's attack is 10, 12 and 14 at levels 1 to 3 and its speed 1.5, so the joined rows give 15,
    // 18 and 21. The same entry Atk is named Dmg for E1 but Splash, with another icon, for T1. In
    // a range only the far end of E3 grows, yet the next value repeats both ends: "100-520".
    const Case cases[] = {
        {"damage per second: attack x speed", "E1", "Atk*AtkSpd", 1, "Icon_Power", "Dps", "15", "18"},
        {"the same joined by a dash", "E1", "Atk-AtkSpd", 2, "Icon_Power", "Dps", "18", "21"},
        {"damage without splash", "E1", "Atk", 1, "Icon_Power", "Dmg", "10", "12"},
        {"at the top level no next value", "E1", "Atk", 3, "Icon_Power", "Dmg", "14", std::nullopt},
        {"a value that does not grow", "E1", "Hp", 1, "Icon_Heart", "Health", "100", std::nullopt},
        {"deploy time keeps one decimal", "E1", "DpTm", 1, "Icon_DTime", "Deploy", "1.5", std::nullopt},
        {"building rate in fixed one decimal", "E1", "Hp*AtkSc4", 1, "Icon_Heart", "Health", "100.0",
         std::nullopt},
        {"AtkSc4 itself", "E1", "AtkSc4", 1, "Icon_Power2", "Vs buildings", "0.5", std::nullopt},
        {"attack type by name", "E1", "AtkType", 1, "Icon_Target", "Targets", "Ground", std::nullopt},
        {"the count row", "E1", "Cnt", 1, "Icon_Population", "Count", "x2", std::nullopt},
        {"a locked unit: level 1 and no arrow", "T1", "Atk", 0, "Icon_Power3", "Splash", "40", std::nullopt},
        {"M5 drops three clusters a run", "M5", "AtkCnt", 2, "Icon_Power", "Shots", "12", std::nullopt},
        {"maximum range grows only for E3", "E3", "AtkRngMax", 1, "Icon_Range", "Range", "500", "520"},
        {"range of another unit", "E1", "AtkRngMax", 1, "Icon_Range", "Range", "240", std::nullopt},
        {"the range as its two ends", "E3", "AtkRngMin-AtkRngMax", 1, "Icon_Range", "Range", "100-500",
         "100-520"},
        {"a locked unit's range", "T1", "AtkRngMin-AtkRngMax", 0, "Icon_Range", "Range", "0-400",
         std::nullopt},
    };
    UserProfile::inst().Exp(100);  // player level 2: E3 unlocked, T1 locked
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Show(c.unit, c.entry, c.level);
        ExpectRow(c.icon, c.name, c.current);
        EXPECT_EQ(Next(), c.next);
    }
}

TEST_F(UnitRows, AnEntryThatNamesNoAttributeKeepsTheRowAndHidesTheNextValue) {
    // Fills the row at level 1 with 10 and a next value. Asserting that next value first makes its
    // later hiding a real change.
    row->Refresh("E1", "Atk");
    ASSERT_TRUE(Next());
    // "Atk*Speed" has one half that does name an attribute and is still refused as a whole.
    for (const char* entry : {"Power", "Atk*Speed", ""}) {
        SCOPED_TRACE(entry);
        row->Refresh("E1", entry);
        EXPECT_EQ(row->labelText->text(), Grey + "Dmg" + End);
        EXPECT_EQ(row->labelcurValue->text(), White + "10" + End);
        EXPECT_FALSE(row->labelnextValue->gameObject()->activeSelf());
    }
}

TEST_F(UnitRows, DropRowsTellTheLevelAndCountOfTheUnitsTheyBring) {
    struct Case {
        const char* what;
        const char* unit;
        const char* entry;
        int level;
        const char* icon;
        const char* name;
        const char* current;
        // Kept apart from next because the two can differ: S1 at level 2 shows the arrow for E2
        // while the label stays hidden.
        bool arrow;
        std::optional<std::string> next;
    };
    // An entry is the dropped unit's code, then # and lv or cnt. The level shown follows the
    // carrier, the one unit Show records: S1 at 1 reads "1" with a green "2" next, and at 3 it has
    // no arrow.
    const Case cases[] = {
        {"level of an unlocked drop", "S1", "E1#lv", 1, "Icon_Lv", "Riflemen lv", "1", true, "[00ff00]2[-]"},
        {"level past the child's level list", "S1", "E2#lv", 2, "Icon_Lv", "Rockets lv", "2", true,
         std::nullopt},
        {"at the top level", "S1", "E1#lv", 3, "Icon_Lv", "Riflemen lv", "3", false, std::nullopt},
        {"a locked drop shows level 1", "S2", "T3#lv", 0, "Icon_Lv", "Tank lv", "1", false, std::nullopt},
        {"two riflemen", "S1", "E1#cnt", 1, "Icon_Population", "Riflemen", "x2", false, std::nullopt},
        {"one of any other", "S1", "E2#cnt", 1, "Icon_Population", "Rockets", "x1", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Show(c.unit, c.entry, c.level);
        ExpectRow(c.icon, c.name, c.current);
        EXPECT_EQ(row->transVector->gameObject()->activeSelf(), c.arrow);
        EXPECT_EQ(row->labelnextValue->gameObject()->activeSelf(), c.next.has_value());
        // The text is compared only for a visible label; what a hidden one holds is not pinned.
        if (c.next) {
            EXPECT_EQ(row->labelnextValue->text(), *c.next);
        }
    }
}

TEST_F(UnitRows, ValuesComeFromTheLevelMapWhenItHoldsThemElseFromTheBase) {
    // GetValue takes its unit from the row, so the code is set by hand here and Refresh is left
    // out.
    row->unitcode = "E1";
    bool grows = true;
    EXPECT_EQ(row->GetValue(UnitAttrType::Atk, 2, grows), 12);
    EXPECT_TRUE(grows);
    // grows is written in both directions: the constant speed turns it false, and the attack shown
    // below turns it true again.
    EXPECT_EQ(row->GetValue(UnitAttrType::AtkSpd, 2, grows), 1.5f);
    EXPECT_FALSE(grows);
    EXPECT_EQ(row->DisplayMixAttr(UnitAttrType::Atk, UnitAttrType::AtkCnt, 1, grows), "10");
    EXPECT_TRUE(grows);
    row->unitcode = "X9";  // no base row
    EXPECT_EQ(row->GetValue(UnitAttrType::Hp, 1, grows), 0);
    // Names match exactly, including case: "Hp" is an entry in the tables above, but "hp" gives no
    // attribute.
    EXPECT_EQ(UnitInfoRowCtrl::AttrTypeOf("S2_T3"), UnitAttrType::S2_T3);
    EXPECT_EQ(UnitInfoRowCtrl::AttrTypeOf("hp"), std::nullopt);
}

// Both calls go into one list, so a test can check their order as well as their arguments.
struct RecordingPropPage : IPropItemTarget {
    std::vector<std::string> calls;
    void SetSelFrame(const std::string& code) override { calls.push_back("sel " + code); }
    void RefreshPropInfo(const std::string& code) override { calls.push_back("info " + code); }
};

TEST_F(UnitRows, APropItemTapSelectsThenShowsItsPropOnThePropsPage) {
    UnitPropModel item;
    item.unitCode = "P3";
    item.OnTapSelf();  // no page: nothing to reach
    RecordingPropPage page;
    UnitPropModel::SetTarget(&page);
    item.OnTapSelf();
    EXPECT_EQ(page.calls, (std::vector<std::string>{"sel P3", "info P3"}));
    // The target is static and page is a local, so the pointer has to be cleared before page goes
    // out of scope. The tap after it must add nothing to the two recorded calls.
    UnitPropModel::SetTarget(nullptr);
    item.OnTapSelf();
    EXPECT_EQ(page.calls.size(), 2u);
}

}  // namespace
