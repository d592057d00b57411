#pragma once
#include <span>
#include <string>
#include <variant>

#include "engine/base/Vector3.h"

// Reads a table of named single values into the settings of a manager. An entry names its setting,
// a type ("int", "float", "string", "bool", "Vector3") and a value text. Entries go in table order:
// an entry for no setting logs "_<name> did not config" and an unknown type "<type> invalid type",
// and both are passed over; an entry without a type (or value), a type that is not the setting's
// own or a value that does not read ends the load (logged). A setting no entry names keeps its value.
class SingleValueTable {
public:
    using Target = std::variant<int*, float*, std::string*, bool*, engine::Vector3*>;
    struct Setting {
        // As the field is called: "_" and the setting's name.
        const char* field;
        Target target;
    };

    // "etcData" form: a JSON object, name -> {"type": .., "value": ..}.
    static void SetFromJson(const std::string& table, std::span<const Setting> settings);
    // "gameEtc" form: an XML root element, one child per setting: <Name type="..">value</Name>.
    static void SetFromXml(const std::string& table, std::span<const Setting> settings);

    // Logs every setting as "<name>  value:<value>".
    static void LogAll(std::span<const Setting> settings);
};

// A Setting for the member `field` of the manager whose member function uses it.
#define SK_SINGLE_VALUE(field)    \
    ::SingleValueTable::Setting { \
#field, &field            \
    }
// The same for a field whose C++ name is not its key: a key the language reserves as a C++ name
// ("_Ac") names the field with the trailing underscore instead (Ac_).
#define SK_SINGLE_VALUE_KEY(key, field) \
    ::SingleValueTable::Setting {       \
        key, &field                     \
    }
