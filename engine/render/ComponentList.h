#pragma once
#include <cstddef>
#include <vector>

namespace engine::detail {

inline constexpr size_t kNotListed = static_cast<size_t>(-1);

// Components that a per-frame pass walks (renderers, cameras, animators). Each member keeps its
// position in its `listSlot_` (kNotListed when absent; T befriends this class). Removing leaves a
// null while a walk is under way, so the walk never skips or repeats, and members added during a
// walk wait for the next one.
template <typename T>
class ComponentList {
public:
    void Add(T* item) {
        if (item->listSlot_ != kNotListed) return;
        item->listSlot_ = items_.size();
        items_.push_back(item);
    }
    void Remove(T* item) {
        size_t& slot = item->listSlot_;
        if (slot == kNotListed || slot >= items_.size() || items_[slot] != item) return;
        items_[slot] = nullptr;
        slot = kNotListed;
        ++holes_;
        if (walking_ == 0) Compact();
    }

    // Calls f for every member present when the walk began and still listed.
    template <typename F>
    void ForEach(F&& f) {
        ++walking_;
        const size_t n = items_.size();
        for (size_t i = 0; i < n; ++i)
            if (T* item = items_[i]) f(item);
        if (--walking_ == 0 && holes_ > 0) Compact();
    }

    // In the order members were added (nulls left out).
    std::vector<T*> Snapshot() const {
        std::vector<T*> out;
        out.reserve(items_.size() - holes_);
        for (T* item : items_)
            if (item) out.push_back(item);
        return out;
    }
    size_t size() const { return items_.size() - holes_; }

private:
    // Keeps the order; every member's slot follows its new position.
    void Compact() {
        size_t w = 0;
        for (size_t r = 0; r < items_.size(); ++r)
            if (T* item = items_[r]) {
                items_[w] = item;
                item->listSlot_ = w++;
            }
        items_.resize(w);
        holes_ = 0;
    }

    std::vector<T*> items_;
    size_t holes_ = 0;
    int walking_ = 0;
};

}  // namespace engine::detail
