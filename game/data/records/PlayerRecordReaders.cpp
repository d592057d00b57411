#include "game/data/records/PlayerRecordReaders.h"

#include "game/core/time/TimeManager.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/UnitRecords.h"
#include "game/data/records/UserProfile.h"
#include "game/data/tables/PlayerRecordsView.h"

namespace {
int QueueLength(const LocalUserProfile::List& (LocalUserProfile::*list)() const) {
    LocalUserProfile* p = LocalUserProfile::inst();
    return p ? static_cast<int>((p->*list)().size()) : 0;
}
}  // namespace

void PlayerRecordReaders::Install() {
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
    TimeManager::SetZoneOffsetReader([] { return UserProfile::inst().Zoom(); });
}
