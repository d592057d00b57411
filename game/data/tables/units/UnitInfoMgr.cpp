/*
 * Loads the unit rows and answers questions that combine them with the player's unlocks from
 * PlayerRecordsView. A unit's item type is not in the table but comes from a fixed dictionary of
 * codes, and is stored in the row at load. The early-unlock check uses it to group units, while
 * the army and weapon lists choose by letters in the code and share Listed for order and unlock
 * rules.
 */
#include "game/data/tables/units/UnitInfoMgr.h"

#include <algorithm>
#include <map>

#include "engine/base/Format.h"
#include "game/core/json/DataUtil.h"
#include "game/data/store/ConfigReloadList.h"
#include "game/data/tables/ConfigTable.h"
#include "game/data/tables/PlayerRecordsView.h"

namespace {

const ConfigReloadList::Entry<UnitInfoMgr> reload(ConfigReloadOrder::UnitInfoMgr, "UnitInfoMgr");

const std::map<std::string, ITEM_TYPE, std::less<>>& BuildItemTypeDic() {
    // Built on the first call and then reused, so it is ready whenever a caller needs it, even
    // during static initialisation.
    static const std::map<std::string, ITEM_TYPE, std::less<>> dic = {
        {"C1", ITEM_TYPE::Fort},     {"C2", ITEM_TYPE::Fort},     {"C3", ITEM_TYPE::Fort},
        {"E1", ITEM_TYPE::Normal},   {"E2", ITEM_TYPE::Normal},   {"E3", ITEM_TYPE::Normal},
        {"F1", ITEM_TYPE::Normal},   {"F2", ITEM_TYPE::Normal},   {"F3", ITEM_TYPE::Normal},
        {"T1", ITEM_TYPE::Normal},   {"T2", ITEM_TYPE::Normal},   {"T3", ITEM_TYPE::Normal},
        {"T4", ITEM_TYPE::Normal},   {"T5", ITEM_TYPE::Normal},   {"T6", ITEM_TYPE::Normal},
        {"M1", ITEM_TYPE::Super},    {"M2", ITEM_TYPE::Super},    {"M3", ITEM_TYPE::Super},
        {"M4", ITEM_TYPE::Super},    {"M5", ITEM_TYPE::Super},    {"M6", ITEM_TYPE::Super},
        {"S1", ITEM_TYPE::Airborne}, {"S2", ITEM_TYPE::Airborne},
    };
    return dic;
}

bool Holds(const std::vector<std::string>& codes, const std::string& code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// True when one of the letters stands anywhere in the code, not just at its start.
bool HasAnyOf(const std::string& code, std::string_view letters) {
    return code.find_first_of(letters) != std::string::npos;
}

}  // namespace

std::string UnitInfo::ToString() const {
    return engine::Format(
        "[UnitInfo: UnlockLevel={0}, AdvPrice={1}, UnlockCnd={2}, TrainCost={3}, Ord={4}, UnitType={5}]",
        UnlockLevel, AdvPrice, ConfigTable::NameOf(UnlockCnd), TrainCost, Ord, ConfigTable::NameOf(UnitType));
}

void UnitInfoMgr::LoadConfig() {
    infoDataDic.clear();
    auto table = ConfigTable::ReadObject("unitInfo");
    if (!table) return;
    ConfigTable::EachRow("unitInfo", *table, [&](const std::string& code, const Json& value) {
        const Json& row = ConfigTable::Object(value, "the row");
        auto info = std::make_shared<UnitInfo>();
        info->UnlockLevel = DataUtil::TryGetInt(row, "uLev", 0);
        info->AdvPrice = DataUtil::TryGetInt(row, "advPri", 0);
        // The number is cast without a range check. One that matches no member is kept, but Listed
        // then leaves the unit out, as it is neither level nor push.
        info->UnlockCnd = static_cast<UnitUnlockCnd>(DataUtil::TryGetInt(row, "uCnd", 0));
        info->TrainCost = DataUtil::TryGetInt(row, "train", 0);
        info->Ord = DataUtil::TryGetInt(row, "ord", 0);
        // A code the dictionary lacks becomes Normal, so a new fort, super or airborne unit must
        // be added there as well as to the table.
        info->UnitType = GetUnitItemType(code);
        infoDataDic.Put(code, std::move(info));
    });
}

std::shared_ptr<const UnitInfo> UnitInfoMgr::GetUnitInfo(const std::string& unitCode) const {
    const auto* info = infoDataDic.Find(unitCode);
    return info ? *info : nullptr;
}

ITEM_TYPE UnitInfoMgr::GetUnitItemType(const std::string& unitCode) {
    const auto& dic = BuildItemTypeDic();
    auto it = dic.find(unitCode);
    return it == dic.end() ? ITEM_TYPE::Normal : it->second;
}

int UnitInfoMgr::GetTrainCost(const std::string& unitCode) const {
    auto info = GetUnitInfo(unitCode);
    return info ? info->TrainCost : 0;
}

// A locked unit can be unlocked early when the player already owns its predecessor: the unit of
// the same group and unlock condition with the highest UnlockLevel below its own.
bool UnitInfoMgr::IsCanEarlyUnlockUnit(const std::string& unitCode) const {
    const auto unlocked = PlayerRecordsView::GetAllUnlockedUnits(-1);
    if (Holds(unlocked, unitCode)) return false;
    auto unit = GetUnitInfo(unitCode);
    if (!unit || unit->UnlockCnd != UnitUnlockCnd::level) return false;
    // There are just two groups, Normal and everything else, so forts, super and airborne units
    // form one common sequence.
    const bool normal = unit->UnitType == ITEM_TYPE::Normal;
    const std::string* predecessor = nullptr;
    // Starts below 0 so that a unit with UnlockLevel 0 can be the predecessor.
    int best = -1;
    for (const auto& [code, info] : infoDataDic) {
        if ((info->UnitType == ITEM_TYPE::Normal) != normal || info->UnlockCnd != unit->UnlockCnd) continue;
        // Strictly greater: on equal levels the first row keeps its place.
        if (info->UnlockLevel > best && info->UnlockLevel < unit->UnlockLevel) {
            // With levels 3, 5 and 8 in the group, a unit of level 8 moves best from -1 to 3 to 5
            // and ends with the level 5 unit.
            best = info->UnlockLevel;
            predecessor = &code;
        }
    }
    // The lowest unit of a group has no predecessor and so gives false.
    return predecessor && Holds(unlocked, *predecessor);
}

// Picks the rows whose code passes the filter, sorts them by Ord and returns the codes the unlock
// condition lets through.
template <typename Filter>
std::vector<std::string> UnitInfoMgr::Listed(Filter firstFilter,
                                             const std::vector<std::string>& pushed) const {
    std::vector<const InfoMap::Item*> rows;
    for (const auto& item : infoDataDic)
        if (item.second->UnlockCnd != UnitUnlockCnd::never && firstFilter(item.first)) rows.push_back(&item);
    // Stable, so units with equal Ord stay in the map's order and the list does not shuffle
    // between calls.
    std::stable_sort(rows.begin(), rows.end(),
                     [](auto* a, auto* b) { return a->second->Ord < b->second->Ord; });
    std::vector<std::string> out;
    for (const auto* row : rows) {
        UnitUnlockCnd cnd = row->second->UnlockCnd;
        // Level units are listed whether or not the player has reached the level; push units
        // appear only once they are in `pushed`.
        if (cnd == UnitUnlockCnd::level || (cnd == UnitUnlockCnd::push && Holds(pushed, row->first)))
            out.push_back(row->first);
    }
    return out;
}

std::vector<std::string> UnitInfoMgr::GetTotalArmy() const {
    // Of the codes in the dictionary, this leaves the E, F and T units.
    return Listed([](const std::string& code) { return !HasAnyOf(code, "MCS"); },
                  PlayerRecordsView::GetAllUnlockArmy(-1));
}

std::vector<std::string> UnitInfoMgr::GetTotalWeapon() const {
    // M6 is excluded by name, and GetTotalArmy rejects it for its M, so it appears in neither
    // list.
    return Listed(
        [](const std::string& code) {
            return (HasAnyOf(code, "M") && code != "M6") || HasAnyOf(code, "S") || HasAnyOf(code, "C");
        },
        PlayerRecordsView::GetAllUnlockWeapon(-1));
}
