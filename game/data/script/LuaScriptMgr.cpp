/*
 * Runs the data package's main Lua script, binds three of its globals as typed formulas, then runs
 * the hotfix script for the current platform and version. LoadConfig drives that sequence, and all
 * scripts share one interpreter, so globals set by one script are there for the next. Formula
 * calls catch script errors and answer zeros, so game code needs no handling of its own. Signed
 * diagnostic scripts take a separate path: Verify checks the text against the configured public
 * key before DoString runs it.
 */
#include "game/data/script/LuaScriptMgr.h"

#include <nettle/eddsa.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "engine/base/Log.h"
#include "game/core/base/MyDebug.h"
#include "game/data/script/LuaEnvManager.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/data/store/ConfigDataHelper.h"
#include "game/data/store/ConfigReloadList.h"

namespace {
const ConfigReloadList::Entry<LuaScriptMgr> reload(ConfigReloadOrder::LuaScriptMgr, "LuaScriptMgr");

constexpr std::string_view kSigPrefix = "--sig:";
// Two digits a byte, so 2 * 64 = 128. After the 6 characters of the prefix, the newline of a
// signed text sits at index 134 and the script starts at 135.
constexpr size_t kSigHexLength = 2 * ED25519_SIGNATURE_SIZE;

// Decodes exactly N bytes, taking either letter case; a wrong length or a single bad digit rejects
// the whole text. The pair "a7" gives 10 << 4 | 7 = 167.
template <size_t N>
std::optional<std::array<uint8_t, N>> FromHex(std::string_view hex) {
    if (hex.size() != 2 * N) return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::array<uint8_t, N> bytes{};
    for (size_t i = 0; i < N; ++i) {
        const int hi = digit(hex[2 * i]);
        const int lo = digit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    return bytes;
}

// Writes the high half of each byte first, in lower case, which is the order FromHex reads back.
template <size_t N>
std::string ToHex(const std::array<uint8_t, N>& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t b : bytes) {
        hex += kHex[b >> 4];
        hex += kHex[b & 15];
    }
    return hex;
}

// A script that fails (an error, its budget or the memory cap) is logged and the game goes on
// without what it did not do; its traceback is for the log and --verbose.
void RunEntry(const std::string& name) {
    // An entry without bytes ends here unlogged; LoadConfig reports an absent main script itself.
    auto bytes = ConfigDataHelper::ReadBytes(name);
    if (!bytes) return;
    try {
        engine::LuaHost::Instance().Run(std::span<const uint8_t>(bytes->data(), bytes->size()), "chunk");
    } catch (const engine::ScriptError& e) {
        engine::Log::ErrorWithTrace("the package script " + name + " failed: " + e.Message(), e.Traceback());
    }
}

void Missing(const char* formula) {
    MyDebug::Debug::LogError(std::string("the main script defines no ") + formula +
                             "; a neutral result is used");
}

void Failed(const char* formula, const engine::ScriptError& e) {
    engine::Log::ErrorWithTrace(std::string("the formula ") + formula + " failed: " + e.Message(),
                                e.Traceback());
}

// Rounds to the nearest integer, halves away from zero: 2.5 gives 3. A missing or non-numeric
// field throws ScriptError, so the caller's handler treats it like a failure inside the script.
int IntOf(const Json& table, const char* key) {
    auto it = table.find(key);
    if (it == table.end() || !it->is_number()) throw engine::ScriptError(std::string("no number ") + key);
    return static_cast<int>(std::lround(it->get<double>()));
}
}  // namespace

void LuaFuncMgr::Refresh(const engine::LuaHost& env) {
    // A global that is no function counts as absent: it is reported when asked for.
    auto take = [&]<typename Sig>(engine::ScriptFunction<Sig>& slot, const char* name) {
        try {
            slot = env.Global<Sig>(name);
        } catch (const engine::ScriptError&) {
            // Emptying the slot keeps a function from an earlier load from staying bound, and
            // catching here lets the remaining names still be taken.
            slot = {};
        }
    };
    take(luaTest_, "LuaTest");
    take(dailyGold_, "CalcRandomDailyGold");
    take(onlineReward_, "CalcOnlieModeReward");
}

void LuaFuncMgr::LuaTest() const {
    if (!luaTest_) return Missing("LuaTest");
    try {
        luaTest_();
    } catch (const engine::ScriptError& e) {
        Failed("LuaTest", e);
    }
}

int LuaFuncMgr::CalcRandomDailyGold(int seed, int playerLevel) const {
    if (!dailyGold_) {
        Missing("CalcRandomDailyGold");
        return 0;
    }
    try {
        // The script answers a double, which is rounded rather than cut off: 99.6 becomes 100.
        return static_cast<int>(std::lround(dailyGold_(seed, playerLevel)));
    } catch (const engine::ScriptError& e) {
        Failed("CalcRandomDailyGold", e);
        return 0;
    }
}

