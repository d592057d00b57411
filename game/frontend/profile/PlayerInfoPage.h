#pragma once
#include <string>

#include "game/data/tables/units/UnitTypes.h"
#include "game/ui/pages/BasePage.h"

namespace engine {
class LuaHost;
}

// The player's own figures behind the avatar: id, alias, medals, rank badge and title, online wins,
// kills, level and experience, and the strength of the main and secondary towers at this level. It
// only reads the profile, the battle record and the tables.
class PlayerInfoPage : public BasePage {
    SK_COMPONENT(PlayerInfoPage, BasePage)
    WEFT_CONTEXT(PlayerInfoPage, BasePage)
    WEFT_PROPERTY(nameText, std::string)
    WEFT_PROPERTY(idText, std::string)
    WEFT_PROPERTY(medalText, std::string)
    WEFT_PROPERTY(badgeSprite, std::string)
    WEFT_PROPERTY(rankText, std::string)
    WEFT_PROPERTY(winText, std::string)
    WEFT_PROPERTY(killText, std::string)
    WEFT_PROPERTY(levelText, std::string)
    WEFT_PROPERTY(expText, std::string)
    WEFT_PROPERTY(expbarValue, float, 0.0f)
    WEFT_PROPERTY(towerlifeText, std::string)
    WEFT_PROPERTY(towerdamageText, std::string)
    WEFT_PROPERTY(towerenergyText, std::string)
    WEFT_PROPERTY(toweratkrangeText, std::string)
    WEFT_PROPERTY(secTowerLiftText, std::string)
    WEFT_PROPERTY(secTowerAtkRangeText, std::string)
    WEFT_PROPERTY(secTowerDamageText, std::string)
public:
    static constexpr const char* Name = "PlayerInfo_Page";

    void Refresh();
    void ShowLevelDetailInfo();
    void ShowMedalDetailInfo();
    void ClickClose();
    void OnTapClose();
    WEFT_COMMAND(ShowLevelDetailInfo)
    WEFT_COMMAND(ShowMedalDetailInfo)
    WEFT_COMMAND(ClickClose)
    WEFT_COMMAND(OnTapClose)

    // A tower's attribute from its base row; a tower without a row reads 0, with a warning.
    static float TowerAttr(const std::string& code, UnitAttrType attr);

    // Test-script calls: profile.State(), what the page shows.
    static void Register(engine::LuaHost& host);

    void OnEnable() override;
    void OnDisable() override;

protected:
    void OnCreate(const PageDataPtr&) override {}
    void OnBringIn(const PageDataPtr& data) override;

private:
    void Listen(bool on);
    bool listening_ = false;
};
