/*
 * Defines the hooks through which the tables read player records. The two level hooks carry a
 * fallback that returns 1, since levels start there; the unlock lists and queue lengths carry none
 * and stay empty until readers are installed.
 */
#include "game/data/tables/PlayerRecordsView.h"

Hook<std::vector<std::string>(int)> PlayerRecordsView::allUnlockedUnits{"PlayerRecordsView.allUnlockedUnits"};
Hook<std::vector<std::string>(int)> PlayerRecordsView::allUnlockArmy{"PlayerRecordsView.allUnlockArmy"};
Hook<std::vector<std::string>(int)> PlayerRecordsView::allUnlockWeapon{"PlayerRecordsView.allUnlockWeapon"};
Hook<int(const std::string&)> PlayerRecordsView::unitLevel{"PlayerRecordsView.unitLevel",
                                                           [](const std::string&) { return 1; }};
Hook<int()> PlayerRecordsView::playerLevel{"PlayerRecordsView.playerLevel", [] { return 1; }};
Hook<int()> PlayerRecordsView::armyQueueLength{"PlayerRecordsView.armyQueueLength"};
Hook<int()> PlayerRecordsView::weaponQueueLength{"PlayerRecordsView.weaponQueueLength"};
