/*
 * Turns the player's profile, battle record and level tables into the texts of the info page.
 * Refresh does all of it in one pass, on bring-in and on each UserProfileUpdate while the page is
 * enabled. The tower figures combine a value for the player's level with a fixed attribute from
 * the tower's base row, read through TowerAttr. profile.State hands the finished texts to test
 * scripts.
 */
#include "game/frontend/profile/PlayerInfoPage.h"

#include "engine/scene/World.h"
#include "engine/script/LuaHost.h"
#include "game/core/base/Callback.h"
#include "game/core/base/Json.h"
#include "game/core/base/MyDebug.h"
#include "game/core/events/Messenger.h"
#include "game/core/json/TextForm.h"
#include "game/data/records/LevelRecords.h"
#include "game/data/records/ProfileEvents.h"
#include "game/data/records/UserProfile.h"
#include "game/data/seams/PageController.h"
#include "game/data/tables/ExpDataMgr.h"
#include "game/data/tables/units/UnitBasicAttrMgr.h"
#include "game/data/texts/LocalizeUtils.h"
#include "game/ui/data/UIDataUtils.h"

SK_REGISTER(PlayerInfoPage) {}
WEFT_REGISTER(PlayerInfoPage);

float PlayerInfoPage::TowerAttr(const std::string& code, UnitAttrType attr) {
    const auto row = UnitBasicAttrMgr::Inst().GetUnitBasicAttr(code);
    if (!row) {
        // Only a warning, so the page still fills; a missing row also turns the damage figure into
        // 0, because it is a product.
        MyDebug::Debug::LogWarning("unitBasicAttr has no row " + code + ": its attributes read 0");
        return 0;
    }
    return row->GetAttrValue(attr);
}

void PlayerInfoPage::OnBringIn(const PageDataPtr& data) {
    BasePage::OnBringIn(data);
    Refresh();
}

// Listening follows enabling here, not the bring-in, so a disabled page is not refreshed by
// messages and catches up at its next bring-in or profile message.
void PlayerInfoPage::OnEnable() {
    BasePage::OnEnable();
    Listen(true);
}

void PlayerInfoPage::OnDisable() {
    Listen(false);
    BasePage::OnDisable();
}

void PlayerInfoPage::Listen(bool on) {
    // Keeps one registration at most, however often enable or disable is repeated.
    if (on == listening_) return;
    listening_ = on;
    // Built anew on each call, so adding and removing must name the same object and method to
    // match.
    const ::Callback<> refresh(this, &PlayerInfoPage::Refresh);
    if (on)
        Messenger<>::AddListener(ProfileEvents::UserProfileUpdate, refresh);
    else
        Messenger<>::RemoveListener(ProfileEvents::UserProfileUpdate, refresh);
}

void PlayerInfoPage::Refresh() {
    const UserProfile& p = UserProfile::inst();
    const ExpDataMgr& exp = ExpDataMgr::Inst();
    const int L = p.Level();
    const int E = p.Exp();
    nameText(p.UserAlias());
    // A player without a tag shows just "#".
    idText("#" + p.PlayerTag().value_or(""));
    medalText(std::to_string(p.Medal()));
    // Wins and kills come from the battle record, yet nothing here listens for its changes; they
    // are renewed with the rest at the next Refresh.
    winText(std::to_string(BattleRecordMgr::inst().PvpWinCount));
    killText(std::to_string(BattleRecordMgr::inst().TotalKills));
    levelText(std::to_string(L));
    badgeSprite(std::to_string(exp.GetMilitaryRank(L)));
    rankText(LocalizeUtils::GetRankTextbyLevel(L));
    // Below the top level the text counts within the current step: if the level begins at 1000
    // experience and the step needs 500, a total of 1200 reads "200/500". E is the total, hence
    // the subtraction.
    if (L < exp.MaxLevel()) {
        expbarValue(exp.CalcLevelProgress(E));
        expText(std::to_string(E - exp.GetMinExp(L)) + "/" + std::to_string(exp.GetLevelUpNeedExp(L)));
    } else {
        // The top level shows a full bar over the last step's experience.
        expbarValue(1.0f);
        // The step before the top is read because the top level has no next one: with a maximum of
        // 30 it is level 29's need, and 500 there reads "500/500". Experience beyond that is not
        // shown.
        const std::string n = std::to_string(exp.GetLevelUpNeedExp(exp.MaxLevel() - 1));
        expText(n + "/" + n);
    }
    towerlifeText(std::to_string(exp.GetMainTowerHP(L)));
    // Attack times attack speed, so 50 at a speed of 1.5 shows as 75. Attack grows with the level
    // through the table; the speed comes from the "C0" row and doesn't depend on L. The secondary
    // towers use the same product with row "C4".
    towerdamageText(UIDataUtils::FormatFloat(static_cast<float>(exp.GetMainTowerATK(L)) *
                                             TowerAttr("C0", UnitAttrType::AtkSpd)));
    towerenergyText(std::to_string(exp.GetEnergyLimit(L)));
    toweratkrangeText(KV::TextForm::G7(TowerAttr("C0", UnitAttrType::AtkRngMax)));
    secTowerLiftText(std::to_string(exp.GetSecTowerHP(L)));
    secTowerDamageText(UIDataUtils::FormatFloat(static_cast<float>(exp.GetSecTowerATK(L)) *
                                                TowerAttr("C4", UnitAttrType::AtkSpd)));
    secTowerAtkRangeText(KV::TextForm::G7(TowerAttr("C4", UnitAttrType::AtkRngMax)));
}

void PlayerInfoPage::ShowLevelDetailInfo() {
    DialogFront::Show("LEVEL_FULL", "LevelDetailInfo", "Ok", nullptr);
}

void PlayerInfoPage::ShowMedalDetailInfo() {
    DialogFront::Show("MEDAL", "MedalDetailInfo", "Ok", nullptr);
}

void PlayerInfoPage::ClickClose() {
    Hide();
}

void PlayerInfoPage::OnTapClose() {
    Hide();
}

void PlayerInfoPage::Register(engine::LuaHost& host) {
    host.RegisterFunction("profile.State", [] {
        Json state = Json::object();
        const PlayerInfoPage* p = engine::World::Current().FindObjectOfType<PlayerInfoPage>();
        // With no such page in the scene the script gets an empty object, so it should test for a
        // key before comparing.
        if (!p) return state;
        // The values are those on display, so numbers arrive as text, level "12" and not 12; only
        // expbar is a real number.
        state = {{"name", p->nameText()},
                 {"id", p->idText()},
                 {"medal", p->medalText()},
                 {"badge", p->badgeSprite()},
                 {"rank", p->rankText()},
                 {"wins", p->winText()},
                 {"kills", p->killText()},
                 {"level", p->levelText()},
                 {"exp", p->expText()},
                 {"expbar", p->expbarValue()},
                 {"towerlife", p->towerlifeText()},
                 {"towerdamage", p->towerdamageText()},
                 {"towerenergy", p->towerenergyText()},
                 {"toweratkrange", p->toweratkrangeText()},
                 {"secTowerLift", p->secTowerLiftText()},
                 {"secTowerDamage", p->secTowerDamageText()},
                 {"secTowerAtkRange", p->secTowerAtkRangeText()}};
        return state;
    });
}
