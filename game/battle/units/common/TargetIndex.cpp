/*
 * Keeps each side's units sorted by x, so that a search looks at a slice of them. Collect first
 * lets Reread refresh the positions if needed, then widens the asked range by a margin for moves
 * made since that read. Units without a usable x wait in loose_ and are handed to every search, so
 * callers must test side and position themselves.
 */
#include "game/battle/units/common/TargetIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "game/battle/units/common/BaseBody.h"

namespace {

// A fast unit that stops leaves a wide margin behind for a while; it narrows again by this much a
// frame.
constexpr float kMoveDecay = 0.9f;
constexpr float kUnread = std::numeric_limits<float>::quiet_NaN();

}  // namespace

void TargetIndex::Add(BaseBody* body) {
    // The position is not read yet, so the unit stays loose until the next reread. The growing
    // order number lets callers break ties by registration.
    loose_.push_back({kUnread, kUnread, body, nextOrder_++});
}

void TargetIndex::Remove(BaseBody* body) {
    const auto same = [body](const Entry& e) { return e.body.get() == body; };
    for (std::vector<Entry>* list : {&sides_[0], &sides_[1], &loose_}) {
        auto it = std::find_if(list->begin(), list->end(), same);
        if (it != list->end()) {
            list->erase(it);  // keeps the order by x
            return;
        }
    }
}

void TargetIndex::Clear() {
    sides_[0].clear();
    sides_[1].clear();
    loose_.clear();
    stale_ = true;
}

float TargetIndex::Margin() const {
    // A unit may have moved twice as far as the largest recent move since it was read and still be
    // found.
    return std::max(kMinMargin, 2 * largestMove_);
}

void TargetIndex::Collect(bool ifA, float lo, float hi, std::vector<Unit>& out) {
    Reread();
    const float margin = Margin();
    const std::vector<Entry>& side = sides_[ifA ? 1 : 0];
    // The binary search needs the side sorted by x. With lo 100, hi 200 and a margin of 20,
    // entries from 80 to 220 are taken.
    auto it = std::lower_bound(side.begin(), side.end(), lo - margin,
                               [](const Entry& e, float x) { return e.x < x; });
    for (; it != side.end() && it->x <= hi + margin; ++it)
        if (BaseBody* b = it->body.get()) out.push_back({b, it->order});
    for (const Entry& e : loose_)
        if (BaseBody* b = e.body.get()) out.push_back({b, e.order});
}

void TargetIndex::Reread() {
    const int64_t frame = engine::Time::frameCount();
    const uint64_t changes = engine::Transform::ChangeCount();
    const bool newFrame = frame != frame_;
    if (!newFrame && !stale_) {
        // Within a frame, positions are read again only after some transform changed, and a
        // limited number of times; beyond that the margin has to cover the moves.
        if (changes == changes_ || rereads_ >= kRereadsPerFrame) return;
        ++rereads_;
    }
    if (newFrame) {
        rereads_ = 0;
        largestMove_ *= kMoveDecay;
    }
    float move = 0;
    const auto place = [&](Entry e, bool known) {
        BaseBody* b = e.body.get();
        if (!b) return;  // destroyed: no search takes it
        const float x = b->transform()->position().x;
        if (std::isnan(x)) {
            loose_.push_back(e);
            return;
        }
        // A unit coming from loose_ starts its move at zero, so its first placing does not widen
        // the margin.
        if (!known || std::isnan(e.frameX)) e.frameX = x;
        // Moves to or from infinity would leave an endless margin.
        if (const float d = std::abs(x - e.frameX); std::isfinite(d) && d > move) move = d;
        // frameX stays at the frame's first reading, so later rereads measure the whole move since
        // then. From 100 to 104 in the next frame, the move is 4 and frameX becomes 104.
        if (newFrame) e.frameX = x;
        e.x = x;
        sides_[b->ifA_() ? 1 : 0].push_back(e);
    };
    for (int s = 0; s < 2; ++s) {
        // The old entries are swapped out because place appends to sides_ and loose_ while they
        // are walked; a unit may land on the other side.
        rereading_[s].swap(sides_[s]);
        sides_[s].clear();
    }
    rereading_[2].swap(loose_);
    loose_.clear();
    for (int s = 0; s < 2; ++s)
        for (const Entry& e : rereading_[s]) place(e, true);
    for (const Entry& e : rereading_[2]) place(e, false);
    for (std::vector<Entry>& side : sides_) SortByX(side);
    largestMove_ = std::max(largestMove_, move);
    frame_ = frame;
    changes_ = changes;
    stale_ = false;
}

void TargetIndex::SortByX(std::vector<Entry>& side) {
    // Nearly in order from the last read: an insertion sort, unless it turns out not to be.
    const size_t budget = 8 * side.size() + 64;
    size_t shifts = 0;
    for (size_t i = 1; i < side.size(); ++i) {
        if (!(side[i].x < side[i - 1].x)) continue;
        const Entry e = side[i];
        size_t j = i;
        for (; j > 0 && e.x < side[j - 1].x && shifts < budget; --j, ++shifts) side[j] = side[j - 1];
        // Written back even when the budget runs out halfway; otherwise a neighbour would stand
        // twice and this entry would be lost before the full sort.
        side[j] = e;
        if (shifts >= budget) {
            std::sort(side.begin(), side.end(), [](const Entry& a, const Entry& b) { return a.x < b.x; });
            return;
        }
    }
}
