/*
 * Holds the compiled-in balance tables of the game and the small lookups over them. The tables are
 * filled during static initialization, two of them by lambdas run on the spot, and stay constant
 * afterwards. Level counts share one helper that scans level_mode, while star triples come from a
 * chain of range tests. The purchase key is no table: it is fetched through GameConfigManager at
 * each call.
 */
#include "game/data/settings/BaseData.h"

#include <algorithm>

#include "engine/scene/TypeBuilder.h"
#include "game/data/settings/GameConfigManager.h"

SK_REGISTER(BasecampDataHelper) {}

// The step between neighbours grows by 100 each time, so entry i is 100 + 50 * i * (i + 1): entry
// 4 gives 1100 and entry 10 gives 5600.
const std::array<int, 11> BaseData::UNIT_BUILD_TIME = {100,  200,  400,  700,  1100, 1600,
                                                       2200, 2900, 3700, 4600, 5600};

// Totals, not steps, and strictly rising: 900 points are past the second threshold (850) and short
// of the third (2750).
const std::array<int, 24> BaseData::EXP_LADDER = {
    150,    850,    2750,   6450,   12550,  21650,  34350,  51250,  72950,  100050,  133150,  172850,
    219750, 274450, 337550, 409650, 491350, 583250, 685950, 800050, 926150, 1064850, 1216750, 1382450,
};

const std::array<GameMode, 27> BaseData::level_mode = [] {
    std::array<GameMode, 27> m;
    // The fill has to come first, as it would overwrite the exceptions set below.
    m.fill(GameMode::Normal);
    m[0] = GameMode::Train;
    m[3] = GameMode::Online;
    m[13] = GameMode::Zombie;
    for (int i : {5, 10, 16, 21}) m[i] = GameMode::Dare;
    return m;
}();

// Values are matched to attributes by position alone: "E1" at ARMY_ATTR::SPEED reads index 5,
// which is 90. A column put in the middle shifts the meaning of those after it, so the enum and
// the rows must change together.
const std::map<std::string, ArmyAttrRow> BaseData::ARMY_DATA = {
    // Columns in ARMY_ATTR order.
    {"E1", {{40, 5, 20, 240, 100, 90, 10, 300, 0, 4, 50, 100, 25}}},
    {"E2", {{60, 25, 50, 280, 100, 90, 15, 500, 0, 9, 50, 100, 100}}},
    {"E3", {{80, 40, 30, 320, 200, 90, 20, 400, 4000, 16, 50, 100, 300}}},
    {"T1", {{70, 6, 30, 260, 200, 110, 15, 800, 0, 9, 50, 100, 20}}},
    {"T2", {{120, 30, 40, 330, 450, 100, 25, 800, 9000, 36, 50, 100, 150}}},
    {"T3", {{85, 8, 40, 300, 250, 110, 20, 800, 4200, 16, 50, 100, 20}}},
    {"T4", {{140, 50, 100, 500, 245, 100, 35, 2000, 12000, 49, 50, 100, 200}}},
    {"T5", {{130, 60, 60, 600, 250, 100, 25, 2000, 9200, 36, 50, 100, 300}}},
    {"T6", {{110, 300, 300, 0, 200, 100, 25, 1200, 10000, 40, 50, 100, 100}}},
    {"F1", {{90, 8, 40, 300, 200, 135, 20, 800, 4400, 16, 50, 100, 20}}},
    {"F2", {{120, 45, 90, 320, 250, 135, 25, 2000, 9600, 36, 50, 100, 50}}},
    {"F3", {{125, 300, 300, 300, 150, 140, 25, 1200, 11000, 40, 50, 100, 100}}},
    {"F4", {{150, 0, 0, 0, 500, 200, 25, 2500, 10000, 36, 50, 100, 0}}},
    {"F5", {{125, 0, 0, 0, 500, 200, 25, 2500, 8000, 36, 50, 100, 0}}},
    {"C1", {{0, 5, 20, 350, 600, 0, 20, 1000, 0, 0, 0, 0, 0}}},
    {"C2", {{100, 4, 20, 350, 625, 0, 25, 5500, 0, 25, 50, 100, 20}}},
    {"C3", {{100, 120, 60, 520, 310, 0, 25, 6000, 3000, 25, 50, 100, 200}}},
    {"M1", {{400, 160, 160, 0, 0, 800, 0, 500, 0, 8, 500, 0, 100}}},
    {"M2", {{400, 240, 240, 0, 0, 800, 0, 500, 0, 8, 500, 0, 100}}},
    {"M3", {{500, 50, 200, 0, 0, 200, 0, 1000, 2000, 10, 500, 0, 100}}},
    {"M4", {{600, 20, 240, 0, 0, 600, 0, 1500, 2400, 12, 500, 0, 100}}},
    {"M5", {{1000, 50, 400, 0, 0, 800, 0, 2000, 4000, 20, 500, 0, 100}}},
    {"M6", {{1500, 75, 600, 0, 0, 50, 0, 3000, 6000, 30, 500, 0, 100}}},
    {"J1", {{0, 15, 60, 240, 600, 90, 20, 0, 0, 10, 50, 100, 25}}},
    {"J2", {{0, 80, 80, 260, 400, 90, 32, 0, 0, 15, 50, 100, 100}}},
    {"J3", {{0, 200, 0, 0, 200, 120, 40, 0, 0, 20, 50, 100, 100}}},
};

