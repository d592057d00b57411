#pragma once
#include <string>
#include <vector>

#include "engine/script/ScriptValue.h"
#include "game/core/singletons/Singleton.h"

// Segments along the battlefield's x axis, merged where they overlap or touch.
class LineSegmentCoverCalc : public Singleton<LineSegmentCoverCalc> {
public:
    struct LineSeg {
        float start = 0;
        float end = 0;
        // The smaller value becomes the start.
        LineSeg(float a, float b);
        std::string ToString() const;
    };

    void AddLineSeg(float start, float end) { segList.emplace_back(start, end); }
    // Sorts by start, then end, and merges overlapping or touching segments in place.
    void Prune();
    void Clear() { segList.clear(); }
    const std::vector<LineSeg>& SegList() const { return segList; }
    // A self-check on a fixed set of segments: true when they merge to [1, 9] and [12, 78].
    bool DoTest();

private:
    friend class Singleton<LineSegmentCoverCalc>;
    LineSegmentCoverCalc() = default;
    std::vector<LineSeg> segList;
};

SKIRMISH_SCRIPT_RECORD(LineSegmentCoverCalc::LineSeg, start, end);
