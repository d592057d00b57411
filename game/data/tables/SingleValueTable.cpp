/*
 * Fills typed fields from a table of named values, in JSON or XML, and logs them back. Both
 * readers reduce an entry to name, type and value text and pass it to Set, which finds the
 * setting, checks the type and lets Store parse the text into the field. Entries are written one
 * by one, so a throw partway keeps the fields already set. Unknown names and types are only
 * logged; a mismatched type or malformed value throws.
 */
#include "game/data/tables/SingleValueTable.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>

#include "game/core/base/MyDebug.h"
#include "game/core/json/TextForm.h"
#include "game/data/tables/ConfigTable.h"

namespace {

using Debug = MyDebug::Debug;

const char* TypeName(const SingleValueTable::Target& target) {
    // Indexed by the variant's alternative, so the order must match that of Target. The same words
    // are the type names tables use, and KnownType must list them too.
    static const char* names[] = {"int", "float", "string", "bool", "Vector3"};
    return names[target.index()];
}

bool KnownType(const std::string& type) {
    return type == "int" || type == "float" || type == "string" || type == "bool" || type == "Vector3";
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // Taking unsigned char matters: std::tolower is undefined for negative values, which a plain
    // char can hold for non-ASCII bytes.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// The result is a view into the caller's text and is valid only as long as that text.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// "x,y,z", optionally in round brackets.
engine::Vector3 ReadVector3(std::string_view text, const std::string& what) {
    std::string_view s = Trimmed(text);
    if (s.size() >= 2 && s.front() == '(' && s.back() == ')') s = s.substr(1, s.size() - 2);
    float v[3];
    for (int i = 0; i < 3; ++i) {
        std::size_t comma = s.find(',');
        // A comma must follow the first two numbers and not the third. "1,2" fails at i = 1, where
        // none is left, and "1,2,3,4" fails at i = 2, where one still follows.
        if ((comma == std::string_view::npos) != (i == 2))
            throw ConfigTable::Fault(what + ": \"" + std::string(text) + "\" is not three numbers");
        v[i] = ConfigTable::FloatText(s.substr(0, comma), what);
        if (comma != std::string_view::npos) s.remove_prefix(comma + 1);
    }
    return {v[0], v[1], v[2]};
}

void Store(const SingleValueTable::Target& target, const std::string& value, const std::string& what) {
    std::visit(
        [&](auto* field) {
            using T = std::remove_pointer_t<decltype(field)>;
            // Parsing comes before the assignment, so a value that throws leaves the field
            // unchanged.
            if constexpr (std::is_same_v<T, int>) {
                *field = ConfigTable::IntText(value, what);
            } else if constexpr (std::is_same_v<T, float>) {
                *field = ConfigTable::FloatText(value, what);
            } else if constexpr (std::is_same_v<T, std::string>) {
                *field = value;
            } else if constexpr (std::is_same_v<T, bool>) {
                // Case and outer blanks don't matter: " TRUE " is true. Other words, such as "1"
                // or an empty text, throw.
                std::string word = Lower(Trimmed(value));
                if (word != "true" && word != "false")
                    throw ConfigTable::Fault(what + ": \"" + value + "\" is not true or false");
                *field = word == "true";
            } else {
                *field = ReadVector3(value, what);
            }
        },
        target);
}

// One entry: logs and passes over an unknown setting or type; throws for what ends the load.
void Set(std::span<const SingleValueTable::Setting> settings, const std::string& name,
         const std::string& type, const std::string& value) {
    const std::string field = "_" + name;
    auto it = std::find_if(settings.begin(), settings.end(), [&](const auto& s) { return field == s.field; });
    if (it == settings.end()) {
        Debug::LogError(field + " did not config");
        return;
    }
    // Tested before the comparison below, because the outcomes differ: for a float setting, type
    // "long" is logged and skipped, while type "int" throws.
    if (!KnownType(type)) {
        Debug::LogError(type + " invalid type");
        return;
    }
    if (type != TypeName(it->target))
        throw ConfigTable::Fault(field + ": type " + type + " does not match its type " +
                                 TypeName(it->target));
    Store(it->target, value, field);
}

// Writes bools as "True" and "False", which Store reads back since it ignores case.
std::string ValueText(const SingleValueTable::Target& target) {
    return std::visit(
        [](auto* field) -> std::string {
            using T = std::remove_pointer_t<decltype(field)>;
            if constexpr (std::is_same_v<T, int>)
                return std::to_string(*field);
            else if constexpr (std::is_same_v<T, float>)
                return KV::TextForm::G7(*field);
            else if constexpr (std::is_same_v<T, std::string>)
                return *field;
            else if constexpr (std::is_same_v<T, bool>)
                return *field ? "True" : "False";
            else
                return "(" + KV::TextForm::G7(field->x) + ", " + KV::TextForm::G7(field->y) + ", " +
                       KV::TextForm::G7(field->z) + ")";
        },
        target);
}

}  // namespace

void SingleValueTable::SetFromJson(const std::string& table, std::span<const Setting> settings) {
    auto object = ConfigTable::ReadObject(table);
    if (!object) return;
    ConfigTable::EachRow(table, *object, [&](const std::string& name, const Json& entry) {
        const Json& row = ConfigTable::Object(entry, "the entry");
        Set(settings, name, ConfigTable::Text(ConfigTable::Required(row, "type")),
            ConfigTable::Text(ConfigTable::Required(row, "value")));
    });
}

void SingleValueTable::SetFromXml(const std::string& table, std::span<const Setting> settings) {
    auto text = ConfigTable::ReadText(table);
    if (!text) return;
    ConfigTable::Guard(table, [&] {
        pugi::xml_document doc;
        pugi::xml_parse_result parsed = doc.load_buffer(text->data(), text->size());
        if (!parsed) throw ConfigTable::Fault(std::string("not well-formed XML: ") + parsed.description());
        for (pugi::xml_node entry : doc.document_element().children()) {
            // Comments and loose text between the elements are children too, and they are no
            // settings.
            if (entry.type() != pugi::node_element) continue;
            pugi::xml_attribute type = entry.attribute("type");
            if (!type) throw ConfigTable::Fault(std::string("element ") + entry.name() + " has no type");
            // An element without text yields "", which a string setting accepts and a bool setting
            // refuses.
            Set(settings, entry.name(), type.value(), entry.text().get());
        }
    });
}

void SingleValueTable::LogAll(std::span<const Setting> settings) {
    // Skips the leading underscore of the key, so the log shows the name as the table spells it.
    for (const Setting& s : settings) Debug::Log(std::string(s.field + 1) + "  value:" + ValueText(s.target));
}