// Keys count from 1 and the array from 0: "I3_2" comes from grades[2][1] and holds {3750, 6}.
// Along a row the first number grows as 1, 3, 6 and 10 times the first grade's, and the second
// rises by 4.
const std::map<std::string, std::array<int, 2>> BaseData::ITEMS_DATA = [] {
    // Per item: the four grades' pairs.
    const int grades[8][4][2] = {
        {{1250, 1}, {3750, 5}, {7500, 9}, {12500, 13}},    {{1250, 1}, {3750, 5}, {7500, 9}, {12500, 13}},
        {{1250, 2}, {3750, 6}, {7500, 10}, {12500, 14}},   {{1250, 2}, {3750, 6}, {7500, 10}, {12500, 14}},
        {{2500, 3}, {7500, 7}, {15000, 11}, {25000, 15}},  {{3750, 3}, {11250, 7}, {22500, 11}, {37500, 15}},
        {{5000, 4}, {15000, 8}, {30000, 12}, {50000, 16}}, {{3750, 4}, {11250, 8}, {22500, 12}, {37500, 16}},
    };
    std::map<std::string, std::array<int, 2>> m;
    for (int item = 0; item < 8; ++item)
        for (int grade = 0; grade < 4; ++grade)
            m["I" + std::to_string(item + 1) + "_" + std::to_string(grade + 1)] = {grades[item][grade][0],
                                                                                   grades[item][grade][1]};
    return m;
}();

std::string BaseData::iap_secret() {
    const auto config = GameConfigManager::Config();
    return config ? config->iap_secret : std::string();
}

namespace {
int CountLevels(int levelSelected, GameMode mode) {
    // Selections past the table count as its last index, 26. Zero or a negative selection leaves
    // the loop unentered and gives 0.
    const int last = std::min(levelSelected, static_cast<int>(BaseData::level_mode.size()) - 1);
    int n = 0;
    // Starts at 1, so the Train entry at index 0 is not visited. For selection 5, Normal gives 3
    // (levels 1, 2 and 4) and Dare gives 1 (level 5).
    for (int lv = 1; lv <= last; ++lv)
        if (BaseData::level_mode[static_cast<size_t>(lv)] == mode) ++n;
    return n;
}
}  // namespace

// Online and Zombie levels fall in neither count, so the two need not add up to the level: at 13
// they are 9 and 2, with levels 3 and 13 left out.
int BaseData::GetChampionLevel(int levelSelected) {
    return CountLevels(levelSelected, GameMode::Normal);
}
int BaseData::GetSpecialLevel(int levelSelected) {
    return CountLevels(levelSelected, GameMode::Dare);
}

std::array<std::uint8_t, 3> BaseData::GetLevelStar(int lv) {
    if (lv < 1 || lv > 20) return {0, 0, 0};
    // The tests must stay in ascending order, since each relies on the earlier ones having
    // returned. Level 9 passes the first five and stops at the limit 13; levels 18 to 20 reach the
    // final return.
    if (lv <= 2) return {5, 5, 10};
    if (lv <= 4) return {8, 5, 8};
    if (lv == 5) return {15, 5, 15};
    if (lv == 6) return {20, 5, 20};
    if (lv == 7) return {25, 5, 25};
    if (lv <= 13) return {30, 5, 30};
    if (lv <= 15) return {35, 5, 30};
    if (lv == 16) return {40, 5, 30};
    if (lv == 17) return {40, 5, 40};
    return {45, 5, 40};
}
