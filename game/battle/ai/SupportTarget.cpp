/*
 * Finds the spot along x where a super weapon of a given width covers the most player units. The
 * units are sorted by x, a window slides over them, and the fullest window yields the count, the
 * mean position and the trimmed list. The list is both input and output: on return it holds only
 * the covered units, in rising x.
 */
#include "game/battle/ai/SupportTarget.h"

#include <algorithm>

#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"

std::vector<SupportTargetWrapper> SupportUtil::GetSuperWeaponTarPosInTeamA(float _width, int& coverCntRef,
                                                                           engine::Vector3& targetPos) {
    std::vector<SupportTargetWrapper> list;
    for (BaseBody* unit : BattlefieldUnitsMgr::inst()->GetAliveUnits(true))
        if (!unit->IgnoreAttack) list.push_back({unit, unit->transform()->position()});
    GetAiSupportTarPos(list, _width, coverCntRef, targetPos);
    return list;
}

void SupportUtil::GetAiSupportTarPos(std::vector<SupportTargetWrapper>& posList, float _width,
                                     int& coverCntRef, engine::Vector3& targetPos) {
    coverCntRef = 0;
    targetPos = engine::Vector3::Zero();
    if (posList.empty()) return;
    std::sort(posList.begin(), posList.end(),
              [](const SupportTargetWrapper& a, const SupportTargetWrapper& b) {
                  return a.position.x < b.position.x;
              });
    const std::size_t n = posList.size();
    std::size_t bestStart = 0, bestEnd = 0;
    // In sorted order the end can't move left as the start moves right, so e carries over between
    // starts.
    for (std::size_t s = 0, e = 0; s < n; ++s) {
        e = std::max(e, s);
        while (e < n && posList[e].position.x - posList[s].position.x <= _width) ++e;
        // With x at 0, 10, 100, 110 and width 20, both pairs count 2 and the second is kept,
        // aiming at 105.
        if (e - s >= bestEnd - bestStart) {
            bestStart = s;
            bestEnd = e;
        }
    }
    coverCntRef = static_cast<int>(bestEnd - bestStart);
    const float lo = posList[bestStart].position.x, hi = posList[bestEnd - 1].position.x;
    engine::Vector3 sum = engine::Vector3::Zero();
    int cnt = 0;
    for (const auto& c : posList)
        if (c.position.x >= lo && c.position.x <= hi) {
            sum = sum + c.position;
            ++cnt;
        }
    targetPos = sum * (1.0f / static_cast<float>(cnt));
    // The tail goes first; erasing the front would shift the index bestEnd.
    posList.erase(posList.begin() + static_cast<std::ptrdiff_t>(bestEnd), posList.end());
    posList.erase(posList.begin(), posList.begin() + static_cast<std::ptrdiff_t>(bestStart));
}
