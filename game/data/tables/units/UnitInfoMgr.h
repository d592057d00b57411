#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/core/singletons/DataMgrSingleton.h"
#include "game/data/tables/TableMap.h"
#include "game/data/tables/units/UnitTypes.h"

// One row of "unitInfo".
class UnitInfo {
public:
    int UnlockLevel = 0;  // player level at which a `level` unit unlocks
    int AdvPrice = 0;     // gold price of unlocking it early
    UnitUnlockCnd UnlockCnd = UnitUnlockCnd::never;
    int TrainCost = 0;  // energy cost of deploying it
    int Ord = 0;        // sort key of the unit lists
    // From the fixed code table, not from the row.
    ITEM_TYPE UnitType = ITEM_TYPE::Normal;

    // "[UnitInfo: UnlockLevel=.., AdvPrice=.., UnlockCnd=level, TrainCost=.., Ord=.., UnitType=Normal]"
    std::string ToString() const;
};

// Every deployable unit kind by code: unlock rule, early-unlock price, deploy cost, list order.
class UnitInfoMgr : public DataMgrSingleton<UnitInfoMgr> {
public:
    using InfoMap = TableMap<std::string, std::shared_ptr<const UnitInfo>>;

    // Null for a code not in the table.
    std::shared_ptr<const UnitInfo> GetUnitInfo(const std::string& unitCode) const;
    const InfoMap& GetAllUnitInfo() const { return infoDataDic; }
    // From the fixed code table; Normal for a code not in it (C0, C4, ...).
    static ITEM_TYPE GetUnitItemType(const std::string& unitCode);
    // 0 for a code not in the table.
    int GetTrainCost(const std::string& unitCode) const;
    // Whether the player may unlock this `level` unit before reaching its level: only when the
    // player owns its predecessor, the nearest lower-level unit of the same kind and rule.
    bool IsCanEarlyUnlockUnit(const std::string& unitCode) const;
    // The army (codes without M, C or S) and weapon codes the upgrade page lists, by Ord (stable);
    // `push` units only once the record holds them. M6 is never listed.
    std::vector<std::string> GetTotalArmy() const;
    std::vector<std::string> GetTotalWeapon() const;

protected:
    void LoadConfig() override;

private:
    template <typename Filter>
    std::vector<std::string> Listed(Filter firstFilter, const std::vector<std::string>& pushed) const;

    InfoMap infoDataDic;
};
