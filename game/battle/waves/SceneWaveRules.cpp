/*
 * Draws entries from chance tables and sometimes turns the whole enemy force around. RunningSums
 * prepares a table for DrawIndex. The count and the turn share one walk over both enemy maps, so
 * they cover the same kind of units.
 */
#include "game/battle/waves/SceneWaveRules.h"

#include "engine/base/Random.h"
#include "engine/scene/SceneObject.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"

namespace SceneWaveRules {

namespace {

template <typename F>
void EachEnemyUnit(F&& f) {
    BattlefieldUnitsMgr* registry = BattlefieldUnitsMgr::inst();
    for (BattlefieldUnitsMgr::TransMap* map : {&registry->GetTeamBTrans(), &registry->GetTeamBTrans2()})
        for (auto& [id, trans] : *map)
            if (engine::Transform* t = trans.get())
                if (BaseBody* body = t->gameObject()->GetComponent<BaseBody>()) f(body);
}

}  // namespace

std::vector<int> RunningSums(const std::vector<int>& chances) {
    std::vector<int> sums(chances.size(), 0);
    for (std::size_t i = 0; i + 1 < chances.size(); ++i) sums[i + 1] = sums[i] + chances[i];
    return sums;
}

int DrawIndex(const std::vector<int>& sums) {
    const int r = engine::Random::Range(0, 100);
    // Highest first, since a lower sum is reached too: chances 74, 20, 5, 1 give sums 0, 74, 94,
    // 99, and r = 95 picks index 2.
    for (int i = static_cast<int>(sums.size()) - 1; i >= 0; --i)
        if (r >= sums[i]) return i;
    return -1;
}

std::string AnyOf(const std::vector<std::string>& names) {
    if (names.empty()) return "";
    return names[engine::Random::Range(0, static_cast<int>(names.size()))];
}

int EnemyForceCount() {
    int n = 0;
    EachEnemyUnit([&](BaseBody*) { ++n; });
    return n;
}

bool TurnEnemyForce() {
    const int n = EnemyForceCount();
    if (n <= 10) return false;
    // 11 units give a 55% chance; from 20 on the turn is certain.
    if (engine::Random::Range(0, 100) >= 5 * n) return false;
    EachEnemyUnit([](BaseBody* body) { body->ResetDirection(-1); });
    return true;
}

}  // namespace SceneWaveRules
