#pragma once
#include <string>
#include <vector>

#include "game/core/base/Hook.h"

// What the table managers ask of the player's records and profile (the unit record, the profile's
// level, the local deploy queues), which live above the tables. The World's composition root
// installs the records' readers (PlayerRecordReaders::Install); until then the player owns no unit,
// is level 1 (and so is every unit) and has empty queues.
class PlayerRecordsView {
public:
    // UnitRecordMgr.GetAllUnlockedUnits / GetAllUnlockArmy / GetAllUnlockWeapon(level).
    static Hook<std::vector<std::string>(int)> allUnlockedUnits;
    static Hook<std::vector<std::string>(int)> allUnlockArmy;
    static Hook<std::vector<std::string>(int)> allUnlockWeapon;
    // UnitRecordMgr.GetUnitLevel(code).
    static Hook<int(const std::string&)> unitLevel;
    // UserProfile.Level.
    static Hook<int()> playerLevel;
    // Lengths of LocalUserProfile.ConfArmyList and ConfWeaponList.
    static Hook<int()> armyQueueLength;
    static Hook<int()> weaponQueueLength;

    static std::vector<std::string> GetAllUnlockedUnits(int level) { return allUnlockedUnits(level); }
    static std::vector<std::string> GetAllUnlockArmy(int level) { return allUnlockArmy(level); }
    static std::vector<std::string> GetAllUnlockWeapon(int level) { return allUnlockWeapon(level); }
    static int GetUnitLevel(const std::string& unitCode) { return unitLevel(unitCode); }
    static int Level() { return playerLevel(); }
    static int ArmyQueueLength() { return armyQueueLength(); }
    static int WeaponQueueLength() { return weaponQueueLength(); }
};
