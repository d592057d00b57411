/*
 * Copies the user profile into the player panel's model: first the texts and the gold, then the
 * icon lists of the configured queues. Each list is filled by index from 0 and then pruned to the
 * number filled, so a shorter queue leaves no old icons behind.
 */
#include "game/frontend/menu/PlayerInfo.h"

#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/UserProfile.h"
#include "game/ui/data/UIDataUtils.h"
#include "game/ui/data/UIUtils.h"

WEFT_REGISTER(PlayerInfo);
WEFT_REGISTER_NAMED(PlayerInfo::InnerItem, "PlayerInfo.InnerItem");

void PlayerInfo::Refresh() {
    const UserProfile& p = UserProfile::inst();
    playernameText(p.UserAlias());
    playerlevelText(std::to_string(p.Level()));
    playermedalText(std::to_string(p.Medal()));
    Gold(p.Gold());
    RefreshALlList();
}

void PlayerInfo::RefreshALlList() {
    LocalUserProfile* local = LocalUserProfile::inst();
    int i = 0;
    // The counter i runs on across both loops, so weapons follow the army in one list: three units
    // and two weapons take items 0 to 2 and 3 to 4, and the prune keeps 5.
    auto addArmy = [&](const std::string& code, const char* frame) {
        auto item = UIDataUtils::GetWeftCollectionItem<InnerItem>(armyList(), i++);
        item->iconSprite(UIDataUtils::GetUnitIconName(code));
        item->bgSprite(frame);
        item->LocalPosition(UIDataUtils::GetUIUnitIconPos(true, code));
    };
    for (const std::string& c : local->ConfArmyList()) addArmy(c, "B_bingzhong_kuang");
    for (const std::string& c : local->ConfWeaponList()) addArmy(c, "B_chaojiwuqi_kuang");
    UIDataUtils::PruneWeftCollection(armyList(), i);
    int j = 0;
    // Props have a list and counter of their own and set just the icon; frame and position are not
    // written.
    for (const std::string& p : local->ConfPropList())
        UIDataUtils::GetWeftCollectionItem<InnerItem>(propList(), j++)
            ->iconSprite(UIUtils::GetPropSpritename(p));
    UIDataUtils::PruneWeftCollection(propList(), j);
}
