#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/Ref.h"

class BaseBody;

// The registry's units of each side in order of x, so that a target search looks at its own stretch
// of the field only. Positions are read again at the first look of a frame and, when something has
// moved since, at up to kRereadsPerFrame more looks in the frame; in between, a unit is trusted to
// have moved no farther than the margin: twice the largest move of a unit seen from one frame to the
// next, never under kMinMargin. Units registered since the last read are looked at one by one.
class TargetIndex {
public:
    static constexpr float kMinMargin = 50;
    static constexpr int kRereadsPerFrame = 3;

    // A unit and its place in the registry: a later unit has a larger order.
    struct Unit {
        BaseBody* body;
        uint64_t order;
    };

    void Add(BaseBody* body);
    void Remove(BaseBody* body);
    void Clear();
    // Some unit changed sides: the next look reads every unit again.
    void Invalidate() { stale_ = true; }

    // Appends every live unit of the side that may stand within [lo, hi] along x now; the caller
    // tests each on its real position.
    void Collect(bool ifA, float lo, float hi, std::vector<Unit>& out);
    float Margin() const;

private:
    struct Entry {
        float x;       // at the last read
        float frameX;  // at the first read of the frame
        engine::Ref<BaseBody> body;
        uint64_t order;
    };

    void Reread();
    static void SortByX(std::vector<Entry>& side);

    std::vector<Entry> sides_[2];      // [1]: team A
    std::vector<Entry> loose_;         // registered since the last read, or placed nowhere (x not a number)
    std::vector<Entry> rereading_[3];  // the lists above while a read refills them (kept for their room)
    uint64_t nextOrder_ = 0;
    int64_t frame_ = -1;
    uint64_t changes_ = 0;
    int rereads_ = 0;
    bool stale_ = true;
    float largestMove_ = 0;
};
