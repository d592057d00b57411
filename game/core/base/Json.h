#pragma once
#include <string>

#include "engine/base/Json.h"
#include "game/core/base/JsonFwd.h"

// Compact JSON text of any value. Texts read by the game's own reader may hold bytes that are no
// UTF-8, on which the library's writer throws; those become U+FFFD here.
inline std::string JsonText(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}
