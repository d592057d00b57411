#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "game/core/singletons/DataMgrSingleton.h"

// The script layer's table manager: runs the package's main script and the platform's hotfix, and
// lets scripts `require` further modules from the package.
class LuaScriptMgr : public DataMgrSingleton<LuaScriptMgr> {
public:
    // "luaScript_hotfix_<platform>_<version with '_' for '.'>".
    static std::string HotfixEntryName();
    // The module loader of the script host: the entry's bytes, none when the store lacks it.
    static std::optional<std::string> CustomLuaLoader(const std::string& name);

    // Logs "do lua script => <text>" and runs the text as the chunk "chunk". Throws ScriptError.
    void DoString(const std::string& text);

    // A diagnostic script from the server: "--sig:<64 hex digits>\n<script>", the digits being
    // HMAC-SHA256 of <script> under the settings' luaDebugKey. Runs the script through DoString
    // only when the signature verifies; otherwise (no key, no or a wrong signature) runs nothing.
    // Whether it ran.
    bool DoSignedString(const std::string& signedText);
    // The form DoSignedString accepts; for the server side and tests.
    static std::string Sign(std::string_view script, std::string_view key);

protected:
    void LoadConfig() override;
};
