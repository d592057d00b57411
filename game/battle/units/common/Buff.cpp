/*
 * Finds the table row for a skill code or country id and adds its change to the field the row
 * names by member pointer, so a new bonus needs a row and no new branch.
 */
#include "game/battle/units/common/Buff.h"

#include <utility>

namespace {

// Per skill: the field it changes, and the change as a × level + b.
struct SkillRow {
    std::string_view code;
    float Buff::*field;
    float perLevel;
    float base;
};
constexpr SkillRow kSkills[] = {
    {"I1", &Buff::attackBuff, 0.05f, 0.05f},         {"I2", &Buff::healthBuff, 0.05f, 0.05f},
    {"I3", &Buff::enermyAttackBuff, -0.05f, -0.05f}, {"I4", &Buff::enermyHealthBuff, -0.05f, -0.05f},
    {"I5", &Buff::buildCooldownBuff, -0.25f, 0},     {"I6", &Buff::powerSpeedBuff, 0.1f, 0},
    {"I7", &Buff::superCooldownBuff, -0.15f, 0},     {"I8", &Buff::powerPriceBuff, -0.1f, 0},
};

constexpr std::pair<int, std::pair<float Buff::*, float>> kCountries[] = {
    {1, {&Buff::attackBuff, 0.1f}},
    {2, {&Buff::powerSpeedBuff, 0.1f}},
    {3, {&Buff::healthBuff, 0.1f}},
    {4, {&Buff::powerPriceBuff, -0.1f}},
};

}  // namespace

void Buff::AddSkillBuff(std::string_view skillStr, int level) {
    const float l = static_cast<float>(level);
    for (const SkillRow& row : kSkills) {
        if (row.code != skillStr) continue;
        // "I1" at level 3 adds 0.05 × 3 + 0.05 = 0.2, taking a fresh attackBuff from 1 to 1.2.
        // "I3" at level 1 takes enermyAttackBuff from 0 to -0.1.
        this->*row.field += row.perLevel * l + row.base;
        return;
    }
}

void Buff::AddCountryBuff(int countryId) {
    for (const auto& [id, change] : kCountries) {
        if (id != countryId) continue;
        // A flat change with no level: country 4 takes a fresh powerPriceBuff from 1 to 0.9.
        this->*change.first += change.second;
        return;
    }
}
