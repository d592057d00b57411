/*
 * Turns the "slotData" rows into a map from slot index to three opening levels, and answers slot
 * counts and unlock levels from it. A load rebuilds the map and, per kind, the largest index that
 * opens at all. The public queries differ only in the member pointer they hand to the shared Owned
 * and UnlockLevel. The free counts also read the player's level and queue lengths at the moment of
 * the call.
 */
#include "game/data/tables/SlotMgr.h"

#include "game/core/json/DataUtil.h"
#include "game/data/store/ConfigReloadList.h"
#include "game/data/tables/ConfigTable.h"
#include "game/data/tables/PlayerRecordsView.h"

namespace {
const ConfigReloadList::Entry<SlotMgr> reload(ConfigReloadOrder::SlotMgr, "SlotMgr");
}  // namespace

void SlotMgr::LoadSlotData() {
    auto table = ConfigTable::ReadObject("slotData");
    // Reset ahead of the table check, so a failed read leaves an empty manager and not the rows of
    // an earlier load.
    MaxArmySlotCount = MaxWeaponSlotCount = MaxPropSlotCount = 0;
    dic.clear();
    if (!table) return;
    ConfigTable::EachRow("slotData", *table, [&](const std::string& key, const Json& value) {
        const int index = ConfigTable::DecimalKey(key);
        // A row that is not an object opens nothing.
        InnerModel row;
        row.ArmyLevel = DataUtil::TryGetInt(value, "NormalLevel", 0);
        row.WeaponLevel = DataUtil::TryGetInt(value, "SuperLevel", 0);
        row.PropLevel = DataUtil::TryGetInt(value, "CardLevel", 0);
        dic[index] = row;
        // The total is an index, not a count of open rows: army levels 1, 0, 5 at indices 1 to 3
        // give 3.
        if (row.ArmyLevel > 0 && index > MaxArmySlotCount) MaxArmySlotCount = index;
        if (row.WeaponLevel > 0 && index > MaxWeaponSlotCount) MaxWeaponSlotCount = index;
        if (row.PropLevel > 0 && index > MaxPropSlotCount) MaxPropSlotCount = index;
    });
}

int SlotMgr::Owned(int InnerModel::*kind, int level) const {
    // The whole map is scanned because levels need not rise with the index: with levels 1, 10, 5 a
    // player of level 7 gets 3.
    int owned = 0;
    for (const auto& [index, row] : dic)
        if (row.*kind > 0 && row.*kind <= level && index > owned) owned = index;
    return owned;
}

int SlotMgr::GetOwnedNormalSlotCnt(int level) const {
    return Owned(&InnerModel::ArmyLevel, level);
}
int SlotMgr::GetOwnedSuperSlotCnt(int level) const {
    return Owned(&InnerModel::WeaponLevel, level);
}
int SlotMgr::GetOwnedPropSlotCnt(int level) const {
    return Owned(&InnerModel::PropLevel, level);
}

int SlotMgr::GetFreeArmySlotCnt() const {
    return GetOwnedNormalSlotCnt(PlayerRecordsView::Level()) - PlayerRecordsView::ArmyQueueLength();
}
int SlotMgr::GetFreeWeaponSlotCnt() const {
    return GetOwnedSuperSlotCnt(PlayerRecordsView::Level()) - PlayerRecordsView::WeaponQueueLength();
}

int SlotMgr::UnlockLevel(int InnerModel::*kind, int total, int index) const {
    // The lower bound goes first, so a total of 0 turns every index into 0; with a total of 3, -2
    // becomes 1 and 9 becomes 3.
    if (index <= 0) index = 1;
    if (index > total) index = total;
    auto it = dic.find(index);
    // A row that exists but does not open this kind returns its own level of 0 or less; only a
    // missing row gives INT_MAX.
    return it == dic.end() ? INT_MAX : it->second.*kind;
}

int SlotMgr::GetArmyslotUnlockLevel(int index) const {
    return UnlockLevel(&InnerModel::ArmyLevel, MaxArmySlotCount, index);
}
int SlotMgr::GetWeaponslotUnlockLevel(int index) const {
    return UnlockLevel(&InnerModel::WeaponLevel, MaxWeaponSlotCount, index);
}
int SlotMgr::GetPropslotUnlockLevel(int index) const {
    return UnlockLevel(&InnerModel::PropLevel, MaxPropSlotCount, index);
}
