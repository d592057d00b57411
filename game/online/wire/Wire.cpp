/*
 * Builds and reads the texts that travel between client and game server. On the way out item texts
 * are packed into an envelope, which is sealed and put into the RPCData field of a form;
 * ParseForm, Unseal, ParseEnvelope and ParseItem undo these steps in that order. Replies are built
 * around ReplyText and opened by OpenReply. Readers report bad input through an empty optional or
 * an error code, so callers have to check before they use a result.
 */
#include "game/online/wire/Wire.h"

#include <random>

#include "game/core/crypto/DESEncryption.h"

namespace Wire {
namespace {

// Bad JSON throws nothing here: it gives a discarded value, for which is_object is false, so
// callers test that first.
Json ParseOrDiscard(std::string_view text) {
    return Json::parse(text.begin(), text.end(), nullptr, false);
}

// Both 'b' and 'B' give 11; -1 marks a character that is no hex digit.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes form encoding: "a+b%21" becomes "a b!", as 2 * 16 + 1 is 33, the exclamation mark. A
// broken escape spoils the whole text.
std::optional<std::string> DecodeComponent(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%') {
            // Two digits must follow the percent sign. For "%4" both i + 2 and the size are 2, so
            // it is refused before s[i + 2] is read.
            if (i + 2 >= s.size()) return std::nullopt;
            const int hi = HexValue(s[i + 1]), lo = HexValue(s[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

// Params that are no array are replaced by an empty one, because ParseItem insists on an array.
std::string ItemText(const std::string& method, const Json& params) {
    Json item = Json::object();
    item["method"] = method;
    item["params"] = params.is_array() ? params : Json::array();
    return JsonText(item);
}

// The time becomes the last param: [5] at 1000 goes out as [5,1000]. ParseItem leaves it there, so
// readers get it as part of the params.
std::string ItemText(const std::string& method, const Json& arguments, std::int64_t timeMs) {
    Json params = arguments.is_array() ? arguments : Json::array();
    params.push_back(timeMs);
    return ItemText(method, params);
}

std::optional<Item> ParseItem(std::string_view text) {
    Json item = ParseOrDiscard(text);
    if (!item.is_object()) return std::nullopt;
    auto method = item.find("method");
    auto params = item.find("params");
    if (method == item.end() || !method->is_string() || params == item.end() || !params->is_array())
        return std::nullopt;
    return Item{method->get<std::string>(), *params};
}

std::string EnvelopeText(const Envelope& envelope) {
    Json texts = Json::array();
    // Each item goes in as a string that holds JSON, not as a nested object; ParseEnvelope refuses
    // anything but strings.
    for (const auto& item : envelope.items) texts.push_back(item);
    Json doc = Json::object();
    doc["jsonrpc"] = "2.0";
    doc["method"] = kBatchMethod;
    // Position alone tells these four apart, so the order has to match the indexes in
    // ParseEnvelope.
    doc["params"] = Json::array({texts, envelope.userId, envelope.deviceId, envelope.timeMs});
    doc["id"] = envelope.id;
    return JsonText(doc);
}

std::int64_t NewEnvelopeId() {
    static std::mt19937 engine{std::random_device{}()};
    return std::uniform_int_distribution<std::int64_t>{0, kIdLimit - 1}(engine);
}

std::optional<Envelope> ParseEnvelope(std::string_view text) {
    Json doc = ParseOrDiscard(text);
    // A missing key reads as null, which equals neither text, so it is refused like a wrong value.
    if (!doc.is_object() || doc.value("jsonrpc", Json()) != "2.0" ||
        doc.value("method", Json()) != kBatchMethod)
        return std::nullopt;
    const Json& params = doc.value("params", Json());
    // The time has to be written as an integer: 1000 passes, 1000.0 does not.
    if (!params.is_array() || params.size() != 4 || !params[0].is_array() || !params[1].is_string() ||
        !params[2].is_string() || !params[3].is_number_integer())
        return std::nullopt;
    Envelope out;
    for (const auto& item : params[0]) {
        if (!item.is_string()) return std::nullopt;
        out.items.push_back(item.get<std::string>());
    }
    out.userId = params[1].get<std::string>();
    out.deviceId = params[2].get<std::string>();
    out.timeMs = params[3].get<std::int64_t>();
    auto id = doc.find("id");
    // The id is optional: a missing or non-integer one keeps the default and does not spoil the
    // envelope.
    if (id != doc.end() && id->is_number_integer()) out.id = id->get<std::int64_t>();
    return out;
}

std::string Seal(const std::string& text, const Cipher& cipher) {
    // The same test as in Unseal, so under equal settings both directions either use the cipher or
    // pass the text through unchanged.
    if (!cipher.encrypt || !cipher.Usable()) return text;
    return DESEncryption::Encrypt(text, cipher.key);
}

std::optional<std::string> Unseal(const std::string& body, const Cipher& cipher) {
    if (!cipher.encrypt || !cipher.Usable()) return body;
    try {
        return DESEncryption::Decrypt(body, cipher.key);
    } catch (const std::exception&) {
        return std::nullopt;  // the message may quote the body: never pass it on
    }
}

engine::Http::Fields FormFields(const FormValues& form) {
    // The names have to match those ParseForm looks for.
    return {{"version", form.version},
            {"platform", form.platform},
            {"language", form.language},
            {"RPCData", form.rpcData}};
}

std::string FormBody(const FormValues& form) {
    return engine::Http::EncodeForm(FormFields(form));
}

std::optional<engine::Http::Fields> DecodeFormFields(std::string_view body) {
    engine::Http::Fields out;
    while (!body.empty()) {
        const size_t amp = body.find('&');
        // Pairs are split before decoding, so an encoded "%26" inside a value is not taken for a
        // separator. After the last separator amp is npos and the pair takes the rest.
        const std::string_view pair = body.substr(0, amp);
        body = amp == std::string_view::npos ? std::string_view{} : body.substr(amp + 1);
        if (pair.empty()) continue;
        // Only the first equals sign divides: "a=b=c" gives "a" and "b=c", and a lone "a" gets an
        // empty value.
        const size_t eq = pair.find('=');
        auto key = DecodeComponent(pair.substr(0, eq));
        auto value = DecodeComponent(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1));
        if (!key || !value) return std::nullopt;
        out.emplace_back(std::move(*key), std::move(*value));
    }
    return out;
}

std::optional<FormValues> ParseForm(std::string_view body) {
    auto fields = DecodeFormFields(body);
    if (!fields) return std::nullopt;
    FormValues out;
    int found = 0;
    for (auto& [key, value] : *fields) {
        std::string* slot = key == "version"    ? &out.version
                            : key == "platform" ? &out.platform
                            : key == "language" ? &out.language
                            : key == "RPCData"  ? &out.rpcData
                                                : nullptr;
        // Names that do not belong to the form are passed over and not counted.
        if (!slot) continue;
        *slot = std::move(value);
        ++found;
    }
    if (found < 4) return std::nullopt;
    return out;
}

std::string ReplyText(const std::string& method, const Json& params) {
    Json doc = Json::object();
    doc["jsonrpc"] = "2.0";
    doc["method"] = method;
    doc["params"] = params;
    return JsonText(doc);
}

// Unlike ItemText, this keeps params of any kind as they are.
Json ReplyItem(const std::string& method, const Json& params) {
    Json item = Json::object();
    item["method"] = method;
    item["params"] = params;
    return item;
}

std::string HandleResponseText(const Json& items) {
    return ReplyText("HandleResponse", items);
}

Json ErrorItem(const std::string& code, const std::string& message) {
    return ReplyItem("ProcessError", Json::array({code, message}));
}

Reply OpenReply(const std::string& body, const Cipher& cipher) {
    Reply out;
    auto text = Unseal(body, cipher);
    Json doc = text ? ParseOrDiscard(*text) : Json();
    // A failed Unseal gives a null Json, so it ends here together with text that is no JSON
    // object.
    if (!doc.is_object()) {
        out.error = "1555";
        return out;
    }
    auto jsonrpc = doc.find("jsonrpc");
    auto method = doc.find("method");
    auto params = doc.find("params");
    // An object that lacks a part of the message gets a code of its own. Each iterator is compared
    // with end before its value is read.
    if (jsonrpc == doc.end() || *jsonrpc != "2.0" || method == doc.end() || params == doc.end()) {
        out.error = "1557";
        return out;
    }
    // A method that is no string is not refused but kept as its JSON text, so 7 becomes "7".
    out.method = method->is_string() ? method->get<std::string>() : JsonText(*method);
    out.params = *params;
    return out;
}

}  // namespace Wire
