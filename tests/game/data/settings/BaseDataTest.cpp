/*
 * Pins the constant tables and level formulas of BaseData to literal values. The formulas run over
 * case tables that include numbers outside the level range, while the data tables are sampled at
 * their ends and at a few rows. A changed column order, row count or level mode therefore shows up
 * here as a wrong number.
 */
#include "game/data/settings/BaseData.h"

#include <gtest/gtest.h>

namespace {

TEST(BaseData, LevelCountsByMode) {
    struct Case {
        int levelSelected, champion, special;
    };
    const Case cases[] = {
        {0, 0, 0},                             // index 0 (the training level) is never counted
        {1, 1, 0},   {3, 2, 0},                // level 3 is an online level
        {5, 3, 1},   {13, 9, 2},               // level 13 is the zombie level
        {26, 20, 4}, {-3, 0, 0}, {40, 20, 4},  // past the last level the counts stop
    };
    // At 26 the two counts make 24; the two levels left over match the online level 3 and the
    // zombie level 13. -3 counts as nothing, and 40 gives the same as 26.
    for (const auto& c : cases) {
        EXPECT_EQ(BaseData::GetChampionLevel(c.levelSelected), c.champion) << c.levelSelected;
        EXPECT_EQ(BaseData::GetSpecialLevel(c.levelSelected), c.special) << c.levelSelected;
    }
}

TEST(BaseData, LevelStars) {
    using Star = std::array<std::uint8_t, 3>;
    struct Case {
        int lv;
        Star star;
    };
    const Case cases[] = {
        {1, {5, 5, 10}},   {2, {5, 5, 10}},   {3, {8, 5, 8}},    {4, {8, 5, 8}},    {5, {15, 5, 15}},
        {6, {20, 5, 20}},  {7, {25, 5, 25}},  {8, {30, 5, 30}},  {13, {30, 5, 30}}, {14, {35, 5, 30}},
        {15, {35, 5, 30}}, {16, {40, 5, 30}}, {17, {40, 5, 40}}, {18, {45, 5, 40}}, {20, {45, 5, 40}},
        {0, {0, 0, 0}},    {21, {0, 0, 0}},
    };
    // Levels form bands, so 8 and 13 both give 30, 5, 30, while 14 raises the first value alone to
    // 35. 0 and 21, just outside the range, give zeros rather than an error.
    for (const auto& c : cases) EXPECT_EQ(BaseData::GetLevelStar(c.lv), c.star) << c.lv;
}

TEST(BaseData, ValuesTheBattleCodeReads) {
    EXPECT_EQ(BaseData::SKY_TAG, "sky");
    EXPECT_EQ(BaseData::GROUND_TAG, "ground");
    EXPECT_EQ(BaseData::SLOT_EMPTY, "SLOT");
    EXPECT_EQ(BaseData::MAX_LEVEL_INGAME, 12);
    EXPECT_EQ(BaseData::DOWN_RA, 1.0f);
    // Super weapons M2 and M4 move at their SPEED column.
    EXPECT_EQ(BaseData::ARMY_DATA.at("M2")[ARMY_ATTR::SPEED], 800);
    EXPECT_EQ(BaseData::ARMY_DATA.at("M4")[ARMY_ATTR::SPEED], 600);
    // Columns in ARMY_ATTR order, first and last.
    EXPECT_EQ(BaseData::ARMY_DATA.at("E3")[ARMY_ATTR::PRICE], 80);
    EXPECT_EQ(BaseData::ARMY_DATA.at("E3")[ARMY_ATTR::UNLOCK_PRICE], 4000);
    EXPECT_EQ(BaseData::ARMY_DATA.at("E3")[ARMY_ATTR::UP_ATK], 300);
    EXPECT_EQ(BaseData::ARMY_DATA.size(), 26u);
}

TEST(BaseData, ExperienceLadderRisesAndModesSitWhereTheLevelsAre) {
    EXPECT_EQ(BaseData::EXP_LADDER.front(), 150);
    EXPECT_EQ(BaseData::EXP_LADDER.back(), 1382450);
    // Starts at 1 because each rung is compared with the one before; two equal rungs fail as well.
    for (size_t i = 1; i < BaseData::EXP_LADDER.size(); ++i)
        EXPECT_LT(BaseData::EXP_LADDER[i - 1], BaseData::EXP_LADDER[i]) << i;
    // The index is the level number, with the training level at 0.
    EXPECT_EQ(BaseData::level_mode[0], GameMode::Train);
    EXPECT_EQ(BaseData::level_mode[3], GameMode::Online);
    EXPECT_EQ(BaseData::level_mode[13], GameMode::Zombie);
    EXPECT_EQ(BaseData::level_mode[21], GameMode::Dare);
    EXPECT_EQ(BaseData::level_mode[26], GameMode::Normal);
    EXPECT_EQ(BaseData::ITEMS_DATA.size(), 32u);
    EXPECT_EQ(BaseData::ITEMS_DATA.at("I8_4"), (std::array<int, 2>{37500, 16}));
    EXPECT_EQ(BaseData::ITEMS_DATA.at("I5_1"), (std::array<int, 2>{2500, 3}));
}

}  // namespace
