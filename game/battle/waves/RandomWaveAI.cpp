/*
 * Sends enemy waves at random moments, with RobotAI fed by a captain level and slot texts and
 * TestAI by configured groups. The Init of either prepares the lists and running sums first and
 * then starts the timers. AddEnemyMain keeps itself going by scheduling its next attempt; on a hit
 * it asks GetAmount for the size and starts AddEnemy, which calls DrawUnit for each unit.
 * DrawAmount is the size rule both share.
 */
#include "game/battle/waves/RandomWaveAI.h"

#include <algorithm>

#include "engine/base/Color.h"
#include "engine/base/Random.h"
#include "engine/input/Input.h"
#include "engine/resources/Fields.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scenescript/SceneScript.h"
#include "game/battle/field/teams/Teams.h"
#include "game/battle/port/BattleScreen.h"
#include "game/battle/waves/SceneWaveRules.h"
#include "game/core/base/MyDebug.h"
#include "game/core/base/NumberParse.h"
#include "game/core/json/DataUtil.h"
#include "game/core/util/Util.h"
#include "game/data/settings/BaseData.h"
#include "game/data/texts/LanguageManager.h"

SK_REGISTER(RandomWaveAI) {}
SK_REGISTER(RobotAI) {
    t.Field("cmdLevel", &RobotAI::cmdLevel);
}
SK_REGISTER(TestAI) {}

using Debug = MyDebug::Debug;

namespace {

constexpr int BigWave = 3;  // a wave above this is announced

// "E1,3&C2,2" into codes and levels capped at the in-battle maximum; a piece that is no
// "code,level" pair is left out with a warning.
void ParseSlot(const std::string& slot, std::vector<std::string>& codes, std::vector<int>& levels,
               std::vector<std::string>* forts, std::vector<int>* fortLevels) {
    for (const std::string& entry : DataUtil::ParseStringList(slot, '&')) {
        if (entry.empty()) continue;
        const std::vector<std::string> parts = DataUtil::ParseStringList(entry, ',');
        // parts[1] is read only when it exists; an entry with another number of parts is rejected
        // below whatever this parse returns.
        auto level = parts.size() == 2 ? KV::NumberParse::Int32(parts[1]) : KV::NumberParse::Int32("");
        if (parts.size() != 2 || parts[0].empty() || !level.ok()) {
            Debug::LogWarning("Robot slot: \"" + entry + "\" is no unit code and level; left out");
            continue;
        }
        const int capped = std::min<int>(level.value, BaseData::MAX_LEVEL_INGAME);
        // The first letter decides, and only if the caller passed fort lists. "E1,3&C2,2" puts E1
        // with 3 among the units and C2 with 2 among the forts; without fort lists both go to the
        // units. Code and level are added together, so the lists stay parallel.
        const bool fort = forts && parts[0][0] == 'C';
        (fort ? *forts : codes).push_back(parts[0]);
        (fort ? *fortLevels : levels).push_back(capped);
    }
}

}  // namespace

// ---- RandomWaveAI

void RandomWaveAI::AddEnemyMain() {
    // The draw runs from 0 to 99, so a chance of 50 passes for 0 to 49. Each miss adds 25: from 50
    // the third attempt is certain at 100, from RobotAI's initial 30 the fourth at 105.
    if (engine::Random::Range(0, 100) < curCreateProb) {
        const int n = GetAmount();
        if (n > BigWave)
            MessageManager::Message(LanguageManager::Text("ENERMY_REINFORCE_APPROCH"),
                                    engine::Color{1, 0, 0, 1});
        StartTask(AddEnemy(n));
        curCreateProb = 50;
        // Counted from the start of this wave, not from its last unit, because AddEnemy runs on as
        // its own task.
        Invoke("AddEnemyMain", static_cast<float>(createInterval), [this] { AddEnemyMain(); });
    } else {
        curCreateProb += 25;
        Invoke("AddEnemyMain", static_cast<float>(MissRetry), [this] { AddEnemyMain(); });
    }
}

