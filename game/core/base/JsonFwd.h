#pragma once
// The game's untyped value, declared only: headers that pass Json by reference or return it include
// this, the code that builds or reads values includes game/core/base/Json.h.
#include "engine/base/JsonFwd.h"

// Objects keep their document order.
using Json = engine::Json;
