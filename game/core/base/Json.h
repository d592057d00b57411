#pragma once
#include "engine/base/Json.h"

// The game's untyped value: objects keep their document order.
using Json = engine::Json;
