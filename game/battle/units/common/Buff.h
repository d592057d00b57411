#pragma once
#include <string_view>

// Eight battle multipliers, raised or lowered by a skill at a level or by a country bonus. Calls
// add up.
class Buff {
public:
    float attackBuff = 1;
    float powerSpeedBuff = 1;
    float healthBuff = 1;
    float superCooldownBuff = 1;
    float powerPriceBuff = 1;
    float enermyHealthBuff = 0;
    float enermyAttackBuff = 0;
    float buildCooldownBuff = 1;

    // "I1" .. "I8"; any other code (an empty one too) changes nothing.
    void AddSkillBuff(std::string_view skillStr, int level);
    // 1 .. 4; any other id changes nothing.
    void AddCountryBuff(int countryId);
};
