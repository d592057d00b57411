#pragma once
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "game/core/base/Json.h"
#include "game/core/json/EnumMembers.h"

// How every table manager reads its tables, and what it does when a table is not as it should be:
//
// - A table the store lacks reads as absent (the store has logged "<name> not exit"): the manager
//   keeps the empty tables it cleared, or what it held where its own rule says so.
// - A table whose content is malformed logs one error, "<table>: <problem>" (with the row where there
//   is one), and ends that table's load; rows read before the fault stay.
// Nothing is raised to the manager's callers, so one bad table never stops the managers reloaded
// after it, and Inst() of a manager never throws for its data.
class ConfigTable {
public:
    // A problem of a table's content; the message says what, the table name is added when logged.
    struct Fault : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // The table's text; nullopt when the store lacks it.
    static std::optional<std::string> ReadText(const std::string& table);
    // The table parsed as JSON; nullopt when the store lacks it or (logged) it is no JSON object.
    static std::optional<Json> ReadObject(const std::string& table);

    // Runs read(); a failure is logged as "<table>: <what>". Whether it ran through.
    template <typename F>
    static bool Guard(const std::string& table, F&& read);
    // row(key, value) for every member of `object` in file order. A failure is logged as
    // "<table>: row <key>: <what>" and ends the walk. Whether every row was read.
    template <typename F>
    static bool EachRow(const std::string& table, const Json& object, F&& row);
    static void LogFault(const std::string& table, std::string_view problem);

    // Readers that throw Fault. A cell may be a number or a numeric text; an integer read refuses
    // a fraction.
    static int DecimalKey(const std::string& key);
    static int Int(const Json& cell, std::string_view what);
    static float Float(const Json& cell, std::string_view what);
    static int IntText(std::string_view text, std::string_view what);
    static float FloatText(std::string_view text, std::string_view what);
    // A text as it is, any other scalar by its text form.
    static std::string Text(const Json& cell);
    // The member under `key`; throws when it is absent or null.
    static const Json& Required(const Json& row, const std::string& key);
    // The row itself when it is an object; throws otherwise.
    static const Json& Object(const Json& row, std::string_view what);
    // "1,2,3" as numbers (a lone number is a list of one); every piece must read.
    static std::vector<int> IntList(const Json& cell, std::string_view what);
    static std::vector<float> FloatList(const Json& cell, std::string_view what);

    // The member with exactly this name (letter case included; numbers are not names).
    template <typename E>
    static std::optional<E> FindMember(std::string_view name);
    template <typename E>
    static E Member(std::string_view name, std::string_view what);
    // The member's name, or its number when it has none.
    template <typename E>
    static std::string NameOf(E value);

    // clamp(level, 1, max) that stays defined when max < 1 (then 1).
    static int ClampLevel(int level, int max);
    // Uniform in [low, high]; bounds in the wrong order are swapped with a warning naming `what`.
    static int RandomInclusive(int low, int high, std::string_view what);

private:
    static std::string Describe(const std::exception_ptr& failure);
};

template <typename F>
bool ConfigTable::Guard(const std::string& table, F&& read) {
    try {
        read();
        return true;
    } catch (...) {
        LogFault(table, Describe(std::current_exception()));
        return false;
    }
}

template <typename F>
bool ConfigTable::EachRow(const std::string& table, const Json& object, F&& row) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        try {
            row(it.key(), it.value());
        } catch (...) {
            LogFault(table, "row " + it.key() + ": " + Describe(std::current_exception()));
            return false;
        }
    }
    return true;
}

template <typename E>
std::optional<E> ConfigTable::FindMember(std::string_view name) {
    for (const auto& [memberName, member] : KV::EnumMembers<E>::members)
        if (memberName == name) return member;
    return std::nullopt;
}

template <typename E>
E ConfigTable::Member(std::string_view name, std::string_view what) {
    if (auto member = FindMember<E>(name)) return *member;
    throw Fault(std::string(what) + ": \"" + std::string(name) + "\" names no member");
}

template <typename E>
std::string ConfigTable::NameOf(E value) {
    for (const auto& [memberName, member] : KV::EnumMembers<E>::members)
        if (member == value) return std::string(memberName);
    return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}
