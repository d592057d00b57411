/*
 * Keeps a table of wave settings and copies one row into a component's fields. Init calls the
 * virtual ConfigData, whose override in each subclass passes its fixed row to Apply. Apply
 * resolves levels that follow the average and splits the group strings into parallel lists of
 * names and counts. Nothing is spawned here, and the real names and the running sums ending in Fix
 * are not filled in here either.
 */
#include "game/battle/waves/BaseAI.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/scenescript/SceneScript.h"
#include "game/battle/waves/SceneWaveRules.h"
#include "game/core/base/MyDebug.h"
#include "game/core/json/DataUtil.h"
#include "game/core/util/Util.h"

SK_REGISTER(BaseAI) {}

namespace {

using Set = BaseAI::ParamSet;
// Stands only in the table. Apply replaces it before storing a level, since the level fields are
// unsigned bytes and would turn -1 into 255.
constexpr int Average = -1;

// The sets in class order: AI_1 .. AI_20, then BranchAI_1 .. BranchAI_4.
const Set kSets[] = {
    {30, 5, 1, {84, 15, 1}, "E1/E2*2", {77, 20, 3, 0}, "", 1, false, {74, 20, 5, 1}},
    {28, 5, 2, {77, 20, 3}, "E1/E2/E3*2", {77, 20, 3, 0}, "", 1, false, {74, 20, 5, 1}},
    {26, 8, 3, {77, 20, 3}, "E1/E2/E3/T1/T3*4", {71, 25, 4, 0}, "", 1, false, {64, 25, 8, 3}},
    {24, 8, 3, {77, 20, 3}, "E1/E2/E3/T1/T3*4", {71, 25, 4, 0}, "M1*1", 2, false, {64, 25, 8, 3}},
    {22, 15, 4, {77, 20, 3}, "E1/E2/E3/T1/T3*4", {71, 25, 4, 0}, "M1*1", 2, false, {64, 25, 8, 3}},
    {20, 15, 4, {68, 26, 6}, "E1/E2/E3*2;T1/T3*1", {63, 31, 6, 0}, "M1*1;M3/M4*1", 2, true, {90, 10, 0, 0}},
    {20, 30, 4, {68, 26, 6}, "E1/E2/E3*2;T1/T3*1", {63, 31, 6, 0}, "M1*1;M3/M4*1", 3, true, {85, 15, 0, 0}},
    {25, 30, 4, {68, 26, 6}, "E1/E2/E3*1;T1/T3*1", {63, 31, 6, 0}, "M1/M3/M4*1", 3, true, {70, 30, 0, 0}},
    {23, 30, 4, {68, 26, 6}, "E1/E2/E3*1;T1/T3*1", {63, 31, 6, 0}, "M1/M3/M4*1", 4, true, {57, 31, 12, 0}},
    {25,
     30,
     4,
     {57, 33, 10},
     "E1/E2/E3*2;T1/T3*1;F1/T2*1",
     {54, 38, 8, 0},
     "M1/M3/M4*3",
     4,
     true,
     {45, 38, 17, 0}},
    {23,
     30,
     5,
     {57, 33, 10},
     "E1/E2/E3*2;T1/T3*1;F1/T2*1",
     {54, 38, 8, 0},
     "M1/M3/M4*3",
     5,
     true,
     {45, 38, 17, 10}},
    {25,
     30,
     5,
     {57, 33, 10},
     "E1/E2/E3*1;T1/T3*2;F1/T2*1",
     {54, 38, 8, 0},
     "M1/M3/M4*3",
     5,
     true,
     {45, 38, 17, 10}},
    {23,
     30,
     5,
     {57, 33, 10},
     "E1/E2/E3*1;T1/T3*2;F1/T2*1",
     {54, 38, 8, 0},
     "M1/M3/M4*3",
     6,
     true,
     {45, 38, 17, 10}},
    {23,
     30,
     5,
     {57, 33, 10},
     "E1/E2/E3*1;T1/T3*1;F1/T2*1;T6/F3*1",
     {54, 38, 8, 0},
     "M1*1;M3/M4*1;M5/M6*1",
     6,
     true,
     {45, 38, 17, 10}},
    {23,
     30,
     6,
     {44, 41, 15},
     "E1/E2/E3*1;T1/T3*1;F1/T2*1;T6/F3*1",
     {43, 47, 10, 0},
     "M1*1;M3/M4*1;M5/M6*1",
     7,
     true,
     {15, 47, 23, 15}},
    {22,
     30,
     6,
     {44, 41, 15},
     "E1/E2/E3/T1/T3*1;F1/T2*2;T6/F3*1",
     {43, 47, 10, 0},
     "M1/M3/M4*2;M5/M6*1",
     7,
     true,
     {15, 47, 23, 15}},
    {20,
     30,
     7,
     {44, 41, 15},
     "E1/E2/E3/T1/T3*1;F1/T2*2;T6/F3*1",
     {33, 47, 15, 5},
     "M1/M3/M4*2;M5/M6*1",
     8,
     true,
     {15, 47, 23, 15}},
    {18,
     30,
     8,
     {44, 41, 15},
     "E1/E2/E3/T1/T3*1;F1/T2*1;T6/F3*2",
     {33, 47, 15, 5},
     "M1/M3/M4*1;M5*1;M6*1",
     8,
     true,
     {15, 47, 23, 15}},
    {17,
     30,
     9,
     {44, 41, 15},
     "E1/E2/E3/T1/T3*1;F1/T2*2;T6/F3*2",
     {33, 47, 15, 5},
     "M1/M3/M4*1;M5*1;M6*1",
     9,
     true,
     {15, 47, 23, 15}},
    {16,
     30,
     10,
     {44, 41, 15},
     "F1/T2*2;T6/F3*2",
     {28, 47, 15, 10},
     "M1/M3/M4*1;M5*1;M6*1",
     10,
     true,
     {15, 47, 23, 15}},
    {18, 30, Average, {77, 20, 3}, "E1/E2/E3/T1/T3*4", {64, 25, 8, 3}, "M1*1", Average, true, {64, 25, 8, 3}},
    {16,
     30,
     Average,
     {68, 26, 6},
     "E1/E2/E3*2;T1/T3*1;T6/F3*1",
     {51, 31, 12, 6},
     "M1*1;M3*1;M4*1",
     Average,
     true,
     {51, 31, 12, 6}},
    {14,
     30,
     Average,
     {57, 33, 10},
     "E1/E2/E3*1;T1/T3*1;T6/F3*2",
     {35, 38, 17, 10},
     "M1*1;M3*1;M4*1",
     Average,
     true,
     {35, 38, 17, 10}},
    {13,
     30,
     Average,
     {44, 41, 15},
     "E1/E2/E3*1;T1/T3*2;T6/F3*1",
     {15, 47, 23, 15},
     "M1/M3/M4*2;M5/M6*1",
     Average,
     true,
     {15, 47, 23, 15}},
};

// "E1/E2*2;T1/T3*1" into its groups and draw counts.
void ParseGroups(const char* text, std::vector<std::vector<std::string>>& groups, std::vector<int>& counts) {
    // The fields already hold default groups, and a repeated Init would otherwise append to the
    // previous lists.
    groups.clear();
    counts.clear();
    for (const std::string& group : DataUtil::ParseStringList(text, ';')) {
        // An empty piece has neither names nor a count, so it adds to neither list and the two
        // stay parallel.
        if (group.empty()) continue;
        // Every group needs a star and a number. Without the star, npos + 1 wraps to 0 and
        // std::stoi reads the group from its first letter and throws.
        const std::size_t star = group.find('*');
        // For "T1/T3*1" the star is at index 5: the text before it gives T1 and T3, the text after
        // it the count 1.
        groups.push_back(DataUtil::ParseStringList(group.substr(0, star), '/'));
        counts.push_back(std::stoi(group.substr(star + 1)));
    }
}

}  // namespace

