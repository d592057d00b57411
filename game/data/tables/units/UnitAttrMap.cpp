/*
 * Keeps values in an array indexed by type, with a presence flag for each slot and a separate list
 * of the order of first setting.
 */
#include "game/data/tables/units/UnitAttrMap.h"

#include "game/data/tables/ConfigTable.h"

void UnitAttrMap::Set(UnitAttrType type, float value) {
    if (!InRange(type)) return;
    auto i = static_cast<std::size_t>(type);
    // Entered once only, so setting a type again changes its value but neither its place nor
    // size().
    if (!has_[i]) order_.push_back(type);
    has_[i] = true;
    values_[i] = value;
}

const float* UnitAttrMap::Find(UnitAttrType type) const {
    if (!InRange(type)) return nullptr;
    auto i = static_cast<std::size_t>(type);
    return has_[i] ? &values_[i] : nullptr;
}

Json UnitAttrMap::ToJson() const {
    Json out = Json::object();
    // Find cannot give null here, as order_ holds only types that were set.
    for (UnitAttrType type : order_) out[ConfigTable::NameOf(type)] = static_cast<double>(*Find(type));
    return out;
}
