/*
 * Reads configuration tables as text or JSON and converts their cells, throwing a Fault that says
 * which cell is wrong. The readers build on one another: number cells are first brought to text
 * and then parsed, so both spellings share one path. Faults are meant to reach Guard or EachRow,
 * which log them with the table name through Describe and LogFault. Two small helpers for level
 * limits and random ranges complete it.
 */
#include "game/data/tables/ConfigTable.h"

#include <climits>

#include "engine/base/Random.h"
#include "game/core/base/MyDebug.h"
#include "game/core/base/NumberParse.h"
#include "game/core/json/DataUtil.h"
#include "game/core/json/KVJsonHelper.h"
#include "game/core/json/TextForm.h"
#include "game/data/store/ConfigDataHelper.h"

std::optional<std::string> ConfigTable::ReadText(const std::string& table) {
    return ConfigDataHelper::ReadFileContent(table);
}

std::optional<Json> ConfigTable::ReadObject(const std::string& table) {
    auto text = ReadText(table);
    if (!text) return std::nullopt;
    Json parsed = KVJsonHelper::Deserialize(*text);
    if (!parsed.is_object()) {
        // A null result is reported as text that did not parse; an array or a scalar did parse but
        // has no named rows.
        LogFault(table, parsed.is_null() ? "not well-formed JSON" : "not a JSON object");
        return std::nullopt;
    }
    return parsed;
}

void ConfigTable::LogFault(const std::string& table, std::string_view problem) {
    MyDebug::Debug::LogError(table + ": " + std::string(problem));
}

std::string ConfigTable::Describe(const std::exception_ptr& failure) {
    // An exception_ptr gives no access to its message, so it is thrown again and caught by type.
    // Something thrown that is no std::exception still gets a fixed text.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}

int ConfigTable::DecimalKey(const std::string& key) {
    auto r = KV::NumberParse::Int32(key);
    if (!r.ok()) throw Fault("key \"" + key + "\" is not a decimal integer");
    return r.value;
}

int ConfigTable::Int(const Json& cell, std::string_view what) {
    // Going through the text form lets the number 5 and the text "5" read alike.
    return IntText(Text(cell), what);
}

float ConfigTable::Float(const Json& cell, std::string_view what) {
    return FloatText(Text(cell), what);
}

int ConfigTable::IntText(std::string_view text, std::string_view what) {
    auto r = KV::NumberParse::Int32(text);
    if (!r.ok()) throw Fault(std::string(what) + ": \"" + std::string(text) + "\" is not an integer");
    return r.value;
}

float ConfigTable::FloatText(std::string_view text, std::string_view what) {
    auto r = KV::NumberParse::Float(text);
    if (!r.ok()) throw Fault(std::string(what) + ": \"" + std::string(text) + "\" is not a number");
    return r.value;
}

std::string ConfigTable::Text(const Json& cell) {
    return KV::TextForm::Of(cell);
}

// The result refers into the row and is valid only as long as the row is. A null cell is treated
// just like an absent one.
const Json& ConfigTable::Required(const Json& row, const std::string& key) {
    auto it = row.find(key);
    if (it == row.end() || it->is_null()) throw Fault("\"" + key + "\" is missing");
    return *it;
}

const Json& ConfigTable::Object(const Json& row, std::string_view what) {
    if (!row.is_object()) throw Fault(std::string(what) + " is not an object");
    return row;
}

std::vector<int> ConfigTable::IntList(const Json& cell, std::string_view what) {
    try {
        return DataUtil::ParseIntList(Text(cell), ',');
    } catch (const std::exception& e) {
        // Raised again as a Fault so that the message names the cell as well as the bad piece.
        throw Fault(std::string(what) + ": " + e.what());
    }
}

std::vector<float> ConfigTable::FloatList(const Json& cell, std::string_view what) {
    try {
        return DataUtil::ParseFloatList(Text(cell), ',');
    } catch (const std::exception& e) {
        throw Fault(std::string(what) + ": " + e.what());
    }
}

int ConfigTable::ClampLevel(int level, int max) {
    // The upper limit comes first so that the floor of 1 has the last word: level 12 with max 10
    // gives 10, level 7 with max 0 gives 1.
    if (level > max) level = max;
    return level < 1 ? 1 : level;
}

int ConfigTable::RandomInclusive(int low, int high, std::string_view what) {
    if (low > high) {
        // Logged before the swap, so the message shows the bounds as given: 9 and 3 are reported
        // as reversed, then drawn from 3 to 9.
        MyDebug::Debug::LogWarning(std::string(what) + ": range " + std::to_string(low) + " .. " +
                                   std::to_string(high) + " is reversed; drawing from " +
                                   std::to_string(high) + " .. " + std::to_string(low));
        std::swap(low, high);
    }
    // The engine's integer draw excludes its upper bound.
    if (high < INT_MAX) return engine::Random::Range(low, high + 1);
    // Here high is INT_MAX and high + 1 would overflow, so the draw is shifted down by one and
    // back up. With low 5 it draws from 4 to INT_MAX - 1, and adding 1 gives 5 to INT_MAX.
    if (low > INT_MIN) return engine::Random::Range(low - 1, high) + 1;
    return engine::Random::Range(low, high);
}
