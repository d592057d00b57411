/*
 * Collects segments and reduces them to a sorted list without overlaps. The list belongs to a
 * singleton, so users share it and clear it before adding their own.
 */
#include "game/battle/hud/zones/LineSegmentCoverCalc.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "game/core/base/MyDebug.h"

LineSegmentCoverCalc::LineSeg::LineSeg(float a, float b) : start(std::min(a, b)), end(std::max(a, b)) {}

std::string LineSegmentCoverCalc::LineSeg::ToString() const {
    return engine::Format("[LineSeg: start={0}, end={1}]", start, end);
}

void LineSegmentCoverCalc::Prune() {
    // A strict weak ordering: std::sort with an order that never reports equality is undefined.
    std::stable_sort(segList.begin(), segList.end(), [](const LineSeg& a, const LineSeg& b) {
        return a.start < b.start || (a.start == b.start && a.end < b.end);
    });
    for (const LineSeg& s : segList) MyDebug::Debug::Log(s.ToString());
    // Starting at 1 also covers an empty or single-entry list, where the loop never runs.
    size_t i = 1;
    while (i < segList.size()) {
        LineSeg& prev = segList[i - 1];
        // After a merge i stays put, because the grown segment may reach the next one too.
        if (prev.end >= segList[i].start) {
            prev.end = std::max(prev.end, segList[i].end);
            segList.erase(segList.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    MyDebug::Debug::Log(std::string("After Prune: "));
    for (const LineSeg& s : segList) MyDebug::Debug::Log(s.ToString());
}

bool LineSegmentCoverCalc::DoTest() {
    // Wipes whatever segments were held before the check.
    Clear();
    // Sorted, the first five join step by step into [1, 9]; 12 lies beyond 9, so [12, 19] opens a
    // second segment that [13, 78] extends to 78.
    const float pairs[][2] = {{1, 5}, {1, 5}, {5, 7}, {13, 78}, {2, 3}, {6, 9}, {12, 19}};
    for (const auto& p : pairs) AddLineSeg(p[0], p[1]);
    Prune();
    const bool ok = segList.size() == 2 && segList[0].start == 1 && segList[0].end == 9 &&
                    segList[1].start == 12 && segList[1].end == 78;
    Clear();
    return ok;
}
