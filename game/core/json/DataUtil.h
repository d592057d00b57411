#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"
#include "game/core/base/Json.h"

// Typed reads with defaults out of parsed JSON, and the list cells the tables hold as text.
// The getters never raise: an absent key, null or a value that does not read gives the default.
class DataUtil {
public:
    // Integers arrive as 64-bit and fractions as doubles, so every value goes through its text
    // form: 3 reads as 3, "12" as 12; 1.5 and values past 32 bits give the default.
    static int TryGetInt(const Json& dic, const std::string& key, int defaultVal);
    static float TryGetFloat(const Json& dic, const std::string& key, float defaultVal);
    static double TryGetDouble(const Json& dic, const std::string& key, double defaultVal);
    // A text as it is, anything else by its text form (12 gives "12", a bool "True"/"False").
    static std::string TryGetString(const Json& dic, const std::string& key, const std::string& defaultVal);
    // The value when it is an object, else null.
    static Json TryGetDictionary(const Json& dic, const std::string& key);
    static engine::Vector3 TryGetVector3(const Json& dic, const std::string& key, engine::Vector3 defaultVal);
    // Read as two components; z is 0 (also in the default).
    static engine::Vector3 TryGetVector2(const Json& dic, const std::string& key, engine::Vector3 defaultVal);

    // "x,y,z", optionally in round brackets; extra pieces are ignored. A text that does not read
    // logs an error and gives the zero vector.
    static engine::Vector3 ParseVector3(std::string_view valStr);
    static engine::Vector2 ParseVector2(std::string_view valStr);

    // Throw KV::FormatError (or KV::OverflowError) when a piece is not a number; an empty text
    // is one empty piece and throws too.
    static std::vector<int> ParseIntList(std::string_view str, char split);
    static std::vector<float> ParseFloatList(std::string_view str, char split);
    // Empty pieces are kept.
    static std::vector<std::string> ParseStringList(std::string_view str, char split);
    // 0 for an empty text; "50%" gives 0.5 (the number before the first "%", divided by 100).
    // Throws KV::FormatError for a text that is not a number.
    static float ParseFloat(std::string_view _value);
};
