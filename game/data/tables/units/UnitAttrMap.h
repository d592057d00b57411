#pragma once
#include <array>
#include <cstddef>
#include <vector>

#include "game/core/base/JsonFwd.h"
#include "game/data/tables/units/UnitTypes.h"

// Attribute values by UnitAttrType: an attribute never set is absent. Walked in the order the values
// were first set (the table's column order).
class UnitAttrMap {
public:
    static constexpr std::size_t kCount = static_cast<std::size_t>(UnitAttrType::Null) + 1;

    // A type outside the enumeration is ignored.
    void Set(UnitAttrType type, float value);
    // Null when absent.
    const float* Find(UnitAttrType type) const;
    bool Contains(UnitAttrType type) const { return Find(type) != nullptr; }
    std::size_t size() const { return order_.size(); }
    const std::vector<UnitAttrType>& Order() const { return order_; }
    // {"Hp": 100, ...} in order.
    Json ToJson() const;

private:
    static bool InRange(UnitAttrType type) { return static_cast<std::size_t>(type) < kCount; }

    std::array<float, kCount> values_{};
    std::array<bool, kCount> has_{};
    std::vector<UnitAttrType> order_;
};