// Overwrites the fields a row describes, plus a few values that are the same for all rows.
// curCreateProb, superWeaponInterval and bastionInterval are not touched and keep their creation
// values. Each weight list must be as long as the list it belongs to: three for levelAdd, four for
// amount and bastionAmount.
void BaseAI::Apply(const ParamSet& set) {
    createInterval = set.createInterval;
    MAX_ENERMY_CNT = set.maxEnemyCnt;
    // The average must fit an unsigned byte, as the cast would cut off anything larger.
    baseLevel = static_cast<std::uint8_t>(set.baseLevel == Average ? Util::GetAverageLevel() : set.baseLevel);
    // Paired by index with levelAddProb: weights {84, 15, 1} favour no increase, then one level,
    // then two.
    levelAdd = {0, 1, 2};
    levelAddProb = set.levelAddProb;
    ParseGroups(set.nameGroups, nameGroups, cntInGroup);
    amount = {1, 2, 3, 4};
    amountProb = set.amountProb;
    ParseGroups(set.superGroups, superWeaponNameGroups, cntInSuperGroup);
    // Needs baseLevel resolved above. AI_4 stores base 3 and super weapon level 2 from its row;
    // BranchAI_1 with an average of 4 stores 4 for both.
    superWeaponLevel =
        static_cast<std::uint8_t>(set.superWeaponLevel == Average ? baseLevel : set.superWeaponLevel);
    amountAddProb1Camp = 3;
    // The amounts and weights below are filled in either way, so an empty name list is what marks
    // a set without forts.
    bastionNames = set.forts ? std::vector<std::string>{"C2", "C3"} : std::vector<std::string>{};
    bastionAmount = {1, 2, 3, 4};
    bastionAmountProb = set.bastionAmountProb;
}

