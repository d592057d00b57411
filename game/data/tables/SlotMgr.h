#pragma once
#include <climits>
#include <map>

#include "game/core/singletons/DataMgrSingleton.h"

// At which player level each slot of the three deploy queues opens ("slotData"): army slots,
// weapon slots (super weapons, forts, airborne drops) and prop slots. Counts are slot indices: when
// slot 3 opens before slot 2, a player between the two levels owns 3 slots.
class SlotMgr : public DataMgrSingleton<SlotMgr> {
public:
    // One row; a level of 0 or less means no slot of that kind at this index.
    class InnerModel {
    public:
        int ArmyLevel = 0;
        int WeaponLevel = 0;
        int PropLevel = 0;
    };

    void LoadSlotData();

    int GetTotalArmySlotCnt() const { return MaxArmySlotCount; }
    int GetTotalWeaponSlotCnt() const { return MaxWeaponSlotCount; }
    int GetTotalPropSlotCnt() const { return MaxPropSlotCount; }
    // The largest index whose level of that kind is above 0 and at most the player level; 0 when none.
    int GetOwnedNormalSlotCnt(int level) const;
    int GetOwnedSuperSlotCnt(int level) const;
    int GetOwnedPropSlotCnt(int level) const;
    // Owned slots at the player's level minus the queue's length; may be negative.
    int GetFreeArmySlotCnt() const;
    int GetFreeWeaponSlotCnt() const;
    // The level of the row at min(max(index, 1), total of the kind); 2147483647 when there is no
    // such row (as for every index of an empty table).
    int GetArmyslotUnlockLevel(int index) const;
    int GetWeaponslotUnlockLevel(int index) const;
    int GetPropslotUnlockLevel(int index) const;

protected:
    void LoadConfig() override { LoadSlotData(); }

private:
    int Owned(int InnerModel::*kind, int level) const;
    int UnlockLevel(int InnerModel::*kind, int total, int index) const;

    std::map<int, InnerModel> dic;
    int MaxArmySlotCount = 0;
    int MaxWeaponSlotCount = 0;
    int MaxPropSlotCount = 0;
};
