#pragma once
#include <string>

#include "game/core/base/Json.h"

// The text forms the game's readers and writers share.
namespace KV::TextForm {

// General form with up to 15 (double) or 7 (float) significant digits, halves rounded away from
// zero, no trailing zeros, scientific past that many digits or below 0.0001 ("1E+15", "1E-05");
// "NaN", "Infinity".
std::string G15(double value);
std::string G7(float value);

// The text form of a parsed value: a text unchanged, an integer in decimal, a double by G15,
// a bool as "True"/"False", null as the empty text, a list or object as its compact JSON.
std::string Of(const Json& value);

// A short name of the value's kind for messages: "null", "boolean", "integer", "float", "string",
// "array" or "object".
std::string KindName(const Json& value);

}  // namespace KV::TextForm
