/*
 * Runs the enemy side of an endless battle on three repeating timers that Init starts. One draws a
 * wave size and fields the units one after another, one raises the level, and one shifts the wave
 * size weights. amountProb holds the weights and amountProbFix their running sums, which are what
 * a draw reads, so a change to the weights takes effect only after BuildAmountProbFix.
 */
#include "game/battle/waves/EndlessAI.h"

#include <algorithm>

#include "engine/resources/Fields.h"
#include "engine/resources/Resources.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scenescript/SceneScript.h"
#include "game/battle/field/teams/Teams.h"
#include "game/battle/state/FightTimeMgr.h"
#include "game/battle/units/common/BaseBodyMaker.h"
#include "game/battle/waves/SceneWaveRules.h"
#include "game/core/base/MyDebug.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/settings/BaseData.h"

SK_REGISTER(EndlessAI) {
    t.Field("amountProb", &EndlessAI::amountProb).Field("amountProbFix", &EndlessAI::amountProbFix);
}

void EndlessAI::Start() {
    Init();
}

void EndlessAI::Init() {
    BuildAmountProbFix();
    // The first call comes after a full interval: with the default of 8 no wave starts before
    // second 8.
    InvokeRepeating("AddEnemyMain", static_cast<float>(createInterval), static_cast<float>(createInterval),
                    [this] { AddEnemyMain(); });
    InvokeRepeating("LevelAutoIncrease", static_cast<float>(levelAutoIncreaseInterval),
                    static_cast<float>(levelAutoIncreaseInterval), [this] { LevelAutoIncrease(); });
    InvokeRepeating("ResetData", static_cast<float>(resetDataInterval), static_cast<float>(resetDataInterval),
                    [this] { ResetData(); });
    // A battle of no mode has no controller to start the clock; the endless battle counts up.
    if (LocalUserProfile::inst()->GameMode == GameMode::None)
        if (FightTimeMgr* clock = FightTimeMgr::Inst()) clock->Timing();
}

// Weights {64, 20, 15, 1} become sums {64, 84, 99, 100}. A list that already has entries keeps its
// length, and the copy stops at the shorter of the two.
void EndlessAI::BuildAmountProbFix() {
    if (amountProbFix.empty()) amountProbFix.assign(amountProb.size(), 0);
    const std::vector<int> sums = SceneWaveRules::RunningSums(amountProb);
    std::copy_n(sums.begin(), std::min(sums.size(), amountProbFix.size()), amountProbFix.begin());
}

// Moves weight from small waves to larger ones. {64, 20, 15, 1} first becomes {63, 20, 15, 2},
// then five points pass from the first weight to the third: {58, 20, 20, 2}, still 100 in total.
void EndlessAI::RebuildAmountProb() {
    if (amountProb.size() < 4) return;
    int& p0 = amountProb[0];
    int& p1 = amountProb[1];
    int& p2 = amountProb[2];
    int& p3 = amountProb[3];
    p3 = std::min(p3 + 1, 100);
    // The point given to p3 is taken from the first weight above zero.
    for (int* p : {&p0, &p1, &p2})
        if (*p > 0) {
            --*p;
            break;
        }
    const int fromP0 = std::clamp(p0, 0, 5);
    p0 -= fromP0;
    // The second weight covers what the first could not: if p0 gave 2, p1 gives up to 3.
    const int fromP1 = std::clamp(p1, 0, 5 - fromP0);
    p1 -= fromP1;
    p2 += fromP0 + fromP1;
}

int EndlessAI::GetAmount() {
    const int p = SceneWaveRules::baseCampCnt(1);
    const int e = SceneWaveRules::baseCampCnt(-1);
    if (p - e >= 0 && amountProb.size() >= 4) {
        // Replaces the drifted fourth weight while side 1 holds at least as many camps. With {64,
        // 20, 15, 1} and a lead of 2 it becomes 21 and the first weight 44.
        amountProb[3] = std::min(10 * (p - e) + 1, 100);
        amountProb[0] = 100 - amountProb[1] - amountProb[2] - amountProb[3];
        BuildAmountProbFix();
    }
    const int i = SceneWaveRules::DrawIndex(amountProbFix);
    // A draw outside the list yields a wave of one.
    return i >= 0 && i < static_cast<int>(amount.size()) ? amount[i] : 1;
}

std::string EndlessAI::GetName() {
    return SceneWaveRules::AnyOf(realNames);
}

void EndlessAI::LevelAutoIncrease() {
    // Once the level would pass the cap it is set back and the timer ends itself.
    ++baseLevel;
    if (baseLevel > BaseData::MAX_LEVEL_INGAME) {
        baseLevel = BaseData::MAX_LEVEL_INGAME;
        CancelInvoke("LevelAutoIncrease");
    }
}

void EndlessAI::ResetData() {
    RebuildAmountProb();
    BuildAmountProbFix();
}

void EndlessAI::AddEnemyMain() {
    StartTask(AddEnemy(GetAmount()));
}

// Level and team are read for each unit, so a level gained during a wave applies to the units
// still to come. A skipped code still uses up its gap.
engine::Task EndlessAI::AddEnemy(int count) {
    for (int i = 0; i < count; ++i) {
        const std::string code = GetName();
        if (TeamB* team = TeamB::Inst(); team && CanField(code))
            team->AddMember(code, nullptr, "", GetLevel(), team->GetDefaultInitPosition(code), {0, 0, 0});
        co_await engine::WaitSeconds(UnitGap);
    }
}

// Only failures are remembered, which limits the warning to one per code; a code that resolves is
// looked up again each time.
bool EndlessAI::CanField(const std::string& code) {
    if (unfieldable.count(code)) return false;
    const auto& paths = BaseBodyMaker::inst().NameToLoadPath();
    auto path = paths.find(code);
    if (path != paths.end() &&
        !engine::Resources::Resolve(path->second, engine::ResourceKind::Template).empty())
        return true;
    MyDebug::Debug::LogWarning("EndlessAI: no unit template for " + code + "; its soldiers are left out");
    unfieldable.insert(code);
    return false;
}
