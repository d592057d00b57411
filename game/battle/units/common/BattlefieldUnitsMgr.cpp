/*
 * Holds the battle's units in a list with a search index beside it, and changes the two together
 * whenever a unit is added or removed. The queries walk the list in registration order and filter
 * on health, activity, side or x. The node maps are kept apart: taking a unit off the list leaves
 * its map entries, which have removal calls of their own.
 */
#include "game/battle/units/common/BattlefieldUnitsMgr.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/battle/port/BattleEvents.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/core/base/MyDebug.h"
#include "game/core/events/Messenger.h"
#include "game/core/sound/So.h"

SK_REGISTER(BattlefieldUnitsMgr) {}

void BattlefieldUnitsMgr::AddBaseBody(BaseBody* baseBody) {
    // Returning before the index is touched keeps it at one entry per unit as well; a second entry
    // there would outlast a single Remove.
    if (std::find(allUnits.begin(), allUnits.end(), baseBody) != allUnits.end()) {
        MyDebug::Debug::LogError("单位已经存在");
        return;
    }
    allUnits.emplace_back(baseBody);
    index.Add(baseBody);
}

void BattlefieldUnitsMgr::RemoveBaseBody(BaseBody* baseBody) {
    auto it = std::find(allUnits.begin(), allUnits.end(), baseBody);
    // A unit that is not listed, such as one already removed, changes nothing.
    if (it == allUnits.end()) return;
    allUnits.erase(it);
    index.Remove(baseBody);
}

void BattlefieldUnitsMgr::RemoveTrans1(bool _ifA, int _key) {
    if (_ifA) {
        if (So* so = So::und()) so->PlayUnitsLost();
        teamATrans.erase(_key);
        // Sent after the erase, so a listener that reads the map no longer finds the entry.
        // Neither the sound nor the message depends on the key having been present.
        Messenger<>::Broadcast(BattleEvents::PrefreshPopu);
    } else {
        if (So* so = So::und()) so->PlayUnitsKill();
        teamBTrans.erase(_key);
    }
}

void BattlefieldUnitsMgr::RemoveTrans2(bool _ifA, int _key, bool playSound) {
    if (_ifA) {
        if (playSound)
            if (So* so = So::und()) so->PlayUnitsLost();
        teamATrans2.erase(_key);
        Messenger<>::Broadcast(BattleEvents::PrefreshPopu);
    } else {
        if (playSound)
            if (So* so = So::und()) so->PlayUnitsKill();
        teamBTrans2.erase(_key);
    }
}

void BattlefieldUnitsMgr::Init() {
    teamATrans.clear();
    teamBTrans.clear();
    teamATrans2.clear();
    teamBTrans2.clear();
    baseTrans.clear();
}

void BattlefieldUnitsMgr::Clear() {
    Init();
    allUnits.clear();
    index.Clear();
}

bool BattlefieldUnitsMgr::Living(const BaseBody* b) {
    return b && b->gameObject()->alive() && b->health_ > 0 && b->gameObject()->activeSelf();
}

// Asks activeInHierarchy where Living asks activeSelf: a unit under an inactive parent is left out
// here, while GetUnitsNearPos and the other users of Living still take it.
std::vector<BaseBody*> BattlefieldUnitsMgr::GetAliveUnits() const {
    std::vector<BaseBody*> out;
    for (const auto& r : allUnits)
        if (BaseBody* b = r.get();
            b && b->gameObject()->alive() && b->health_ > 0 && b->gameObject()->activeInHierarchy())
            out.push_back(b);
    return out;
}

std::vector<BaseBody*> BattlefieldUnitsMgr::GetAliveUnits(bool ifTeamA) const {
    std::vector<BaseBody*> out;
    for (BaseBody* b : GetAliveUnits())
        if (b->ifA_() == ifTeamA) out.push_back(b);
    return out;
}

int BattlefieldUnitsMgr::GetAliveUnitCount(bool ifTeamA) const {
    int n = 0;
    for (const auto& r : allUnits)
        if (const BaseBody* b = r.get();
            b && b->gameObject()->alive() && b->ifA_() == ifTeamA && b->health_ > 0)
            ++n;
    return n;
}

std::vector<BaseBody*> BattlefieldUnitsMgr::GetUnitsNearPos(engine::Vector3 pos, float _range,
                                                            int teamFlag) const {
    std::vector<BaseBody*> out;
    for (const auto& r : allUnits) {
        BaseBody* b = r.get();
        if (!Living(b)) continue;
        if (teamFlag == 1 && !b->ifA_()) continue;
        if (teamFlag == -1 && b->ifA_()) continue;
        const float x = b->transform()->position().x;
        // Both ends count: with pos.x 100 and a range of 30, units from 70 to 130 pass. A negative
        // range passes none.
        if (x >= pos.x - _range && x <= pos.x + _range) out.push_back(b);
    }
    return out;
}

BaseBody* BattlefieldUnitsMgr::FindMainTower(int dir) const {
    for (const auto& r : allUnits)
        if (BaseBody* b = r.get(); Living(b) && b->direction_ == dir && b->IsMainTower) return b;
    return nullptr;
}

BaseBody* BattlefieldUnitsMgr::GetBattlefrontUnit(bool ifA) const {
    MyDebug::Debug::LogWarning("search body");
    BaseBody* best = nullptr;
    for (const auto& r : allUnits) {
        BaseBody* b = r.get();
        if (b) MyDebug::Debug::Log(b->gameObject()->name());
        if (!Living(b) || b->ifA_() != ifA) continue;
        const float x = b->transform()->position().x;
        if (!best) {
            best = b;
            continue;
        }
        const float bx = best->transform()->position().x;
        // The comparison is strict: for ifA with units at 10, 40 and 40, the second replaces the
        // first and the third does not replace the second.
        if (ifA ? x > bx : x < bx) best = b;
    }
    return best;
}

void BattlefieldUnitsMgr::AllUnitsStopWorking() {
    // The loop holds iterators into allUnits, so nothing called for a unit may add to or remove
    // from the list meanwhile.
    for (const auto& r : allUnits) LetUnitStopWorking(r.get());
}

void BattlefieldUnitsMgr::LetUnitStopWorking(BaseBody* body) {
    if (!body || !body->gameObject()->alive()) return;
    body->ForceStop(true);
    body->ClearAfterGameOver();
    body->enabled(false);
}
