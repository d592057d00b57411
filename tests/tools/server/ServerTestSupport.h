#pragma once
// A server over small tables in a temporary folder, and batches built the way the client builds
// them (through the wire codec).
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/core/crypto/EncryptionUtils.h"
#include "game/online/wire/Wire.h"
#include "tests/support/TestSupport.h"
#include "tools/server/lib/GameServer.h"

namespace server_test {

inline constexpr const char* kResultKey = "abcdefgh1234567";

// Level 2 pays 200 gold and starts at 150 experience, level 3 at 850; a prop pack holds 5; unit
// "C0" gains 13 experience on its way to level 2.
inline void WriteTables(const std::filesystem::path& dir) {
    std::ofstream(dir / "expData.json") << R"({"1": {"exp": 0, "gd": 0}, "2": {"exp": 150, "gd": 200},
        "3": {"exp": 850, "gd": 300}})";
    std::ofstream(dir / "propData.json")
        << R"({"P1": {"BuffType": "AddNormalAtk", "Count": 5, "Price": 500}})";
    std::ofstream(dir / "unitUpgradeExpData.json") << R"({"C0": "0,13,32", "E9": ""})";
    std::ofstream(dir / "achievementData.json")
        << R"({"4": {"type": "JingYFF", "condition": 5, "reward": 100, "gold": 250}})";
}

inline skserver::ServerOptions Options(const test_support::TempDir& dir, Wire::Cipher cipher = {}) {
    WriteTables(dir.path());
    skserver::ServerOptions o;
    o.database = (dir / "server.db").string();
    o.tables = dir.path();
    o.cipher = std::move(cipher);
    o.rules.resultSignKey = kResultKey;
    o.threads = 4;
    return o;
}

inline std::string Item(const std::string& method, Json arguments, int64_t timeMs = 1000) {
    return Wire::ItemText(method, arguments, timeMs);
}

inline std::string Login(int64_t timeMs = 1000) {
    return Item("LoginWithChannel", Json::array({"", "English", "3600"}), timeMs);
}

inline std::string ResultPost(const Json& map) {
    const std::string text = JsonText(map);
    return Item("PostResultSig", Json::array({text, EncryptionUtils::Md5Sum(text + kResultKey)}));
}

inline Wire::FormValues Form(const std::vector<std::string>& items, const std::string& user = "u1",
                             const Wire::Cipher& cipher = {}) {
    Wire::Envelope e{items, user, "device-1", 5000, Wire::NewEnvelopeId()};
    return {"1.0.0", "Official", "English", Wire::Seal(Wire::EnvelopeText(e), cipher)};
}

// The "HandleResponse" list of a reply body; the test fails on anything else.
inline Json ReplyList(const std::string& body, const Wire::Cipher& cipher = {}) {
    Wire::Reply r = Wire::OpenReply(body, cipher);
    if (!r.error.empty() || r.method != "HandleResponse" || !r.params.is_array())
        throw std::runtime_error("no reply list: " + r.error);
    return r.params;
}

// The "UpdateProfile" value of a reply list, null when it has none.
inline Json UpdateOf(const Json& list) {
    for (const Json& item : list)
        if (item.value("method", "") == "UpdateProfile") return item["params"];
    return Json();
}

inline std::vector<std::string> ErrorCodes(const Json& list) {
    std::vector<std::string> codes;
    for (const Json& item : list)
        if (item.value("method", "") == "ProcessError") codes.push_back(item["params"][0].get<std::string>());
    return codes;
}

// A record key of an update, parsed back.
inline Json Record(const Json& update, const char* key) {
    return Json::parse(update.at(key).get<std::string>());
}

}  // namespace server_test
