#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/script/Patch.h"
#include "game/core/singletons/Singleton.h"
#include "game/data/records/RecordScriptValues.h"
#include "game/data/tables/PropDataMgr.h"

// Units bought early or pushed by the server, and each unit's upgrade level. Installs the unit
// readers of PlayerRecordsView for its World when first made.
class UnitRecordMgr : public Singleton<UnitRecordMgr> {
    SKIRMISH_PATCHABLE_CLASS(UnitRecordMgr);

public:
    // A code with "M", "C" or "S" anywhere is a weapon, any other an army unit.
    static bool IsWeaponCode(const std::string& code);

    void LoadPurchasedUnits(const std::string& json);
    void LoadUnitsLevel(const std::string& json);
    std::vector<std::string>& PurchasedUnits() { return purchasedUnits; }
    std::vector<std::string>& GetPurchasedUnits() { return purchasedUnits; }
    std::map<std::string, int>& UnitsLevelDic() { return unitsLevelDic; }
    // The stored level when above 0, else 1.
    int GetUnitLevel(const std::string& code);
    // level -1: the profile's current level.
    std::vector<std::string> GetAllUnlockedUnits(int level);
    std::vector<std::string> GetAllUnlockArmy(int level);
    std::vector<std::string> GetAllUnlockWeapon(int level);
    int SortUnit(const std::string& x, const std::string& y);
    bool IsUnlock(const std::string& code);
    int GetAllUnlockedUnitsCount();
    int GetFullLevelUnitCount();
    // Gold and the maximum level are the caller's to check.
    void UpgradeUnit(const std::string& code);
    void UnlockUnit(const std::string& code);

private:
    friend class Singleton<UnitRecordMgr>;
    UnitRecordMgr();
    std::vector<std::string> SortedBy(int level, bool weapons);

    std::vector<std::string> purchasedUnits;
    std::map<std::string, int> unitsLevelDic;
};

// Owned props and the prop effects active in the current battle for both sides.
class PropRecordMgr : public Singleton<PropRecordMgr> {
public:
    using EffectMap = std::map<PropEffectType, float>;

    void LoadPurchasedProps(const std::string& json);
    std::map<std::string, int>& PurchasedProps() { return purchasedProps; }
    int GetPropsCount(const std::string& code) const;
    // Adds packs x the prop's count, then sends "PurchaseProps"; the caller takes the gold.
    void PurchaseProps(const std::string& code, int packs);
    void InnerAdd(const std::string& code, int n);
    void AddOneProp(const std::string& code) { InnerAdd(code, 1); }
    // n <= 0 uses nothing and returns 0. Otherwise uses up to the owned count and returns how
    // many were used.
    int UseProps(const std::string& code, int n);
    std::vector<std::string> GetAllOwnProps() const;
    float GetActivePropsEffect(PropEffectType type, bool forPlayer) const;
    float GetPlayerActivePropsEffect(PropEffectType type) const { return GetActivePropsEffect(type, true); }
    float GetEnemyActivePropsEffect(PropEffectType type) const { return GetActivePropsEffect(type, false); }
    static float CalcActivePropsEffectWithDic(const EffectMap& dic, PropEffectType type);
    void ResetActivePropsEffect();
    // From the local props queue.
    void ResetPlayerActivePropsEffect();
    // Draws the enemy's props for the chosen level and mode.
    void ResetEnemyActivePropsEffect();
    void ResetEnemyPropsEffect(const std::optional<std::vector<std::string>>& props);
    const std::optional<std::vector<std::string>>& EnemyActiveProps() const { return enemyActiveProps; }

private:
    friend class Singleton<PropRecordMgr>;
    PropRecordMgr() = default;
    static void SumEffects(EffectMap& into, const std::vector<std::string>& props);

    std::map<std::string, int> purchasedProps;
    EffectMap playerPropsEffect;
    EffectMap enemyPropsEffect;
    std::optional<std::vector<std::string>> enemyActiveProps;
};

// The fixed purchase packs already bought.
class FixedPackDataRecordMgr : public Singleton<FixedPackDataRecordMgr> {
public:
    // Broadcasts "FixedIapPackUpdated" whatever the text held.
    void LoadRecord(const std::string& json);
    bool IsIapPurchased(const std::string& tag) const { return purchasedFixedPack.contains(tag); }

private:
    friend class Singleton<FixedPackDataRecordMgr>;
    FixedPackDataRecordMgr() = default;
    std::map<std::string, double> purchasedFixedPack;
};
