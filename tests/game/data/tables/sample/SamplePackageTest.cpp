// The sample data package as the game loads it: every table of the reload order, consistent across
// tables. Later content changes must keep these tests green.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/script/LuaHost.h"
#include "game/core/json/DataUtil.h"
#include "game/core/json/KVJsonHelper.h"
#include "game/core/time/TimeManager.h"
#include "game/data/settings/BaseData.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/data/store/ConfigDataHelper.h"
#include "game/data/store/DataPackLoader.h"
#include "game/data/tables/AchievementDataMgr.h"
#include "game/data/tables/ActivityModeLimitDataMgr.h"
#include "game/data/tables/ConfigTable.h"
#include "game/data/tables/EtcDataMgr.h"
#include "game/data/tables/ExpDataMgr.h"
#include "game/data/tables/GameEtcCfgMgr.h"
#include "game/data/tables/PropDataMgr.h"
#include "game/data/tables/PvpRobotDataMgr.h"
#include "game/data/tables/SlotMgr.h"
#include "game/data/tables/ai/AIDataMgr.h"
#include "game/data/tables/levels/LevelCfgDataMgr.h"
#include "game/data/tables/levels/LevelRewardDataMgr.h"
#include "game/data/tables/units/UnitAttrDisiplayDataMgr.h"
#include "game/data/tables/units/UnitBasicAttrMgr.h"
#include "game/data/tables/units/UnitInfoMgr.h"
#include "game/data/tables/units/UnitLevelDataMgr.h"
#include "game/data/tables/units/UnitUpgradeExpMgr.h"
#include "tests/game/data/tables/support/TablesTestSupport.h"

namespace {

using Codes = std::vector<std::string>;

// Every unit code the game's code tables know.
const Codes kUnitCodes = {"C0", "C1", "C2", "C3", "C4", "E1", "E2", "E3", "J1", "J2", "J3",
                          "J4", "T1", "T2", "T3", "T4", "T5", "T6", "F1", "F2", "F3", "F4",
                          "F5", "S1", "S2", "M1", "M2", "M3", "M4", "M5", "M6"};

// Super units are told apart by the first letter alone. An empty code gives false, since reading
// index 0 of an empty std::string yields the terminator.
bool IsSuper(const std::string& code) {
    return code[0] == 'M';
}

// Runs each test against the built package instead of small hand-written tables. The helpers read
// the raw JSON beside the managers, so a test can compare what a table says with what its manager
// made of it, or check tables for which it asks no manager.
class SamplePackage : public tables_test::TablesTest {
protected:
    // With the repository's settings, which say whether the package is enciphered.
    void SetUp() override {
        // The base fixture goes first; log_ and world_, which tests below rely on, are inherited
        // from it.
        TablesTest::SetUp();
        GameConfigManager::AssetPath(std::string(SK_SOURCE_DIR) + "/content/settings/GameConfig.json");
        // A fatal failure inside SetUp makes gtest skip the test body, so no test runs on a
        // package that did not load.
        ASSERT_TRUE(DataPackLoader::LoadBuiltPackage(std::string(SK_DATAPACK_DIR) + "/ConfigFile.zip"));
    }

