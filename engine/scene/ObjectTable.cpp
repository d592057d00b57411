/*
 * Hands out slots and keeps two stamps for each: one that handles compare against, one that tells
 * who holds the slot. Kill clears the first, Release clears both and makes the slot reusable. The
 * installed table publishes a raw view of its stamps, renewed on each Add.
 */
#include "engine/scene/ObjectTable.h"

namespace engine {

ObjectTable::~ObjectTable() {
    Uninstall();
}

void ObjectTable::Install() {
    current_ = this;
    Publish();
}

void ObjectTable::Uninstall() {
    // A table already replaced by another must not clear the newer one's view.
    if (current_ != this) return;
    current_ = nullptr;
    detail::handleView = {};
}

void ObjectTable::Publish() {
    if (current_ == this) detail::handleView = {stamps_.data(), static_cast<uint32_t>(stamps_.size())};
}

uint32_t ObjectTable::Add(uint32_t stamp) {
    SK_ASSERT(stamp != 0, "stamp 0 marks a free or dead slot");
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        SK_ASSERT(stamps_.size() < detail::Handle::kNoSlot, "object table full");
        slot = static_cast<uint32_t>(stamps_.size());
        stamps_.push_back(0);
        occupants_.push_back(0);
    }
    stamps_[slot] = stamp;
    occupants_[slot] = stamp;
    Publish();  // the storage may have moved
    return slot;
}

void ObjectTable::Kill(detail::Handle h) {
    // occupants_ keeps the stamp, so Holds stays true and Release can still free the slot.
    if (Holds(h)) stamps_[h.slot] = 0;
}

void ObjectTable::Release(detail::Handle h) {
    if (!Holds(h)) return;  // never taken here (another World's, or never joined one)
    stamps_[h.slot] = 0;
    occupants_[h.slot] = 0;
    free_.push_back(h.slot);
}

}  // namespace engine
