/*
 * Turns parsed JSON values into plain text, and separately names their kind for messages. Scalars
 * are converted by a rule for each stored type, with doubles going through G15, while lists and
 * objects are handed to the JSON serializer. Nothing here keeps state.
 */
#include "game/core/json/TextForm.h"

#include "engine/base/Text.h"
#include "game/core/json/KVJsonHelper.h"

namespace KV::TextForm {

std::string G15(double value) {
    return engine::ToText(value);
}
std::string G7(float value) {
    return engine::ToText(value);
}

std::string Of(const Json& value) {
    switch (value.type()) {
        case Json::value_t::string:
            return value.get<std::string>();
        case Json::value_t::number_integer:
            return std::to_string(value.get<std::int64_t>());
        // Kept apart from the signed case because large values fit only here: 18446744073709551615
        // read as a signed 64-bit number would print as -1.
        case Json::value_t::number_unsigned:
            return std::to_string(value.get<std::uint64_t>());
        case Json::value_t::number_float:
            return G15(value.get<double>());
        case Json::value_t::boolean:
            return value.get<bool>() ? "True" : "False";
        case Json::value_t::null:
        case Json::value_t::discarded:
            return {};
        default:
            return KVJsonHelper::Serialize(value);
    }
}

std::string KindName(const Json& value) {
    switch (value.type()) {
        // The library's type_name() says "number" for integers and floats alike, so the numeric
        // kinds are told apart here.
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "integer";
        case Json::value_t::number_float:
            return "float";
        case Json::value_t::discarded:
            return "null";
        default:
            return value.type_name();
    }
}

}  // namespace KV::TextForm
