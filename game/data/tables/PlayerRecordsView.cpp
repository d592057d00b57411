#include "game/data/tables/PlayerRecordsView.h"

namespace {

template <typename R, typename Hook, typename... A>
R Ask(Hook& hook, R fallback, A&&... args) {
    return *hook ? (*hook)(std::forward<A>(args)...) : fallback;
}

}  // namespace

std::vector<std::string> PlayerRecordsView::GetAllUnlockedUnits(int level) {
    return Ask(allUnlockedUnits, std::vector<std::string>{}, level);
}
std::vector<std::string> PlayerRecordsView::GetAllUnlockArmy(int level) {
    return Ask(allUnlockArmy, std::vector<std::string>{}, level);
}
std::vector<std::string> PlayerRecordsView::GetAllUnlockWeapon(int level) {
    return Ask(allUnlockWeapon, std::vector<std::string>{}, level);
}
int PlayerRecordsView::GetUnitLevel(const std::string& unitCode) {
    return Ask(unitLevel, 1, unitCode);
}
int PlayerRecordsView::Level() {
    return Ask(playerLevel, 1);
}
int PlayerRecordsView::ArmyQueueLength() {
    return Ask(armyQueueLength, 0);
}
int PlayerRecordsView::WeaponQueueLength() {
    return Ask(weaponQueueLength, 0);
}