// Draws a size from the running sums, then gives the side with fewer camps a second chance at the
// largest size. With lastChance 8, two camps behind and amountAddProb1Camp at 5, that chance is 18
// in 100. An index outside the list counts as a size of 1.
int RandomWaveAI::DrawAmount(const std::vector<int>& sums, const std::vector<int>& amount, int lastChance) {
    const int i = SceneWaveRules::DrawIndex(sums);
    int n = i >= 0 && i < static_cast<int>(amount.size()) ? amount[i] : 1;
    const int p = SceneWaveRules::baseCampCnt(1);
    const int e = SceneWaveRules::baseCampCnt(-1);
    if (e < p && !amount.empty() && engine::Random::Range(0, 100) < lastChance + (p - e) * amountAddProb1Camp)
        n = amount.back();
    return n;
}

engine::Task RandomWaveAI::AddEnemy(int count) {
    for (int i = 0; i < count; ++i) {
        // Drawn anew for every unit, so one wave can mix kinds and levels. An empty code fields
        // nothing but still waits out the gap.
        const auto [code, level] = DrawUnit();
        if (TeamB* team = TeamB::Inst(); team && !code.empty())
            team->AddMember(code, nullptr, "", level, team->GetDefaultInitPosition(code), {0, 0, 0});
        co_await engine::WaitSeconds(UnitGap);
    }
}

bool RandomWaveAI::ControlMember() {
    return SceneWaveRules::TurnEnemyForce();
}

void RandomWaveAI::SparkSuperWeapon() {
    // The attempt itself fires nothing; it only keeps its timer.
    Invoke("SparkSuperWeapon", 10, [this] { SparkSuperWeapon(); });
}

// ---- RobotAI

RobotAI::RobotAI() {
    createInterval = 15;
    curCreateProb = 30;
    bastionInterval = 10;
    superWeaponInterval = 60;
    const std::vector<int> rows[] = {
        {74, 20, 5, 1}, {64, 25, 8, 3}, {51, 31, 12, 6}, {35, 38, 17, 10}, {15, 47, 23, 15}};
    // Gives every level its own entry at index level - 1: levels 1 to 2 use the first row, 3 to 5
    // the second, 6 to 9 the third, 10 to 14 the fourth and higher ones the last.
    for (int level = 1; level <= MaxCaptainLevel; ++level)
        amountProb.push_back(rows[level <= 2 ? 0 : level <= 5 ? 1 : level <= 9 ? 2 : level <= 14 ? 3 : 4]);
}

void RobotAI::Init(int captainLevel, const std::string& slot_army, const std::string& slot_super,
                   const std::string& slot_skill) {
    Debug::Log("Robot Init: " + std::to_string(captainLevel) + " / " + slot_army + " / " + slot_super +
               " / " + slot_skill);
    // A level past the table's rows would read outside it.
    const int level = std::clamp(captainLevel, 1, MaxCaptainLevel);
    if (level != captainLevel)
        Debug::LogWarning("RobotAI: captain level " + std::to_string(captainLevel) + " taken as " +
                          std::to_string(level));
    cmdLevel = level;
    // Level 7 reads index 6, {51, 31, 12, 6}, and stores the sums {51, 82, 94, 100}.
    amountProbFix = SceneWaveRules::RunningSums(amountProb[level - 1]);
    // ParseSlot only appends, so units from an earlier Init would stay in the draw without these
    // clears.
    armyNames.clear();
    armyLevels.clear();
    bastionNames.clear();
    bastionLevels.clear();
    superNames.clear();
    superLevels.clear();
    ParseSlot(slot_army, armyNames, armyLevels, &bastionNames, &bastionLevels);
    if (!slot_super.empty()) ParseSlot(slot_super, superNames, superLevels, nullptr, nullptr);

    Invoke("AddEnemyMain", static_cast<float>(createInterval), [this] { AddEnemyMain(); });
    // The slots must be parsed by now, since forts and super weapons get a timer only if their
    // lists have entries.
    if (!bastionNames.empty())
        InvokeRepeating("BuildBastion", 10, static_cast<float>(bastionInterval), [this] { BuildBastion(); });
    if (!superNames.empty())
        Invoke("SparkSuperWeapon", static_cast<float>(superWeaponInterval), [this] { SparkSuperWeapon(); });
    InvokeRepeating("ControlMember", 10, 10, [this] { ControlMember(); });
    InvokeRepeating("AutoBuildE1", 10, 10, [this] { AutoBuildE1(); });
}