    // A table that cannot be read comes back as a null Json. Looping over that does nothing, so a
    // test that only loops has to check first that the table has content.
    static Json Table(const std::string& name) {
        auto text = ConfigDataHelper::ReadFileContent(name);
        return text ? KVJsonHelper::Deserialize(*text) : Json();
    }
    // Returns a sorted set, so comparing two tables by their keys ignores the order in which the
    // rows are written.
    static std::set<std::string> Keys(const Json& object) {
        std::set<std::string> keys;
        for (auto it = object.begin(); it != object.end(); ++it) keys.insert(it.key());
        return keys;
    }
    static bool IsUnit(const std::string& code) {
        return std::find(kUnitCodes.begin(), kUnitCodes.end(), code) != kUnitCodes.end();
    }
};

TEST_F(SamplePackage, EveryManagerLoadsWithoutAWord) {
    // The log holds what SetUp produced. One warning or error from any table fails here and prints
    // its own message.
    for (const auto& entry : log_.entries) EXPECT_TRUE(entry.kind == engine::LogKind::Info) << entry.message;
    // This test never calls Inst(), so these checks hold only if SetUp already left every manager
    // in place.
    EXPECT_TRUE(UnitInfoMgr::IsExist() && UnitBasicAttrMgr::IsExist() && UnitAttrDisiplayDataMgr::IsExist() &&
                UnitLevelDataMgr::IsExist() && UnitUpgradeExpMgr::IsExist() && LevelCfgDataMgr::IsExist() &&
                LevelRewardDataMgr::IsExist() && ExpDataMgr::IsExist() && EtcDataMgr::IsExist() &&
                GameEtcCfgMgr::IsExist() && PropDataMgr::IsExist() && PvpRobotDataMgr::IsExist() &&
                ActivityModeLimitDataMgr::IsExist() && SlotMgr::IsExist() && AchievementDataMgr::IsExist());
}

TEST_F(SamplePackage, EveryUnitCodeHasEveryUnitTableWithTheSameLevels) {
    const int maxLevel = UnitLevelDataMgr::Inst().MaxLevel();
    EXPECT_GE(maxLevel, 5);
    std::set<std::string> tableCodes;
    for (const auto& [code, info] : UnitInfoMgr::Inst().GetAllUnitInfo()) tableCodes.insert(code);
    // Comparing whole sets fails in both directions: for a known code without a row and for a row
    // whose code is not in kUnitCodes. Adding a unit therefore means changing the list and the
    // tables together.
    EXPECT_EQ(tableCodes, std::set<std::string>(kUnitCodes.begin(), kUnitCodes.end()));
    for (const char* table :
         {"unitBasicAttr", "unitAttrDisplayData", "unitUpgradeData", "unitAttrData", "unitUpgradeExpData"}) {
        const Json t = Table(table);
        // unitBasicAttr keeps its unit rows one level down, under "attr". In the other four tables
        // the codes are the top-level keys.
        EXPECT_EQ(Keys(std::string(table) == "unitBasicAttr" ? t["attr"] : t), tableCodes) << table;
    }
    for (const auto& code : kUnitCodes) {
        SCOPED_TRACE(code);
        EXPECT_NE(UnitBasicAttrMgr::Inst().GetUnitBasicAttr(code), nullptr);
        auto display = UnitAttrDisiplayDataMgr::Inst().GetDisplayList(code);
        ASSERT_NE(display, nullptr);
        // A display row starts with attribute names separated by commas and ends that part at the
        // first '*' or '-'. From "Hp,Atk*2" the names Hp and Atk are checked, and a row without
        // either sign is taken whole. Each name must match a UnitAttrType member.
        for (const auto& row : *display)
            for (const auto& name : DataUtil::ParseStringList(row.substr(0, row.find_first_of("*-")), ','))
                EXPECT_TRUE(ConfigTable::FindMember<UnitAttrType>(name)) << row;
        EXPECT_EQ(UnitUpgradeExpMgr::Inst().GetMaxLevel(code), maxLevel);
        // The upgrade into the top level starts at maxLevel - 1, so this is the last step that
        // needs a real cost. The check that maxLevel is at least 5 keeps that index well above
        // zero.
        EXPECT_LT(UnitLevelDataMgr::Inst().GetUpgradeCost(code, maxLevel - 1), INT_MAX);
        // The top upgrade must unlock at a player level that the experience table contains,
        // otherwise no player could ever reach it.
        EXPECT_LE(UnitLevelDataMgr::Inst().GetUnitUnlockLevel(code, maxLevel), ExpDataMgr::Inst().MaxLevel());
    }
}

TEST_F(SamplePackage, UnitsFightWithValuesThatRiseWithLevel) {
    const int maxLevel = UnitLevelDataMgr::Inst().MaxLevel();
    auto& attrs = UnitBasicAttrMgr::Inst();
    for (const auto& code : kUnitCodes) {
        SCOPED_TRACE(code);
        // Both values start over for each unit, so growth is compared only between levels of the
        // same code.
        float lastHp = 0, lastAtk = 0;
        for (int level = 1; level <= maxLevel; ++level) {
            const UnitCombineAttr a = attrs.GetUnitCombineAttr(code, level);
            const float hp = a.GetAttrValue(UnitAttrType::Hp), atk = a.GetAttrValue(UnitAttrType::Atk);
            // A unit may lack hit points or attack, but not both: one of them must be positive at
            // every level.
            EXPECT_TRUE(hp > 0 || atk > 0) << level;
            EXPECT_GT(a.GetAttrValue(UnitAttrType::AtkSpd), 0) << level;
            if (level > 1) {
                // Zero passes because a unit may do without this value. Any other value must be
                // strictly higher than at the level below, so 100 followed by 100 fails.
                EXPECT_TRUE(hp == 0 || hp > lastHp) << level;
                EXPECT_TRUE(atk == 0 || atk > lastAtk) << level;
            }
            lastHp = hp;
            lastAtk = atk;
            // Range and attack type are asked only of units that attack and are not super units.
            // The type is stored as a float like every attribute, hence the comparison by bounds.
            if (atk > 0 && !IsSuper(code)) {
                EXPECT_GT(a.GetAttrValue(UnitAttrType::AtkRngMax), a.GetAttrValue(UnitAttrType::AtkRngMin));
                const float type = a.GetAttrValue(UnitAttrType::AtkType);
                EXPECT_TRUE(type >= 1 && type <= 3);
            }
            // Super units may have no hit points and no UDC value; all other units need both at
            // every level.
            if (!IsSuper(code)) {
                EXPECT_GT(hp, 0);
                EXPECT_GT(a.GetAttrValue(UnitAttrType::UDC), 0);
            }
        }
        // Pins this attribute at level 3 to the value 3. The S2 check below does the same for
        // S2_T3, so a change to either row shows up here.
        if (code == "S1") {
            EXPECT_EQ(attrs.GetUnitCombineAttr(code, 3).GetAttrValue(UnitAttrType::S1_E1), 3);
        }
        if (code == "S2") {
            EXPECT_EQ(attrs.GetUnitCombineAttr(code, 3).GetAttrValue(UnitAttrType::S2_T3), 3);
        }
    }
    // Towers fall to the army the player deploys.
    for (const auto& code : UnitInfoMgr::Inst().GetTotalArmy())
        EXPECT_GT(attrs.GetUnitCombineAttr(code, 1).GetAttackScale(UnitDefenceType::Building), 0) << code;
}

TEST_F(SamplePackage, DeployableUnitsAreAffordableWhereTheyUnlock) {
    auto& exp = ExpDataMgr::Inst();
    auto& etc = EtcDataMgr::Inst();
    // Starts at the largest int so that the first unit unlocked at level 1 replaces it. If no unit
    // unlocks there it stays that large, and the comparison with the starting energy catches it.
    int cheapest = INT_MAX;
    for (const auto& [code, info] : UnitInfoMgr::Inst().GetAllUnitInfo()) {
        // Units that never unlock cannot be deployed by the player, so their costs and levels are
        // left out.
        if (info->UnlockCnd == UnitUnlockCnd::never) continue;
        SCOPED_TRACE(code);
        EXPECT_GT(info->TrainCost, 0);
        // The energy limit is taken at the unit's own unlock level. If a unit unlocked at level 4
        // cost more than the limit of level 4, a player could unlock it and still not field it.
        EXPECT_LE(info->TrainCost, exp.GetEnergyLimit(info->UnlockLevel));
        EXPECT_LE(info->UnlockLevel, exp.MaxLevel());
        // Only level 1 units count, because a new player has nothing else to open a battle with.
        if (info->UnlockLevel == 1) cheapest = std::min(cheapest, info->TrainCost);
    }
    EXPECT_LE(cheapest, etc.InitEnergy());
    // A three-minute battle regains enough energy for a real army.
    EXPECT_GE(etc.InitEnergy() + etc.EngPerSec() * 180, 20 * cheapest);
    // Both lists are looped over or offered elsewhere, and an empty one would make the loop over
    // the army in the test above pass without checking a unit.
    EXPECT_FALSE(UnitInfoMgr::Inst().GetTotalArmy().empty());
    EXPECT_FALSE(UnitInfoMgr::Inst().GetTotalWeapon().empty());
}

TEST_F(SamplePackage, ExperienceLadderAndRanksRunFromLevelOne) {
    auto& exp = ExpDataMgr::Inst();
    ASSERT_GE(exp.MaxLevel(), 20);
    // The ladder must start at zero, so that a player without experience stands on level 1.
    EXPECT_EQ(exp.GetMinExp(1), 0);
    for (int level = 1; level <= exp.MaxLevel(); ++level) {
        // Stops at the first gap in the levels, before the lookups below ask about a missing row.
        ASSERT_NE(exp.GetLevelCfgAttr(level), nullptr) << level;
        if (level > 1) {
            // The thresholds must rise strictly. Two equal ones could not both lead back to their
            // own level in the round trip below.
            EXPECT_GT(exp.GetMinExp(level), exp.GetMinExp(level - 1)) << level;
        }
        EXPECT_GT(exp.GetMainTowerHP(level), 0);
        EXPECT_GT(exp.GetSecTowerHP(level), 0);
        EXPECT_GT(exp.GetEnergyLimit(level), 0);
        // The threshold itself already belongs to the new level: if level 2 began at 100, exactly
        // 100 would have to give 2.
        EXPECT_EQ(exp.GetLevel(exp.GetMinExp(level)), level);
        if (level > 1) {
            // Several levels may share a rank, so equal values pass and only a fall is an error.
            EXPECT_GE(exp.GetMilitaryRank(level), exp.GetMilitaryRank(level - 1));
        }
    }
    EXPECT_EQ(exp.GetMilitaryRank(1), 1);
    // Together with rank 1 at the first level, this rules out a ladder on which the rank never
    // changes.
    EXPECT_GT(exp.GetMilitaryRank(exp.MaxLevel()), 1);
}

TEST_F(SamplePackage, EveryLevelHasItsSceneRewardsAndEnemy) {
    auto& cfg = LevelCfgDataMgr::Inst();
    auto& rewards = LevelRewardDataMgr::Inst();
    const Json ai = Table("aiData");
    // The scene ids a level may name. They are text, as the level table stores them, so a new
    // scene has to be added here too.
    const std::set<std::string> scenes = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    // Holds the numbered levels at first, which the first loop checks for rewards. The online,
    // zombie and dare ids join later, for the second loop that covers what all levels share.
    Codes ids;
    for (int n = 1; n <= 20; ++n) ids.push_back(std::to_string(n));
    // The loop below finds sub-tasks for all 20 ids, so an exact count of 20 also means that no
    // other level has a row in the reward table.
    EXPECT_EQ(rewards.LevelCount(), 20);
    for (const auto& id : ids) {
        SCOPED_TRACE(id);
        auto tasks = rewards.GetInfoListByLevel(id);
        ASSERT_NE(tasks, nullptr);
        EXPECT_FALSE(tasks->empty());
        auto ext = rewards.GetExtInfoByLevel(id);
        ASSERT_NE(ext, nullptr);
        EXPECT_GT(ext->TimeLimit, 0);
        EXPECT_GT(ext->Rew1, 0);
        for (const auto& task : *tasks)
            if (task.cond == SubtaskCond::LessTime) {
                // A time task must fit into the battle: with a limit of 180 a value of 90 passes,
                // while 200 would be met by every win and ask nothing.
                EXPECT_LE(task.Val, ext->TimeLimit);
            }
        EXPECT_GT(cfg.GetLevelCfgData(id)->mainTowerLev, 0);
    }
    ASSERT_FALSE(cfg.PvpIdList().empty());
    ASSERT_FALSE(cfg.ZombieIdList().empty());
    ids.insert(ids.end(), cfg.PvpIdList().begin(), cfg.PvpIdList().end());
    ids.insert(ids.end(), cfg.ZombieIdList().begin(), cfg.ZombieIdList().end());
    const Json dare = Table("dareModeData");
    ASSERT_FALSE(dare.empty());
    // Dare stages must be numbered from 1 without a gap. With three stages keyed 1, 2 and 4, the
    // size is 3 and the check for "3" fails.
    for (std::size_t stage = 1; stage <= dare.size(); ++stage) {
        ASSERT_TRUE(dare.contains(std::to_string(stage))) << stage;
        // A dare stage has its level row under "CL" and the stage number, so stage 2 needs a level
        // CL2 with a scene, an AI row and an Ext row like the others.
        ids.push_back("CL" + std::to_string(stage));
    }
    for (const auto& id : ids) {
        SCOPED_TRACE(id);
        auto level = cfg.GetLevelCfgData(id);
        ASSERT_NE(level, nullptr);
        EXPECT_TRUE(scenes.count(level->scene)) << level->scene;
        // The raw table is searched, so an id passes here as soon as its key exists. The contents
        // of the AI rows are checked in the next test.
        EXPECT_TRUE(ai.contains(id));
        EXPECT_NE(rewards.GetExtInfoByLevel(id), nullptr);
        for (const auto& fort : level->c2c3List) {
            EXPECT_TRUE(fort.unitCode == "C2" || fort.unitCode == "C3");
        }
        for (const auto& tower : level->fortInfo) {
            EXPECT_TRUE(tower.direction == 1 || tower.direction == -1);
        }
    }
}

// The AI table as its reader takes it: required keys, lists that parse and pair up, known codes.
TEST_F(SamplePackage, EnemyWavesNameKnownUnitsInWellFormedRows) {
    const Json ai = Table("aiData");
    ASSERT_TRUE(ai.is_object());
    // Reads a group text of pieces joined by '#', each a list of codes, an '@' and a count.
    // "J1,J2@1#E1@2" gives J1, J2 and E1, and both counts must be above zero. Empty pieces are
    // skipped, so an empty text gives no codes.
    auto groups = [&](const std::string& text) {
        Codes codes;
        for (const auto& group : DataUtil::ParseStringList(text, '#')) {
            if (group.empty()) continue;
            auto at = group.find('@');
            EXPECT_NE(at, std::string::npos) << group;
            EXPECT_GT(ConfigTable::IntText(group.substr(at + 1), "chooseCnt"), 0);
            for (const auto& code : DataUtil::ParseStringList(group.substr(0, at), ','))
                codes.push_back(code);
        }
        return codes;
    };
    ConfigTable::EachRow("aiData", ai, [&](const std::string& id, const Json& row) {
        SCOPED_TRACE(id);
        const Json& normal = ConfigTable::Required(row, "normal");
        // Choices and their probabilities are two parallel lists paired by position, so their
        // lengths must agree. The same holds for both "amt" lists below.
        EXPECT_EQ(ConfigTable::IntList(normal["lvAdd"], "lvAdd").size(),
                  ConfigTable::FloatList(normal["lvAddProb"], "lvAddProb").size());
        EXPECT_EQ(ConfigTable::IntList(normal["amt"], "amt").size(),
                  ConfigTable::FloatList(normal["amtProb"], "amtProb").size());
        const Codes army = groups(ConfigTable::Text(ConfigTable::Required(normal, "group")));
        // An enemy needs at least one army code. The support list may be empty, which is why it
        // has no such check.
        EXPECT_FALSE(army.empty());
        const Codes support = groups(ConfigTable::Text(ConfigTable::Required(row["support"], "group")));
        const Json& fort = ConfigTable::Required(row, "fort");
        EXPECT_EQ(ConfigTable::IntList(fort["amt"], "amt").size(),
                  ConfigTable::FloatList(fort["amtProb"], "amtProb").size());
        Codes all = army;
        all.insert(all.end(), support.begin(), support.end());
        // The fort group is a plain comma list without '@' counts, so it is split directly instead
        // of going through groups.
        for (const auto& code : DataUtil::ParseStringList(ConfigTable::Text(fort["group"]), ','))
            all.push_back(code);
        for (const auto& code : all) {
            EXPECT_TRUE(IsUnit(code)) << code;
        }
        EXPECT_EQ(ConfigTable::FloatList(ConfigTable::Required(row, "emer"), "emer").size(), 2u);
        EXPECT_NE(AIDataMgr::Inst().GetAiEtcInfo(id), nullptr);  // the reader took the whole row
    });
    const Json waves = Table("zombieWaveData");
    ASSERT_FALSE(waves.empty());
    // Waves are looked up as "1" up to the number of rows, so the keys have to run on without a
    // gap.
    for (std::size_t wave = 1; wave <= waves.size(); ++wave) {
        const Json& row = waves[std::to_string(wave)];
        const Codes units = DataUtil::ParseStringList(ConfigTable::Text(row["units"]), ',');
        // A weight without a unit would let GetRandomUnit draw an index past the codes and yield
        // no unit at all.
        EXPECT_EQ(units.size(), ConfigTable::FloatList(row["prob"], "prob").size()) << wave;
        for (const auto& code : units) {
            EXPECT_TRUE(IsUnit(code)) << code;
        }
        // The default of 0 makes a missing or unreadable num fail the same check as a written
        // zero.
        EXPECT_GT(DataUtil::TryGetInt(row, "num", 0), 0);
    }
    // Every dare stage must open with the time limit, written as the word. The manager would also
    // take a number for cond, but this check compares the text.
    const Json dare = Table("dareModeData");
    for (auto it = dare.begin(); it != dare.end(); ++it)
        EXPECT_EQ(ConfigTable::Text((*it)["sub"][0]["cond"]), "LimitTime") << it.key();
}

TEST_F(SamplePackage, SettingsTablesNameEverySetting) {
    const std::set<std::string> etc = {
        "DareDisplay",       "PvpGainIntelRate", "DareUnlock",    "OnlineUnlock", "PvpGainIntel",
        "RobotModeGameTime", "InitEnergy",       "ZombieDisplay", "ZombieUnlock", "IntelLimit",
        "OnlineDisplay",     "ChangeNameLimit",  "EngPerSec"};
    // The sets must be equal, so a surplus or misspelt key fails as well as a missing one.
    EXPECT_EQ(Keys(Table("etcData")), etc);
    // An unreadable file becomes empty text, and each name below then fails with its own message.
    const std::string xml = ConfigDataHelper::ReadFileContent("gameEtc").value_or("");
    // The names are found by text search, without parsing the XML, so "type" must be the first
    // attribute, one space after the name. The '<' in front and the space behind keep Ac from
    // matching inside AccountReplaceLevel.
    for (const char* name : {"ShowGameModeDelay",
                             "FirstWaveWaitTime",
                             "WaveFixedWaitTime",
                             "WaveStartDelayTime",
                             "TimeInfoFadein",
                             "TimeInfoFadeout",
                             "TimeInfoSustain",
                             "TimeRewardFadein",
                             "TimeRewardFadeout",
                             "TimeRewardSustain",
                             "TimeTaskFadein",
                             "TimeTaskFadeout",
                             "TimeTaskSustain",
                             "Ac",
                             "WWWTimeOut",
                             "DelayFightResultRequest",
                             "ServerTimezoneOffsetSeconds",
                             "ContainSimplified_Chinese",
                             "AutoPopADLevel",
                             "QuestionnaireVisible",
                             "QuestionnaireLevel",
                             "QuestionnaireUrl",
                             "UploadAPKInfo",
                             "AccountReplaceLevel",
                             "Airborne2MainTowerMinDis",
                             "TutorialRewardGold"})
        EXPECT_NE(xml.find("<" + std::string(name) + " type="), std::string::npos) << name;
    EXPECT_FALSE(GameEtcCfgMgr::Inst().QuestionnaireUrl().empty());
}

TEST_F(SamplePackage, OnlineRobotsPropsSlotsWindowsAndAchievements) {
    auto& robots = PvpRobotDataMgr::Inst();
    EXPECT_GT(robots.RobotNames().size(), 32u);
    const Json ai = Table("aiData");
    // Steps through the medals in fifties and goes up to 100 past the highest entry, so a player
    // above the table must also get a full list. With a maximum of 1000 the last round asks for
    // 1100.
    for (int medal = 0; medal <= robots.MaxMedal() + 100; medal += 50) {
        const auto list = robots.MatchRandomRobot(medal);
        ASSERT_EQ(list.size(), 8u) << medal;
        for (const auto& robot : list) {
            // The id must be a key of the AI table, or the robot would have no enemy behaviour to
            // play with.
            EXPECT_TRUE(ai.contains(robot.aiLevID)) << robot.aiLevID;
            EXPECT_TRUE(robot.level >= 1 && robot.level <= BaseData::MAX_LEVEL_INGAME) << robot.level;
            EXPECT_FALSE(robot.robotName.empty());
        }
    }

    std::set<PropEffectType> effects;
    for (const auto& code : PropDataMgr::Inst().GetAllProp()) {
        auto prop = PropDataMgr::Inst().GetPropEffect(code);
        effects.insert(prop->effectType);
        EXPECT_GT(prop->effectPrice, 0) << code;
        EXPECT_GT(prop->effectCount, 0) << code;
    }
    // The set counts distinct effects. One fewer than the enum has, together with the absence of
    // None below, means that every real effect is sold by at least one prop.
    EXPECT_EQ(effects.size(), std::size(KV::EnumMembers<PropEffectType>::members) - 1);
    EXPECT_FALSE(effects.count(PropEffectType::None));

    auto& slots = SlotMgr::Inst();
    // The slot table must offer exactly as many slots of each kind as the constants in BaseData
    // state, so the two have to change together.
    EXPECT_EQ(slots.GetTotalArmySlotCnt(), BaseData::SLOTS_ARMY_MAX_CNT);
    EXPECT_EQ(slots.GetTotalWeaponSlotCnt(), BaseData::SLOTS_SUPER_MAX_CNT);
    EXPECT_EQ(slots.GetTotalPropSlotCnt(), BaseData::SLOTS_SKILL_MAX_CNT);
    // A level 1 player must already own a slot of each of these two kinds.
    EXPECT_GE(slots.GetOwnedNormalSlotCnt(1), 1);
    EXPECT_GE(slots.GetOwnedSuperSlotCnt(1), 1);

    std::set<AchievementUnlockType> metrics;
    for (const auto& [type, list] : AchievementDataMgr::Inst().GetAchievementData()) {
        metrics.insert(type);
        EXPECT_FALSE(list.empty());
    }
    // The types are distinct members, so equal counts mean that each unlock type has achievements.
    EXPECT_EQ(metrics.size(), std::size(KV::EnumMembers<AchievementUnlockType>::members));

    // Open at every moment of a week, once the server clock has set the week.
    auto* clock = world_->CreateObject("TimeManager")->AddComponent<TimeManager>();
    // Offsets in seconds from the start of the week: its first moment, two days and two hours in,
    // and the last second before the next week begins.
    for (double at : {0.0, 3600.0 * 50, 604799.0}) {
        // ResetServerTime takes milliseconds, hence the factor of 1000.
        clock->ResetServerTime((1704067200 + at) * 1000);  // from a Monday
        int rest = 0;
        EXPECT_EQ(ActivityModeLimitDataMgr::Inst().CalcOpenTimeOffset_Dare(rest), 0) << at;
    }
}

TEST_F(SamplePackage, ProductsOfEveryKindOfferKnownUnits) {
    const Json iap = Table("iapData");
    ASSERT_TRUE(iap.contains("Default"));
    std::set<std::string> kinds, productIds;
    for (const auto& [key, product] : iap["Default"].items()) {
        SCOPED_TRACE(key);
        // These fields are required of every product. "units" is not among them and is checked
        // only where a product has it.
        for (const char* field : {"type", "productId", "price", "price_GA", "price_CN", "tag"})
            EXPECT_TRUE(product.contains(field)) << field;
        kinds.insert(ConfigTable::Text(product["type"]));
        // insert reports false in .second for an id that is already in the set, so a product id
        // used twice fails.
        EXPECT_TRUE(productIds.insert(ConfigTable::Text(product["productId"])).second);
        EXPECT_GT(ConfigTable::Float(product["price_CN"], "price_CN"), 0);
        if (product.contains("units")) {
            for (const auto& code : DataUtil::ParseStringList(ConfigTable::Text(product["units"]), ','))
                EXPECT_TRUE(IsUnit(code)) << code;
        }
    }
    // Exactly these four kinds must occur: dropping the last product of a kind fails, and so does
    // adding a fifth kind.
    EXPECT_EQ(kinds, (std::set<std::string>{"Disposable", "FixedPack", "Monthly", "Weekend"}));
}

TEST_F(SamplePackage, TheMainScriptDefinesTheFormulasTheGameCalls) {
    auto bytes = ConfigDataHelper::ReadBytes("luaScript_main");
    ASSERT_NE(bytes, nullptr);
    auto& lua = engine::LuaHost::Instance();
    // The formulas come into being when the chunk runs, so they can be fetched as globals only
    // after this call.
    lua.Run(std::span<const std::uint8_t>(bytes->data(), bytes->size()), "chunk");
    auto daily = lua.Global<int(int, int)>("CalcRandomDailyGold");
    ASSERT_TRUE(daily);
    // Covers negative, zero and large seeds, and level 0, which lies below the first level of the
    // experience table. Each must give some gold.
    for (int seed : {-7, 0, 3, 123456})
        for (int level : {0, 1, 25}) {
            EXPECT_GT(daily(seed, level), 0);
        }
    auto reward = lua.Global<Json(int, int, int)>("CalcOnlieModeReward");
    ASSERT_TRUE(reward);
    // The first argument is the outcome: 0 for a win, 1 for a loss, 2 for a draw. A win must add
    // medals, a loss must take some away and a draw must leave them unchanged.
    const Json win = reward(0, 100, 300), lose = reward(1, 100, 300), draw = reward(2, 100, 100);
    EXPECT_GT(win["rewardMedal"].get<int>(), 0);
    EXPECT_GT(win["rewardGold"].get<int>(), 0);
    EXPECT_LT(lose["rewardMedal"].get<int>(), 0);
    EXPECT_EQ(draw["rewardMedal"].get<int>(), 0);
    engine::LuaHost::Destroy();
}

}  // namespace
