#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/Http.h"
#include "game/core/base/Json.h"

// The game server's wire, both directions: the request item, the JSON-RPC envelope of a batch
// (plain or DES hex), the form post that carries it, and the reply envelope with its
// "HandleResponse" list. The client and the server build and read it only through here.
namespace Wire {

// DES settings of the build. A key under 8 characters cannot encrypt; `Usable` says so once.
struct Cipher {
    bool encrypt = false;
    std::string key;
    bool Usable() const { return !encrypt || key.size() >= 8; }
};

// --- request item: {"method": name, "params": [arguments..., time ms]}
struct Item {
    std::string method;
    Json params;  // an array
};
std::string ItemText(const std::string& method, const Json& params);
// The arguments with the item time appended, as a whole JSON number.
std::string ItemText(const std::string& method, const Json& arguments, std::int64_t timeMs);
// None when the text is no object with a text "method" and an array "params".
std::optional<Item> ParseItem(std::string_view text);

// --- batch envelope
inline constexpr const char* kBatchMethod = "GameLogic:HandleRequest";
// Ids are drawn in [0, kIdLimit).
inline constexpr int kIdLimit = 9999999;
struct Envelope {
    std::vector<std::string> items;  // item texts in queue order
    std::string userId;
    std::string deviceId;
    std::int64_t timeMs = 0;
    std::int64_t id = 0;
};
std::string EnvelopeText(const Envelope& envelope);
std::int64_t NewEnvelopeId();
// None when the text is no envelope of a batch (the server's check).
std::optional<Envelope> ParseEnvelope(std::string_view text);

// Encrypts when the cipher says so; a text that cannot be sealed (short key) goes plain.
std::string Seal(const std::string& text, const Cipher& cipher);
// Decrypts when the cipher says so; none when the body is no cipher text of this key.
std::optional<std::string> Unseal(const std::string& body, const Cipher& cipher);

// --- form post
struct FormValues {
    std::string version;
    std::string platform;
    std::string language;
    std::string rpcData;  // the sealed envelope
};
engine::Http::Fields FormFields(const FormValues& form);
// The body as it travels (application/x-www-form-urlencoded).
std::string FormBody(const FormValues& form);
// Reads a form body ('+' is a space, %XX a byte); none when a field is malformed or one of the
// four is missing.
std::optional<FormValues> ParseForm(std::string_view body);
std::optional<engine::Http::Fields> DecodeFormFields(std::string_view body);

// --- replies
// {"jsonrpc": "2.0", "method": handler, "params": value}
std::string ReplyText(const std::string& method, const Json& params);
// One element of a "HandleResponse" list.
Json ReplyItem(const std::string& method, const Json& params);
// A reply that dispatches `items` in order.
std::string HandleResponseText(const Json& items);
// A server error as "ProcessError" takes it: [code, message].
Json ErrorItem(const std::string& code, const std::string& message);

struct Reply {
    // Empty when the envelope is well formed, else the dialog code: "1555" not an object (or not
    // readable at all), "1557" no "jsonrpc" "2.0", "method" or "params".
    std::string error;
    std::string method;
    Json params;
};
Reply OpenReply(const std::string& body, const Cipher& cipher);

}  // namespace Wire
