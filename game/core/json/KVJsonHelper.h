#pragma once
#include <string>
#include <string_view>

#include "game/core/base/Json.h"

// The game's JSON reader and writer.
class KVJsonHelper {
public:
    // Objects keep their document order (a repeated key keeps its first place and its last value);
    // a number written without "." is a 64-bit integer, with "." a double, and a number word that
    // does not fit its kind (an exponent without ".", an integer past 64 bits) reads as 0 of that
    // kind. Empty or malformed text gives null; text after the first complete value is ignored.
    static Json Deserialize(std::string_view json);
    // Compact JSON. Strings escape quote, backslash, \b \f \n \r \t and every other control
    // character below U+0020 (as \u00XX); everything else, non-ASCII included, is written as it is.
    // Doubles are written in their 15-digit general form, an exponent form with a point in its
    // mantissa ("1.0E+20") so that it reads back as a double; where those 15 digits would read back
    // as no finite double or one of another class (past the largest, below the smallest normal),
    // in the shortest form that reads back as the value itself. A non-finite double, which JSON
    // cannot carry, is written as null.
    static std::string Serialize(const Json& obj);
    static std::string FormatJson(std::string_view str);
};
