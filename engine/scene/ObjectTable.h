#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {

// The slots of a World's scene objects and components, read by every handle. A slot holds its
// occupant's stamp while the occupant is alive and 0 from the moment it is destroyed; when its memory
// goes the slot is free for the next object. The World installs its table while it exists.
class ObjectTable {
public:
    ObjectTable() = default;
    ~ObjectTable();
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;

    // The table handles read, or null when no World exists.
    static ObjectTable* Current() { return current_; }
    void Install();
    void Uninstall();

    uint32_t Add(uint32_t stamp);
    // Handles to it read empty from now on; the slot stays taken.
    void Kill(detail::Handle h);
    // The memory is gone: the slot is free.
    void Release(detail::Handle h);
    // Taken by it: alive, or destroyed with its memory not gone yet.
    bool Holds(detail::Handle h) const { return h.slot < occupants_.size() && occupants_[h.slot] == h.stamp; }

private:
    void Publish();

    static inline ObjectTable* current_ = nullptr;
    std::vector<uint32_t> stamps_;     // what handles compare against
    std::vector<uint32_t> occupants_;  // stamp of the slot's holder until it is freed, else 0
    std::vector<uint32_t> free_;
};

}  // namespace engine
