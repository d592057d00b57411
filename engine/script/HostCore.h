#pragma once
// Internal to engine/script: the interpreter state behind LuaHost.
#include <lua.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/script/LuaHost.h"
#include "engine/script/Patch.h"

namespace engine::detail {

inline constexpr const char* kProxyMeta = "skirmish.object";
inline constexpr const char* kArrayMeta = "skirmish.array";
inline constexpr const char* kFunctionMeta = "skirmish.function";

struct ClassInfo {
    ScriptClass desc;
    bool registered = false;
    std::unordered_map<std::string_view, const ScriptField*> fields;
    std::unordered_map<std::string_view, const ScriptMethod*> methods;
};

// A registry reference that is released with its interpreter, whichever goes first.
struct LuaRef {
    std::weak_ptr<HostCore> core;
    int ref = LUA_NOREF;
    ~LuaRef();
};

class HostCore : public std::enable_shared_from_this<HostCore> {
public:
    HostCore();
    ~HostCore();
    HostCore(const HostCore&) = delete;
    HostCore& operator=(const HostCore&) = delete;

    static HostCore& Of(lua_State* L) { return **static_cast<HostCore**>(lua_getextraspace(L)); }

    // Creates an unregistered entry on first use, so proxies of classes without members work.
    ClassInfo& Class(std::string_view name);
    ClassInfo* FindClass(std::string_view name);
    void Register(ScriptClass cls);

    void OpenScope() { scopes_.push_back(nextScope_++); }
    void CloseScope() { scopes_.pop_back(); }
    std::uint64_t CurrentScope() const { return scopes_.empty() ? 0 : scopes_.back(); }
    bool ScopeOpen(std::uint64_t id) const;
    bool Running() const { return !scopes_.empty(); }

    void FillSlot(PatchSlot& slot, int ref);
    void ClearSlot(PatchSlot& slot);

    lua_State* L = nullptr;
    LuaHost::ModuleLoader loader;
    // Set by the message handler for the error it last saw.
    std::string traceback;
    std::string warning;

private:
    std::unordered_map<std::string, std::unique_ptr<ClassInfo>> classes_;
    std::unordered_set<PatchSlot*> filled_;
    std::vector<std::uint64_t> scopes_;
    std::uint64_t nextScope_ = 1;
};

// Pushes "<where>message" for an error raised at the current C function's caller.
void PushErrorMessage(lua_State* L, std::string_view message);

// Wraps a C function so no C++ exception crosses Lua's frames: what it throws becomes a Lua error.
template <int (*F)(lua_State*)>
int Protected(lua_State* L) {
    int results = 0;
    bool failed = false;
    try {
        results = F(L);
    } catch (const ScriptError& e) {
        failed = true;
        PushErrorMessage(L, e.Message());
    } catch (const std::exception& e) {
        failed = true;
        PushErrorMessage(L, e.what());
    } catch (...) {
        failed = true;
        PushErrorMessage(L, "unknown C++ exception");
    }
    // Raised here, outside the handlers, so no C++ object is live when Lua unwinds.
    if (failed) return lua_error(L);
    return results;
}

// "Unit object", "number", ... for messages.
std::string TypeName(lua_State* L, int index);

void InstallProxies(lua_State* L);

}  // namespace engine::detail
