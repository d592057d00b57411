#include "game/data/script/LuaScriptMgr.h"

#include <nettle/hmac.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>

#include "engine/base/Log.h"
#include "engine/script/LuaHost.h"
#include "game/core/base/MyDebug.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/data/store/ConfigDataHelper.h"
#include "game/data/store/ConfigReloadList.h"

namespace {
const ConfigReloadList::Entry<LuaScriptMgr> reload(ConfigReloadOrder::LuaScriptMgr, "LuaScriptMgr");

constexpr std::string_view kSigPrefix = "--sig:";
constexpr size_t kSigHexLength = 2 * SHA256_DIGEST_SIZE;

std::string HexHmac(std::string_view script, std::string_view key) {
    hmac_sha256_ctx ctx;
    hmac_sha256_set_key(&ctx, key.size(), reinterpret_cast<const uint8_t*>(key.data()));
    hmac_sha256_update(&ctx, script.size(), reinterpret_cast<const uint8_t*>(script.data()));
    std::array<uint8_t, SHA256_DIGEST_SIZE> mac{};
    hmac_sha256_digest(&ctx, mac.size(), mac.data());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t b : mac) {
        hex += kHex[b >> 4];
        hex += kHex[b & 15];
    }
    return hex;
}

// Compares every byte whatever the first difference, so timing tells nothing of the right digits.
bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned diff = 0;
    for (size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
    return diff == 0;
}

// A script that fails (an error, its budget or the memory cap) is logged and the game goes on
// without what it did not do; its traceback is for the log and --verbose.
void RunEntry(const std::string& name) {
    auto bytes = ConfigDataHelper::ReadBytes(name);
    if (!bytes) return;
    try {
        engine::LuaHost::Instance().Run(std::span<const uint8_t>(bytes->data(), bytes->size()), "chunk");
    } catch (const engine::ScriptError& e) {
        engine::Log::ErrorWithTrace("the package script " + name + " failed: " + e.Message(), e.Traceback());
    }
}
}  // namespace

std::string LuaScriptMgr::HotfixEntryName() {
    auto config = GameConfigManager::Config();
    if (!config) return {};
    std::string version;
    try {
        version = config->CurrentConfig().version;
    } catch (const std::runtime_error&) {
        return {};  // no record of the current platform: no hotfix to look for
    }
    std::replace(version.begin(), version.end(), '.', '_');
    return "luaScript_hotfix_" + ToString(config->currentPlatform) + "_" + version;
}

std::optional<std::string> LuaScriptMgr::CustomLuaLoader(const std::string& name) {
    if (!ConfigDataHelper::IsFileExist(name)) return std::nullopt;
    auto bytes = ConfigDataHelper::ReadBytes(name);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

void LuaScriptMgr::LoadConfig() {
    auto& host = engine::LuaHost::Instance();
    host.SetModuleLoader(&LuaScriptMgr::CustomLuaLoader);
    RunEntry("luaScript_main");
    const std::string hotfix = HotfixEntryName();
    if (!hotfix.empty() && ConfigDataHelper::IsFileExist(hotfix)) RunEntry(hotfix);
}

void LuaScriptMgr::DoString(const std::string& text) {
    MyDebug::Debug::LogWarning("do lua script => " + text);
    engine::LuaHost::Instance().Run(text, "chunk");
}

std::string LuaScriptMgr::Sign(std::string_view script, std::string_view key) {
    return std::string(kSigPrefix) + HexHmac(script, key) + "\n" + std::string(script);
}

bool LuaScriptMgr::DoSignedString(const std::string& signedText) {
    auto config = GameConfigManager::Config();
    const std::string key = config ? config->luaDebugKey : std::string();
    if (key.empty()) return false;
    const std::string_view text = signedText;
    if (text.size() < kSigPrefix.size() + kSigHexLength + 1 || !text.starts_with(kSigPrefix) ||
        text[kSigPrefix.size() + kSigHexLength] != '\n')
        return false;
    const std::string_view sig = text.substr(kSigPrefix.size(), kSigHexLength);
    const std::string script(text.substr(kSigPrefix.size() + kSigHexLength + 1));
    if (!SameText(sig, HexHmac(script, key))) return false;
    DoString(script);
    return true;
}
