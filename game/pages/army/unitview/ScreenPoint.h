#pragma once
#include "game/core/base/Json.h"

namespace engine {
class Transform;
}

// For the army pages' test-script calls: the screen point of an object's centre as {"x", "y"}
// (pixels from the lower left, as test.pointer takes them); null for none or a hidden one.
Json ScreenPoint(engine::Transform* t);
