/*
 * Computes unit stats and commander levels from two fixed tables, ARMY_DATA and EXP_LADDER. The
 * health, speed, attack and DPS getters fetch the unit's row, grow its base value with the level
 * through Grown and turn the result into an int. Step i of the ladder is the experience at which
 * level i + 2 begins, and the level and progress functions all index it by that rule.
 */
#include "game/data/tables/units/ArmyUtil.h"

#include <climits>
#include <cstdint>

#include "engine/base/Mathf.h"
#include "game/data/tables/PlayerRecordsView.h"

namespace {

const ArmyAttrRow* RowOf(const std::string& name) {
    auto it = BaseData::ARMY_DATA.find(name);
    return it == BaseData::ARMY_DATA.end() ? nullptr : &it->second;
}

// base + level * (level - 1) * 0.5 * base * factor; the base value at level 1.
float Grown(float base, int level, float factor) {
    if (level == 1) return base;
    // Base 100 with factor 0.1 at level 3 gives 100 + 3 * 2 * 0.5 * 100 * 0.1 = 130.
    return base + static_cast<float>(level) * static_cast<float>(level - 1) * 0.5f * base * factor;
}

constexpr int kLadderSize = static_cast<int>(BaseData::EXP_LADDER.size());

int Ladder(int i) {
    return BaseData::EXP_LADDER[static_cast<std::size_t>(i)];
}

}  // namespace

float ArmyUtil::CalLevelUp(int initVal, float ratio, int nextLevel, float buffRatio) {
    const auto v = static_cast<float>(initVal);
    // Level 1 returns before buffRatio is applied, so a buff changes nothing there. With 100,
    // ratio 0.1 and buff 2, level 3 gives 130 * 2 = 260.
    if (nextLevel == 1) return v;
    return (v + v * (static_cast<float>(nextLevel) * static_cast<float>(nextLevel - 1) * 0.5f) * ratio) *
           buffRatio;
}

int ArmyUtil::GetArmyAttr(const std::string& _armyName, ARMY_ATTR _attr) {
    const ArmyAttrRow* row = RowOf(_armyName);
    return row ? (*row)[_attr] : 0;
}

int ArmyUtil::GetHealthWithNameAndLevel(const std::string& name, int level) {
    const ArmyAttrRow* row = RowOf(name);
    if (!row) return 0;
    // The growth columns are in thousandths: 100 in the table is a factor of 0.1.
    const float upHp = static_cast<float>((*row)[ARMY_ATTR::UP_HP]) * 0.001f;
    return engine::Mathf::SaturatingToInt(Grown(static_cast<float>((*row)[ARMY_ATTR::HEALTH]), level, upHp));
}

int ArmyUtil::GetSpeedWithNameAndLevel(const std::string& name, int level) {
    const ArmyAttrRow* row = RowOf(name);
    if (!row) return 0;
    return engine::Mathf::SaturatingToInt(Grown(static_cast<float>((*row)[ARMY_ATTR::SPEED]), level, 0.1f));
}

int ArmyUtil::GetAttackWithNameAndLevel(const std::string& name, int level) {
    const ArmyAttrRow* row = RowOf(name);
    if (!row) return 0;
    const float upAtk = static_cast<float>((*row)[ARMY_ATTR::UP_ATK]) * 0.001f;
    return engine::Mathf::CeilToInt(Grown(static_cast<float>((*row)[ARMY_ATTR::ATTACK]), level, upAtk));
}

int ArmyUtil::GetDPSWithNameAndLevel(const std::string& name, int level) {
    const ArmyAttrRow* row = RowOf(name);
    if (!row) return 0;
    const int dps = (*row)[ARMY_ATTR::DPS];
    // Returned as the stored int, without the trip through float that could lose digits of a large
    // value.
    if (level == 1) return dps;
    return engine::Mathf::CeilToInt(Grown(static_cast<float>(dps), level, 0.1f));
}

int ArmyUtil::GetUpgradePriceWithNameAndLevel(const std::string& name, int level) {
    const ArmyAttrRow* row = RowOf(name);
    if (!row) return 0;
    // Widened before the 1 is added, so neither the sum nor the cube can overflow an int. Level 2
    // with K = 10 and B = 5 costs 27 * 10 + 5 = 275.
    const long double next = static_cast<long double>(level) + 1;
    const long double price = next * next * next * (*row)[ARMY_ATTR::UP_PRICE_K] +
                              static_cast<long double>((*row)[ARMY_ATTR::UP_PRICE_B]);
    if (price >= INT_MAX) return INT_MAX;
    if (price <= INT_MIN) return INT_MIN;
    return static_cast<int>(price);
}

int ArmyUtil::GetArmyLevelByName(const std::string& _name) {
    return PlayerRecordsView::GetUnitLevel(_name);
}

int ArmyUtil::GetCommanderLevel(int exp) {
    if (exp < Ladder(0)) return 1;
    // Each step belongs to the level it opens: if the ladder began 100, 300, then 99 would give
    // level 1 and 100 to 299 level 2.
    for (int i = 0; i + 1 < kLadderSize; ++i)
        if (Ladder(i) <= exp && exp < Ladder(i + 1)) return i + 2;
    // This 25 is a literal and does not follow kLadderSize, so a ladder of another length needs it
    // changed too.
    return 25;
}

int ArmyUtil::GetCommanderLevel(int level, int newexp) {
    // Past this test the search only climbs, so `level` must not lie above the level newexp
    // belongs to.
    if (newexp < Ladder(0)) return 1;
    // Level 1 has no step below the ladder's first; its test could never hold here.
    for (int l = level < 2 ? 2 : level; l <= kLadderSize; ++l)
        if (Ladder(l - 2) <= newexp && newexp < Ladder(l - 1)) return l;
    return 25;
}

float ArmyUtil::GetLevelProcess(int exp, int level) {
    // Keeps Ladder(level - 1) below within the table.
    if (level > kLadderSize) return 1.0f;
    if (level < 1) level = 1;
    if (level == 1) return static_cast<float>(exp) / static_cast<float>(Ladder(0));
    const auto low = static_cast<float>(Ladder(level - 2));
    // Not clamped, so experience outside the level's span gives a result below 0 or above 1.
    // Between steps 100 and 300, 150 gives 50 / 200 = 0.25.
    return (static_cast<float>(exp) - low) / (static_cast<float>(Ladder(level - 1)) - low);
}
