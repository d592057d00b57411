/*
 * Defines the enums that classify units and their attributes, and gives each a table pairing names
 * with values by specialising KV::EnumMembers. An enum and its table are separate lists that
 * nothing keeps in step, so a new member has to be added to both.
 */
#pragma once
#include <string_view>
#include <utility>

#include "game/core/json/EnumMembers.h"

// How a unit becomes available: never, at the unit's unlock level, or once the record holds it.
enum class UnitUnlockCnd { never = 0, level = 1, push = 2 };

// Kind of a build item.
enum class ITEM_TYPE { Super = 0, Normal = 1, Fort = 2, Airborne = 3 };

// The numbers do not line up with ITEM_TYPE: 1 is Ground here but Normal there, and only Airborne
// is 3 in both. Convert by case, not by cast.
enum class SupportUnitType { None = 0, Ground = 1, Air = 2, Airborne = 3 };

// Defence class of a battle unit; the damage scales AtkSc1..AtkSc4 answer to it.
enum class UnitDefenceType { Default = 0, Soldier = 1, Armor = 2, Air = 3, Building = 4 };

// Attribute keys; the member names are the tables' column names.
enum class UnitAttrType {
    // Members without a number count up from here, so DpTm is 1, Hp is 12 and Cnt is 20. Inserting
    // one in the middle renumbers those after it.
    UDC = 0,
    DpTm,
    AtkType,
    Atk,
    AtkCnt,
    DmgRng,
    DmgEffCnt,
    AtkSpd,
    AtkRngMin,
    AtkRngMax,
    AimSpd,
    MovSpd,
    Hp,
    S1_E1,
    S1_E2,
    S2_T3,
    AtkSc1,
    AtkSc2,
    AtkSc3,
    AtkSc4,
    Cnt,
    // The same number that counting on from Cnt would give. A member added after Cnt without
    // raising this one would also be 21, and the language accepts two names for one value
    // silently.
    Null = 21,
};

// A specialisation must be declared before the first use that would instantiate the template for
// its enum; standing in the same header as the enum ensures that.
template <>
struct KV::EnumMembers<UnitUnlockCnd> {
    // A static constexpr member is implicitly inline, so this header can be included by many
    // sources without duplicate definitions. The views point at string literals, which last as
    // long as the program.
    static constexpr std::pair<std::string_view, UnitUnlockCnd> members[] = {
        {"never", UnitUnlockCnd::never}, {"level", UnitUnlockCnd::level}, {"push", UnitUnlockCnd::push}};
};
template <>
struct KV::EnumMembers<ITEM_TYPE> {
    static constexpr std::pair<std::string_view, ITEM_TYPE> members[] = {{"Super", ITEM_TYPE::Super},
                                                                         {"Normal", ITEM_TYPE::Normal},
                                                                         {"Fort", ITEM_TYPE::Fort},
                                                                         {"Airborne", ITEM_TYPE::Airborne}};
};
template <>
struct KV::EnumMembers<SupportUnitType> {
    // "Airborne" also stands in the ITEM_TYPE table, so a name has a meaning only together with
    // its enum.
    static constexpr std::pair<std::string_view, SupportUnitType> members[] = {
        {"None", SupportUnitType::None},
        {"Ground", SupportUnitType::Ground},
        {"Air", SupportUnitType::Air},
        {"Airborne", SupportUnitType::Airborne}};
};
template <>
struct KV::EnumMembers<UnitDefenceType> {
    // "Air" is 3 here but 2 in SupportUnitType.
    static constexpr std::pair<std::string_view, UnitDefenceType> members[] = {
        {"Default", UnitDefenceType::Default},
        {"Soldier", UnitDefenceType::Soldier},
        {"Armor", UnitDefenceType::Armor},
        {"Air", UnitDefenceType::Air},
        {"Building", UnitDefenceType::Building}};
};
template <>
struct KV::EnumMembers<UnitAttrType> {
    // UnitLevelDataMgr reads the keys of the attribute rows as this enum, so a renamed column
    // needs its name changed here too. Null is listed like the others.
    static constexpr std::pair<std::string_view, UnitAttrType> members[] = {
        {"UDC", UnitAttrType::UDC},
        {"DpTm", UnitAttrType::DpTm},
        {"AtkType", UnitAttrType::AtkType},
        {"Atk", UnitAttrType::Atk},
        {"AtkCnt", UnitAttrType::AtkCnt},
        {"DmgRng", UnitAttrType::DmgRng},
        {"DmgEffCnt", UnitAttrType::DmgEffCnt},
        {"AtkSpd", UnitAttrType::AtkSpd},
        {"AtkRngMin", UnitAttrType::AtkRngMin},
        {"AtkRngMax", UnitAttrType::AtkRngMax},
        {"AimSpd", UnitAttrType::AimSpd},
        {"MovSpd", UnitAttrType::MovSpd},
        {"Hp", UnitAttrType::Hp},
        {"S1_E1", UnitAttrType::S1_E1},
        {"S1_E2", UnitAttrType::S1_E2},
        {"S2_T3", UnitAttrType::S2_T3},
        {"AtkSc1", UnitAttrType::AtkSc1},
        {"AtkSc2", UnitAttrType::AtkSc2},
        {"AtkSc3", UnitAttrType::AtkSc3},
        {"AtkSc4", UnitAttrType::AtkSc4},
        {"Cnt", UnitAttrType::Cnt},
        {"Null", UnitAttrType::Null},
    };
};