int RobotAI::GetAmount() {
    // cmdLevel is also a registered field, so it is clamped again here and not only in Init.
    const int row = std::clamp(cmdLevel, 1, MaxCaptainLevel) - 1;
    // The row's last weight doubles as the base chance of the largest wave: 6 for level 7.
    return DrawAmount(amountProbFix, amount, amountProb[row].back());
}

// Half the captain level, rounded down: 9 gives 4. Level 1 would give 0, hence the early return.
int RobotAI::GetE1Level() const {
    if (cmdLevel < 2) return 1;
    return std::min<int>(cmdLevel / 2, BaseData::MAX_LEVEL_INGAME);
}

std::pair<std::string, int> RobotAI::DrawUnit() {
    if (armyNames.empty()) return {"", 0};
    // One index serves both lists, so a unit comes with the level written beside it in the slot.
    const int i = engine::Random::Range(0, static_cast<int>(armyNames.size()));
    return {armyNames[i], armyLevels[i]};
}

// ---- TestAI

TestAI::TestAI() {
    createInterval = 5;
    curCreateProb = 50;
    superWeaponInterval = 30;
    bastionInterval = 20;
}

void TestAI::Init() {
    // Has to run first: the names and sums below are derived from the fields it may set.
    ConfigData();
    realNames = Util::GetRealNames(nameGroups, cntInGroup);
    realSuperNames = Util::GetRealNames(superWeaponNameGroups, cntInSuperGroup);
    // Weights {84, 15, 1} become {84, 99, 100}, the form DrawIndex is given.
    levelAddProbFix = SceneWaveRules::RunningSums(levelAddProb);
    amountProbFix = SceneWaveRules::RunningSums(amountProb);
    bastionAmountProbFix = SceneWaveRules::RunningSums(bastionAmountProb);
    Invoke("AddEnemyMain", static_cast<float>(createInterval), [this] { AddEnemyMain(); });
    Invoke("SparkSuperWeapon", static_cast<float>(superWeaponInterval), [this] { SparkSuperWeapon(); });
    InvokeRepeating("BuildBastion", static_cast<float>(bastionInterval), static_cast<float>(bastionInterval),
                    [this] { BuildBastion(); });
    InvokeRepeating("ControlMember", 10, 10, [this] { ControlMember(); });
}

void TestAI::Update() {
    // The F key triggers at once what the timer does every 10 seconds.
    if (engine::Input::GetKeyDown(engine::KeyCode::F)) ControlMember();
}

int TestAI::GetAmount() {
    // back() on an empty list is undefined, so no weights means a base chance of 0.
    return DrawAmount(amountProbFix, amount, amountProb.empty() ? 0 : amountProb.back());
}

std::string TestAI::GetName() {
    return SceneWaveRules::AnyOf(realNames);
}

// Adds a drawn step to the base level: base 3 with the step at index 1 of {0, 1, 2} gives 4. An
// index without a step leaves the base level.
std::uint8_t TestAI::GetLevel() {
    const int i = SceneWaveRules::DrawIndex(levelAddProbFix);
    if (i < 0 || i >= static_cast<int>(levelAdd.size())) return baseLevel;
    return static_cast<std::uint8_t>(baseLevel + levelAdd[i]);
}

int TestAI::GetBastionAmount() {
    // The sums must come from weights in the order of bastionAmount, as the drawn index is used on
    // that list; outside it the amount is 1.
    const int i = SceneWaveRules::DrawIndex(bastionAmountProbFix);
    return i >= 0 && i < static_cast<int>(bastionAmount.size()) ? bastionAmount[i] : 1;
}

std::string TestAI::GetSuperWeaponName() {
    return SceneWaveRules::AnyOf(realSuperNames);
}

std::string TestAI::GetBastionName() {
    return SceneWaveRules::AnyOf(bastionNames);
}

// Name and level are drawn independently, unlike RobotAI's fixed pairs.
std::pair<std::string, int> TestAI::DrawUnit() {
    return {GetName(), GetLevel()};
}
