#pragma once
#include "game/core/base/Json.h"
#include "game/core/base/NumberParse.h"
#include "game/data/tables/ConfigTable.h"

// Mode tables written by hand take a cell that is a number or a text that reads as one; anything
// else (absent, a fraction where an int is due, a word) keeps the default.
namespace LenientCell {

inline int Int(const Json& row, const char* key, int fallback) {
    auto it = row.find(key);
    if (it == row.end() || !(it->is_number() || it->is_string())) return fallback;
    auto r = KV::NumberParse::Int32(ConfigTable::Text(*it));
    return r.ok() ? r.value : fallback;
}

inline float Float(const Json& row, const char* key, float fallback) {
    auto it = row.find(key);
    if (it == row.end() || !(it->is_number() || it->is_string())) return fallback;
    auto r = KV::NumberParse::Float(ConfigTable::Text(*it));
    return r.ok() ? r.value : fallback;
}

}  // namespace LenientCell
