#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/PerWorld.h"

// What the table managers ask of the player's records and profile (the unit record, the profile's
// level, the local deploy queues). The record managers install these readers for their World; until
// they do, the player owns no unit, is level 1 (and so is every unit) and has empty queues.
class PlayerRecordsView {
public:
    using CodeList = std::function<std::vector<std::string>(int)>;

    // UnitRecordMgr.GetAllUnlockedUnits / GetAllUnlockArmy / GetAllUnlockWeapon(level).
    static inline engine::PerWorld<CodeList> allUnlockedUnits;
    static inline engine::PerWorld<CodeList> allUnlockArmy;
    static inline engine::PerWorld<CodeList> allUnlockWeapon;
    // UnitRecordMgr.GetUnitLevel(code).
    static inline engine::PerWorld<std::function<int(const std::string&)>> unitLevel;
    // UserProfile.Level.
    static inline engine::PerWorld<std::function<int()>> playerLevel;
    // Lengths of LocalUserProfile.ConfArmyList and ConfWeaponList.
    static inline engine::PerWorld<std::function<int()>> armyQueueLength;
    static inline engine::PerWorld<std::function<int()>> weaponQueueLength;

    static std::vector<std::string> GetAllUnlockedUnits(int level);
    static std::vector<std::string> GetAllUnlockArmy(int level);
    static std::vector<std::string> GetAllUnlockWeapon(int level);
    static int GetUnitLevel(const std::string& unitCode);
    static int Level();
    static int ArmyQueueLength();
    static int WeaponQueueLength();
};
