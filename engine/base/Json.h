#pragma once
#include <nlohmann/json.hpp>

namespace engine {
// The one dynamic value type: objects keep their document order.
using Json = nlohmann::ordered_json;
}  // namespace engine
