#pragma once
// The one dynamic value type, declared only: headers that pass Json by reference include this, and
// the code that builds or reads values includes engine/base/Json.h.
#include <nlohmann/json_fwd.hpp>

namespace engine {
// Objects keep their document order.
using Json = nlohmann::ordered_json;
}  // namespace engine
