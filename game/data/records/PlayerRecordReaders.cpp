/*
 * Connects the player's records to the layers that must read them without including them. Install
 * hands small callables to PlayerRecordsView, AchievementManager and TimeManager, and a read there
 * runs the callable, which asks the record manager for its present value. Nothing is copied at
 * install time, so later changes to the records show up in the next read.
 */
#include "game/data/records/PlayerRecordReaders.h"

#include "game/core/time/TimeManager.h"
#include "game/data/records/LevelRecords.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/UnitRecords.h"
#include "game/data/records/UserProfile.h"
#include "game/data/seams/AchievementManager.h"
#include "game/data/tables/PlayerRecordsView.h"

namespace {
// What each achievement kind counts.
int AchievementCounter(AchievementUnlockType kind) {
    switch (kind) {
        case AchievementUnlockType::ZhengFZ:
            return LevelRecordMgr::inst().GetPassedNormalLevelCount();
        case AchievementUnlockType::JingYFF:
            return UserProfile::inst().Level();
        case AchievementUnlockType::XiaLXFYZS:
            return BattleRecordMgr::inst().PvpWinCount;
        case AchievementUnlockType::TieXZHG:
            return BattleRecordMgr::inst().PvpKills;
        case AchievementUnlockType::ZhanZYX:
            return UserProfile::inst().Medal();
        case AchievementUnlockType::ZhuangBZJ:
            return UnitRecordMgr::inst().GetAllUnlockedUnitsCount();
        case AchievementUnlockType::WanMZY:
            return UnitRecordMgr::inst().GetFullLevelUnitCount();
        case AchievementUnlockType::KeJDR:
            return BattleRecordMgr::inst().UsedPropsCnt;
        case AchievementUnlockType::KuLouSJZ:
            return LevelRecordMgr::inst().GetAllNormalLevelPassedSubtaskCnt();
    }
    // Reached for a kind outside the cases above; such an achievement counts 0.
    return 0;
}

// The member pointer picks which list getter to call, so the army and weapon queues share one null
// check. Without a LocalUserProfile the length is 0.
int QueueLength(const LocalUserProfile::List& (LocalUserProfile::*list)() const) {
    LocalUserProfile* p = LocalUserProfile::inst();
    return p ? static_cast<int>((p->*list)().size()) : 0;
}
}  // namespace

void PlayerRecordReaders::Install() {
    // The lambdas call inst() at each read and hold no reference to a manager.
    PlayerRecordsView::allUnlockedUnits.Install(
        [](int l) { return UnitRecordMgr::inst().GetAllUnlockedUnits(l); });
    PlayerRecordsView::allUnlockArmy.Install([](int l) { return UnitRecordMgr::inst().GetAllUnlockArmy(l); });
    PlayerRecordsView::allUnlockWeapon.Install(
        [](int l) { return UnitRecordMgr::inst().GetAllUnlockWeapon(l); });
    PlayerRecordsView::unitLevel.Install(
        [](const std::string& c) { return UnitRecordMgr::inst().GetUnitLevel(c); });
    PlayerRecordsView::playerLevel.Install([] { return UserProfile::inst().Level(); });
    PlayerRecordsView::armyQueueLength.Install([] { return QueueLength(&LocalUserProfile::ConfArmyList); });
    PlayerRecordsView::weaponQueueLength.Install(
        [] { return QueueLength(&LocalUserProfile::ConfWeaponList); });
    AchievementManager::counter.Install(&AchievementCounter);
    // Zoom() returns the profile's timeZone field, which is why it serves as the clock's offset.
    TimeManager::SetZoneOffsetReader([] { return UserProfile::inst().Zoom(); });
}
