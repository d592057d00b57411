#pragma once
#include <bit>
#include <cstdint>

namespace engine::detail {

// Min-heap order on (due, seq): earlier due first, then scheduling order. Both are packed into one
// 128-bit key (a non-negative double orders like its bit pattern), so a comparison is branch free:
// the heaps are sifted on every resume and mispredicted branches were most of their cost.
using DueKey = unsigned __int128;

inline DueKey PackDueKey(double due, uint64_t seq) {
    return (static_cast<DueKey>(std::bit_cast<uint64_t>(due)) << 64) | seq;
}
inline double DueOf(DueKey key) {
    return std::bit_cast<double>(static_cast<uint64_t>(key >> 64));
}

// For std::push_heap/pop_heap over entries with a `key` member.
struct LaterKey {
    template <typename E>
    bool operator()(const E& a, const E& b) const {
        return a.key > b.key;
    }
};

}  // namespace engine::detail
