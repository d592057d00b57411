// The level-up page: the towers' values counted up, the level's gold, the reward rows of units and
// slots reused from show to show, the close that waits for the count.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/gui/UIGrid.h"
#include "engine/gui/UILabel.h"
#include "engine/gui/UISprite.h"
#include "game/pages/army/levelup/UpgradeEffectPage.h"
#include "game/ui/pages/PageController.h"
#include "tests/game/pages/army/support/ArmyFixture.h"

namespace {

class LevelUp : public army_test::ArmyFixture {
protected:
    void SetUp() override {
        ArmyFixture::SetUp();
        Texts(R"({"UNLOCK": "New", "UnitName_E3": "Sniper", "UnitName_T1": "Tank", "UnitName_S2": "Drop",
                  "UnitName_M6": "Bombs", "NEW_ARMYSLOT": "Army slot", "NEW_WEAPONSLOT": "Weapon slot",
                  "NEW_PROPSLOT": "Prop slot"})");
    }
    // The page shown (again) for the profile's level now.
    UpgradeEffectPage* Show() {
        Pages::PageController* pages = Pages::PageController::inst();
        if (pages->IsPopPageActive(UpgradeEffectPage::Name)) {
            pages->HidePage(UpgradeEffectPage::Name);
            Frames(20);
        }
        engine::SceneObject* o = pages->ShowPopPage(UpgradeEffectPage::Name);
        return o ? o->GetComponent<UpgradeEffectPage>() : nullptr;
    }
    // The shown rows: text, value, background.
    static std::vector<std::tuple<std::string, std::string, std::string>> Rows(UpgradeEffectPage* page) {
        std::vector<std::tuple<std::string, std::string, std::string>> rows;
        for (engine::Transform* row : page->rewardGrid->transform()->children()) {
            if (!row->gameObject()->activeSelf()) continue;
            auto label = [row](const char* name) {
                return row->Find(name)->gameObject()->GetComponent<engine::UILabel>()->text();
            };
            rows.emplace_back(
                label("Label_Text"), label("Label_Val"),
                row->Find("Sprite_Bg")->gameObject()->GetComponent<engine::UISprite>()->spriteName());
        }
        return rows;
    }
};

TEST_F(LevelUp, TheIncreasesCountUpAndThePageClosesOnlyAfterwards) {
    // Two levels at once: the page compares the new level with the one just below it.
    UserProfile::inst().Exp(300);
    UpgradeEffectPage* page = Show();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->levelText(), "3");
    EXPECT_EQ(page->goldText(), "300");
    EXPECT_EQ(page->oldlifeText(), "1100");
    EXPECT_EQ(page->olddamageText(), "82.5");  // 55 x the main tower's attack speed 1.5
    EXPECT_EQ(page->OldSecLiftText(), "550");
    EXPECT_EQ(page->OldSecDamageText(), "44");
    EXPECT_EQ(page->addlifeText(), "+0");
    Frames(22);  // about half way
    const int half = std::stoi(page->addlifeText().substr(1));
    EXPECT_GT(half, 45);
    EXPECT_LT(half, 105);
    page->ClickClose();
    Frames(20);
    EXPECT_TRUE(Pages::PageController::inst()->IsPopPageActive(UpgradeEffectPage::Name))
        << "no close mid-count";
    Frames(30);
    EXPECT_TRUE(page->IsCanClick());
    EXPECT_EQ(page->addlifeText(), "+150");
    EXPECT_EQ(page->adddamageText(), "+7.5");
    EXPECT_EQ(page->AddSecLiftText(), "+50");
    EXPECT_EQ(page->AddSecDamageText(), "+6");
    Frames(10);
    EXPECT_EQ(page->addlifeText(), "+150") << "the count stays at its end";
    page->ClickClose();
    Frames(20);
    EXPECT_FALSE(Pages::PageController::inst()->IsPopPageActive(UpgradeEffectPage::Name));
}

TEST_F(LevelUp, RewardRowsListNewUnitsThenSlotsAndAreReusedByTheNextShow) {
    using Rows_ = std::vector<std::tuple<std::string, std::string, std::string>>;
    struct Case {
        const char* what;
        int exp;
        Rows_ rows;
        size_t made;  // rows under the grid, shown or not
    };
    const Rows_ level3 = {{"New", "Tank", "B_bingzhong_kuang"},
                          {"New", "Drop", "B_chaojiwuqi_kuang"},
                          {"New", "Bombs", "B_chaojiwuqi_kuang"},
                          {"New", "Weapon slot", "Bar_Arms"}};
    const Case cases[] = {
        {"level 2: a sniper, an army and a prop slot",
         100,
         {{"New", "Sniper", "B_bingzhong_kuang"},
          {"New", "Army slot", "Bar_Arms"},
          {"New", "Prop slot", "Bar_Arms"}},
         3},
        {"level 3: three units and a weapon slot, one row more", 300, level3, 4},
        {"level 4 brings nothing: every row hidden", 600, {}, 4},
        {"level 3 again, from the rows the shows before left", 300, level3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserProfile::inst().Exp(c.exp);
        UpgradeEffectPage* page = Show();
        ASSERT_TRUE(page);
        EXPECT_EQ(Rows(page), c.rows);
        EXPECT_EQ(page->rewardGrid->transform()->childCount(), static_cast<int>(c.made));
    }
    // A slot row carries no unit icon; a unit row's icon is a third of its sprite.
    UserProfile::inst().Exp(100);
    UpgradeEffectPage* page = Show();
    auto icon = [page](int i) {
        return page->rewardGrid->transform()
            ->GetChild(i)
            ->Find("Sprite_Icon")
            ->gameObject()
            ->GetComponent<engine::UISprite>();
    };
    EXPECT_TRUE(icon(0)->enabled());
    EXPECT_FALSE(icon(1)->enabled());
    EXPECT_EQ(Rows(page).size(), 3u);
}

}  // namespace
