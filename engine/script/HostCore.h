#pragma once
// Internal to engine/script: the interpreter state behind LuaHost.
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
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

    // A call from C++ into Lua: it may run `budget` more instructions (0: no limit of its own), and
    // never more than the call it is made from.
    void OpenScope(std::uint64_t budget);
    void CloseScope();
    // The instruction count the running call may not pass.
    std::uint64_t Deadline() const { return deadlines_.empty() ? UINT64_MAX : deadlines_.back().first; }
    // The budget that set that deadline.
    std::uint64_t Budget() const { return deadlines_.empty() ? 0 : deadlines_.back().second; }
    std::uint64_t CurrentScope() const { return scopes_.empty() ? 0 : scopes_.back(); }
    bool ScopeOpen(std::uint64_t id) const;
    bool Running() const { return !scopes_.empty(); }

    void FillSlot(PatchSlot& slot, int ref);
    void ClearSlot(PatchSlot& slot);

    lua_State* L = nullptr;
    LuaHost::ModuleLoader loader;
    // Set by the message handler for the error it last saw.
    std::string traceback;
    // Registry slot of a message made in advance, pushed when there is no memory for another one.
    int outOfMemory = LUA_NOREF;
    // Registry slot of the libraries as they were before any script ran (RunWithOriginals).
    int originals = LUA_NOREF;
    std::string warning;

    ScriptLimits limits;
    // The budget of the next call from C++ when it is not the default (BudgetNextCall).
    std::optional<std::uint64_t> nextBudget;
    // Lua instructions run so far (counted by the hook in steps).
    std::uint64_t instructions = 0;
    // Bytes the interpreter holds; set when an allocation was refused for the cap.
    std::size_t memoryUsed = 0;
    bool memoryCapHit = false;

private:
    std::unordered_map<std::string, std::unique_ptr<ClassInfo>> classes_;
    std::unordered_set<PatchSlot*> filled_;
    std::vector<std::uint64_t> scopes_;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> deadlines_;
    std::uint64_t nextScope_ = 1;
};

// Lua raises errors with longjmp, which must never pass a C++ frame holding live objects. Every Lua
// call that can raise (out of memory, most often) and is made from C++ goes through Guarded: `op`
// runs in protected mode with the `args` values from the top of the stack and then `data` (see
// OpData), leaves `results` values there, and an error it raises comes back as a ScriptError. `op`
// keeps only trivially destructible locals and throws no C++ exception.
void Guarded(lua_State* L, lua_CFunction op, void* data, int args, int results);

// Text handed to a Guarded op.
struct GuardedText {
    const char* data;
    size_t size;
};

// Inside a Guarded op: its data (the last argument, popped).
template <typename T>
T& OpData(lua_State* L) {
    auto* data = static_cast<T*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return *data;
}

// luaL_ref of the value on top of the stack, through Guarded.
int NewRef(lua_State* L);
// The message of the error value at `index`, read without converting it on the stack.
std::string ErrorText(lua_State* L, int index);

// Pushes "<where>message" for an error raised at the current C function's caller. Throws
// ScriptError when even that fails.
void PushErrorMessage(lua_State* L, std::string_view message);

// Runs the C++ part of a host function. When it throws, the stack holds only the error message
// and the result is -1.
int RunHostFunction(lua_State* L, lua_CFunction f) noexcept;

// Wraps a C function so no C++ exception crosses Lua's frames: what it throws becomes a Lua error,
// raised once every C++ object of the call is gone. F itself never raises a Lua error: the Lua
// calls it makes that could raise go through Guarded (as the ScriptValue primitives do).
template <int (*F)(lua_State*)>
int Protected(lua_State* L) {
    int results = RunHostFunction(L, F);
    if (results < 0) return lua_error(L);
    return results;
}

// "Unit object", "number", ... for messages.
std::string TypeName(lua_State* L, int index);

void InstallProxies(lua_State* L);

}  // namespace engine::detail