bool BaseAI::ControlMember() {
    return SceneWaveRules::TurnEnemyForce();
}

// Registers a class and ties its ConfigData to a row by position. AI_n uses row n - 1 and
// BranchAI_n row n + 19, so AI_20 reads row 19 and BranchAI_2 row 21. A row inserted in the middle
// of the table shifts every class after it.
#define SK_BASE_AI_SET_DEF(Class, index) \
    SK_REGISTER(Class) {}                \
    void Class::ConfigData() {           \
        Apply(kSets[index]);             \
    }
SK_BASE_AI_SET_DEF(AI_1, 0)
SK_BASE_AI_SET_DEF(AI_2, 1)
SK_BASE_AI_SET_DEF(AI_3, 2)
SK_BASE_AI_SET_DEF(AI_4, 3)
SK_BASE_AI_SET_DEF(AI_5, 4)
SK_BASE_AI_SET_DEF(AI_6, 5)
SK_BASE_AI_SET_DEF(AI_7, 6)
SK_BASE_AI_SET_DEF(AI_8, 7)
SK_BASE_AI_SET_DEF(AI_9, 8)
SK_BASE_AI_SET_DEF(AI_10, 9)
SK_BASE_AI_SET_DEF(AI_11, 10)
SK_BASE_AI_SET_DEF(AI_12, 11)
SK_BASE_AI_SET_DEF(AI_13, 12)
SK_BASE_AI_SET_DEF(AI_14, 13)
SK_BASE_AI_SET_DEF(AI_15, 14)
SK_BASE_AI_SET_DEF(AI_16, 15)
SK_BASE_AI_SET_DEF(AI_17, 16)
SK_BASE_AI_SET_DEF(AI_18, 17)
SK_BASE_AI_SET_DEF(AI_19, 18)
SK_BASE_AI_SET_DEF(AI_20, 19)
SK_BASE_AI_SET_DEF(BranchAI_2, 21)
SK_BASE_AI_SET_DEF(BranchAI_3, 22)
SK_BASE_AI_SET_DEF(BranchAI_4, 23)
#undef SK_BASE_AI_SET_DEF

SK_REGISTER(BranchAI_1) {}
// Written out instead of using the macro because it also logs the level. The log must follow
// Apply, which works out baseLevel from the average; std::to_string prints the byte as a number,
// not as a character.
void BranchAI_1::ConfigData() {
    Apply(kSets[20]);
    MyDebug::Debug::Log(std::to_string(baseLevel) + " !!!");
}
