#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/script/LuaHost.h"
#include "game/core/base/Json.h"
#include "game/core/singletons/DataMgrSingleton.h"

// The formulas the game asks the main script for, taken from the interpreter's globals at each
// load. A formula the script does not define answers a neutral value and logs an error, so a
// package without it costs the player nothing and stops nothing.
class LuaFuncMgr {
public:
    struct Reward {
        int rewardGold = 0;
        int rewardMedal = 0;
    };

    // Takes the three globals again.
    void Refresh(const engine::LuaHost& env);

    void LuaTest() const;
    // Gold of the daily bonus; 0 without the formula.
    int CalcRandomDailyGold(int seed, int playerLevel) const;
    // result: 0 win, 1 lose, 2 draw, 3 time-out. Nothing without the formula.
    Reward CalcOnlieModeReward(int result, int playerMedal, int otherMedal) const;

    bool HasLuaTest() const { return static_cast<bool>(luaTest_); }
    bool HasCalcRandomDailyGold() const { return static_cast<bool>(dailyGold_); }
    bool HasCalcOnlieModeReward() const { return static_cast<bool>(onlineReward_); }

private:
    engine::ScriptFunction<void()> luaTest_;
    engine::ScriptFunction<double(int, int)> dailyGold_;
    engine::ScriptFunction<Json(int, int, int)> onlineReward_;
};

// The script layer's table manager: runs the package's main script, binds the formulas, runs the
// platform's hotfix, and lets scripts `require` further modules from the package. Every script
// runs in the one interpreter of the process (engine::LuaHost), which outlives loads and Worlds.
class LuaScriptMgr : public DataMgrSingleton<LuaScriptMgr> {
public:
    // "luaScript_hotfix_<platform>_<version with '_' for '.'>".
    static std::string HotfixEntryName();
    // The module loader of the script host: the entry's bytes, none when the store lacks it.
    static std::optional<std::string> CustomLuaLoader(const std::string& name);

    // None before the first load; Inst() loads, so Inst().FuncMgr() is never null.
    const LuaFuncMgr* FuncMgr() const { return funcMgr ? &*funcMgr : nullptr; }

    // Logs "do lua script => <text>" and runs the text as the chunk "chunk". Throws ScriptError.
    void DoString(const std::string& text);

    // A diagnostic script from the server: "--sig:<128 hex digits>\n<script>", the digits being
    // the Ed25519 signature of <script> by the publisher's private key, checked against the public
    // key in the settings' luaDebugKey (64 hex digits). Runs the script through DoString only
    // when the signature verifies; otherwise (no key, no or a wrong signature) runs nothing.
    // Whether it ran.
    bool DoSignedString(const std::string& signedText);
    // The form DoSignedString accepts, signed with a private key of 64 hex digits; for the server
    // side and tests. Throws std::invalid_argument for a key that is not 64 hex digits.
    static std::string Sign(std::string_view script, std::string_view privateKeyHex);
    // Whether `signedText` carries a valid signature of its script under the public key (hex).
    static bool Verify(std::string_view signedText, std::string_view publicKeyHex);

protected:
    void LoadConfig() override;

private:
    std::optional<LuaFuncMgr> funcMgr;
};