LuaFuncMgr::Reward LuaFuncMgr::CalcOnlieModeReward(int result, int playerMedal, int otherMedal) const {
    if (!onlineReward_) {
        Missing("CalcOnlieModeReward");
        return {};
    }
    try {
        const Json reward = onlineReward_(result, playerMedal, otherMedal);
        // Both fields must be readable: if either one throws, the handler returns zeros for both,
        // never half a reward.
        return {IntOf(reward, "rewardGold"), IntOf(reward, "rewardMedal")};
    } catch (const engine::ScriptError& e) {
        Failed("CalcOnlieModeReward", e);
        return {};
    }
}

// An empty result means there is no hotfix to look for, and LoadConfig tests for it before asking
// the store. A version "1.2.3" ends the name in "_1_2_3".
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

// Both an absent entry and one whose bytes cannot be read answer nullopt. The string is built from
// the byte range, so zero bytes inside a module survive.
std::optional<std::string> LuaScriptMgr::CustomLuaLoader(const std::string& name) {
    if (!ConfigDataHelper::IsFileExist(name)) return std::nullopt;
    auto bytes = ConfigDataHelper::ReadBytes(name);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

void LuaScriptMgr::LoadConfig() {
    // Fetched before any script runs, because the first call makes the interpreter together with
    // its package loader.
    engine::LuaHost& host = LuaEnvManager::LuaEnvInst();
    // Made once and refreshed on later loads, so a pointer from FuncMgr() stays valid across
    // reloads.
    if (!funcMgr) funcMgr.emplace();
    if (!ConfigDataHelper::IsFileExist("luaScript_main"))
        MyDebug::Debug::LogError("the data package holds no luaScript_main; the formulas stay unset");
    // A script error does not leave RunEntry, so the formulas are still bound and the hotfix still
    // runs after a failed main script.
    RunEntry("luaScript_main");
    // Bound between the two scripts: a hotfix that redefines a formula counts from the next load.
    funcMgr->Refresh(host);
    const std::string hotfix = HotfixEntryName();
    if (!hotfix.empty() && ConfigDataHelper::IsFileExist(hotfix)) RunEntry(hotfix);
}

void LuaScriptMgr::DoString(const std::string& text) {
    // Logged before the run, so the text is in the log even when the script throws. Unlike
    // RunEntry, the error goes on to the caller.
    MyDebug::Debug::LogWarning("do lua script => " + text);
    engine::LuaHost::Instance().Run(text, "chunk");
}

std::string LuaScriptMgr::Sign(std::string_view script, std::string_view privateKeyHex) {
    const auto priv = FromHex<ED25519_KEY_SIZE>(privateKeyHex);
    if (!priv) throw std::invalid_argument("a script-signing key is 64 hex digits");
    std::array<uint8_t, ED25519_KEY_SIZE> pub{};
    // The signing call needs both halves of the key pair, so the public key is derived from the
    // private one first.
    ed25519_sha512_public_key(pub.data(), priv->data());
    std::array<uint8_t, ED25519_SIGNATURE_SIZE> sig{};
    // The signature covers the script bytes alone, without prefix or newline; Verify must cut out
    // exactly the same range.
    ed25519_sha512_sign(pub.data(), priv->data(), script.size(),
                        reinterpret_cast<const uint8_t*>(script.data()), sig.data());
    return std::string(kSigPrefix) + ToHex(sig) + "\n" + std::string(script);
}

bool LuaScriptMgr::Verify(std::string_view text, std::string_view publicKeyHex) {
    const auto pub = FromHex<ED25519_KEY_SIZE>(publicKeyHex);
    // The length test comes first, since it keeps the newline lookup at index 134 in range. The
    // shortest accepted form is 135 characters, which carries an empty script.
    if (!pub || text.size() < kSigPrefix.size() + kSigHexLength + 1 || !text.starts_with(kSigPrefix) ||
        text[kSigPrefix.size() + kSigHexLength] != '\n')
        return false;
    const auto sig = FromHex<ED25519_SIGNATURE_SIZE>(text.substr(kSigPrefix.size(), kSigHexLength));
    if (!sig) return false;
    const std::string_view script = text.substr(kSigPrefix.size() + kSigHexLength + 1);
    return ed25519_sha512_verify(pub->data(), script.size(), reinterpret_cast<const uint8_t*>(script.data()),
                                 sig->data()) == 1;
}

// False means nothing ran. True means the script ran to its end, as a ScriptError from DoString
// passes through to the caller.
bool LuaScriptMgr::DoSignedString(const std::string& signedText) {
    auto config = GameConfigManager::Config();
    const std::string key = config ? config->luaDebugKey : std::string();
    if (key.empty() || !Verify(signedText, key)) return false;
    // Cuts at the same offset as Verify, so what runs is exactly the text the signature was
    // checked against.
    DoString(signedText.substr(kSigPrefix.size() + kSigHexLength + 1));
    return true;
}
