#include "engine/script/LuaHost.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <stdexcept>
#include <type_traits>

#include "engine/base/Log.h"
#include "engine/script/HostCore.h"
#include "engine/script/PatchRegistry.h"

namespace engine {
namespace detail {
namespace {

std::string ChunkName(std::string_view name) {
    return "=" + std::string(name);
}

std::string_view SkipBom(std::string_view code) {
    if (code.size() >= 3 && code.substr(0, 3) == "\xEF\xBB\xBF") code.remove_prefix(3);
    return code;
}

// Text mode only: precompiled chunks can crash the interpreter when they are malformed.
int Load(lua_State* L, std::string_view code, std::string_view chunkName) {
    code = SkipBom(code);
    std::string name = ChunkName(chunkName);
    return luaL_loadbufferx(L, code.data(), code.size(), name.c_str(), "t");
}

}  // namespace

// Reads without converting: turning a number into a string on the stack allocates, and may raise.
std::string ErrorText(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TSTRING: {
            size_t len = 0;
            const char* s = lua_tolstring(L, index, &len);
            return std::string(s, len);
        }
        case LUA_TNUMBER: {
            if (lua_isinteger(L, index)) return std::to_string(lua_tointeger(L, index));
            char text[64];
            std::snprintf(text, sizeof text, LUA_NUMBER_FMT,
                          static_cast<LUAI_UACNUMBER>(lua_tonumber(L, index)));
            return text;
        }
        default:
            return std::string("(error object is a ") + lua_typename(L, lua_type(L, index)) + " value)";
    }
}

namespace {

// Message handler: keeps the message, records the traceback beside it.
int MessageHandler(lua_State* L) {
    if (!lua_isstring(L, 1)) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING) {
            lua_replace(L, 1);
        } else {
            lua_settop(L, 1);
            lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
            lua_replace(L, 1);
        }
    }
    luaL_traceback(L, L, nullptr, 1);
    size_t len = 0;
    const char* tb = lua_tolstring(L, -1, &len);
    try {
        HostCore::Of(L).traceback.assign(tb, len);
    } catch (...) {
    }
    lua_settop(L, 1);
    return 1;
}

std::string StringArg(lua_State* L, int index, const char* what, const char* fn) {
    if (lua_type(L, index) != LUA_TSTRING)
        throw ScriptError(std::string(fn) + ": " + what + " must be a string, got " + TypeName(L, index));
    size_t len = 0;
    const char* s = lua_tolstring(L, index, &len);
    return std::string(s, len);
}

PatchSlot& SlotArg(lua_State* L, const char* fn) {
    std::string cls = StringArg(L, 1, "the class name", fn);
    std::string method = StringArg(L, 2, "the method name", fn);
    std::string error;
    PatchSlot* slot = PatchRegistry::Find(cls, method, &error);
    if (!slot) throw ScriptError(std::string(fn) + ": " + error);
    return *slot;
}

int PatchSet(lua_State* L) {
    PatchSlot& slot = SlotArg(L, "patch.set");
    if (lua_type(L, 3) != LUA_TFUNCTION)
        throw ScriptError("patch.set: the patch must be a function, got " + TypeName(L, 3));
    lua_settop(L, 3);
    HostCore::Of(L).FillSlot(slot, NewRef(L));
    return 0;
}

int PatchClear(lua_State* L) {
    HostCore::Of(L).ClearSlot(SlotArg(L, "patch.clear"));
    return 0;
}

int PatchHas(lua_State* L) {
    bool filled = false;
    if (lua_type(L, 1) == LUA_TSTRING && lua_type(L, 2) == LUA_TSTRING) {
        PatchSlot* slot = PatchRegistry::Find(lua_tostring(L, 1), lua_tostring(L, 2), nullptr);
        filled = slot && slot->Filled();
    }
    lua_pushboolean(L, filled);
    return 1;
}

// package.searchers entry: asks the module loader for the source of the module.
int SearchModule(lua_State* L) {
    std::string name = StringArg(L, 1, "the module name", "require");
    HostCore& core = HostCore::Of(L);
    std::optional<std::string> code;
    if (core.loader) code = core.loader(name);
    if (!code) {
        PushString(L, "no module '" + name + "' from the module loader");
        return 1;
    }
    if (Load(L, *code, name) != LUA_OK)
        throw ScriptError("error loading module '" + name + "':\n\t" + ErrorText(L, -1));
    PushString(L, name);
    return 2;
}

// Registered C++ functions: upvalue 1 holds the std::function, upvalue 2 the name.
using RawFunction = std::function<int(lua_State*)>;

int CallRegistered(lua_State* L) {
    auto* fn = static_cast<RawFunction*>(lua_touserdata(L, lua_upvalueindex(1)));
    try {
        return (*fn)(L);
    } catch (const ScriptError& e) {
        throw ScriptError(std::string(lua_tostring(L, lua_upvalueindex(2))) + ": " + e.Message());
    } catch (const std::exception& e) {
        throw ScriptError(std::string(lua_tostring(L, lua_upvalueindex(2))) + ": " + e.what());
    }
}

int FunctionGc(lua_State* L) {
    static_cast<RawFunction*>(lua_touserdata(L, 1))->~RawFunction();
    return 0;
}

int Panic(lua_State* L) {
    try {
        Log::Error(std::string("Lua panic: ") + ErrorText(L, -1));
    } catch (...) {
    }
    return 0;  // Lua aborts
}

void Warn(void* ud, const char* message, int tocont) {
    auto* core = static_cast<HostCore*>(ud);
    try {
        core->warning += message;
        if (tocont) return;
        // Control messages ("@on", "@off") are not warnings.
        if (!core->warning.empty() && core->warning[0] != '@') Log::Warning("Lua warning: " + core->warning);
    } catch (...) {
    }
    core->warning.clear();
}

const volatile std::sig_atomic_t* stopFlag = nullptr;

// Instructions between two looks at the budget and the stop flag.
constexpr int kHookEvery = 1000;

const char* SignalName(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        default:
            return "a signal";
    }
}

// Counts instructions in steps. Once the budget is spent or a stop is asked, it raises at every
// instruction, so a script that catches the error cannot go on: the next instruction outside the
// pcall raises again. Only C frames of Lua's own are live here, so the error may jump.
void CountHook(lua_State* L, lua_Debug*) {
    HostCore& core = HostCore::Of(L);
    core.instructions += static_cast<std::uint64_t>(lua_gethookcount(L));
    const int signal = stopFlag ? *stopFlag : 0;
    const bool spent = core.instructions > core.Deadline();
    if (!signal && !spent) {
        if (lua_gethookcount(L) != kHookEvery) lua_sethook(L, CountHook, LUA_MASKCOUNT, kHookEvery);
        return;
    }
    lua_sethook(L, CountHook, LUA_MASKCOUNT, 1);
    luaL_where(L, 0);  // in a hook, level 0 is the running function
    if (signal)
        lua_pushfstring(L, "the script was stopped by %s", SignalName(signal));
    else
        lua_pushfstring(L, "the script ran past its budget of %I instructions in one call",
                        static_cast<lua_Integer>(core.Budget()));
    lua_concat(L, 2);
    lua_error(L);
}

bool Stopping(lua_State* L) {
    HostCore& core = HostCore::Of(L);
    return (stopFlag && *stopFlag) || core.instructions > core.Deadline();
}

int ReturnResults(lua_State* L, int, lua_KContext) {
    return lua_gettop(L);
}

// Lua runs a message handler with hooks off when the error came from a hook: the script's own
// handler is skipped then, so it cannot run on without a budget.
int GuardedHandler(lua_State* L) {
    if (Stopping(L)) return 1;
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_callk(L, lua_gettop(L) - 1, LUA_MULTRET, 0, ReturnResults);
    return lua_gettop(L);
}

// xpcall(f, handler, ...) with the handler guarded; upvalue 1 is the library's xpcall.
int GuardedXpcall(lua_State* L) {
    luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_pushvalue(L, 2);
    lua_pushcclosure(L, GuardedHandler, 1);
    lua_replace(L, 2);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_callk(L, lua_gettop(L) - 1, LUA_MULTRET, 0, ReturnResults);
    return lua_gettop(L);
}

// setmetatable refusing __gc: finalizers run with hooks off, out of reach of every limit.
int GuardedSetmetatable(lua_State* L) {
    if (lua_type(L, 2) == LUA_TTABLE) {
        lua_pushliteral(L, "__gc");
        if (lua_rawget(L, 2) != LUA_TNIL)
            return luaL_error(L, "setmetatable: __gc metamethods are not allowed in scripts");
        lua_pop(L, 1);
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

// The system allocator under the interpreter's memory cap.
void* CappedAlloc(void* ud, void* ptr, size_t osize, size_t nsize) {
    auto* core = static_cast<HostCore*>(ud);
    const size_t old = ptr ? osize : 0;
    if (nsize == 0) {
        std::free(ptr);
        core->memoryUsed -= old;
        return nullptr;
    }
    if (nsize > old) {
        const size_t room =
            core->limits.memory > core->memoryUsed ? core->limits.memory - core->memoryUsed : 0;
        if (nsize - old > room) {
            core->memoryCapHit = true;
            return nullptr;
        }
    }
    void* grown = std::realloc(ptr, nsize);
    if (grown) core->memoryUsed = core->memoryUsed - old + nsize;
    return grown;
}

// `require` finds modules in package.preload and through the module loader only: the file
// searchers would load any Lua or native library on the disk.
void InstallSearchers(lua_State* L) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "searchers");
    lua_createtable(L, 2, 0);
    lua_rawgeti(L, -2, 1);  // package.preload
    lua_rawseti(L, -2, 1);
    lua_pushcfunction(L, Protected<SearchModule>);
    lua_rawseti(L, -2, 2);
    lua_setfield(L, -3, "searchers");
    lua_pop(L, 2);
}

// load() with the mode forced to text, keeping the other arguments as given (an env given as nil
// is not the same as none).
int TextLoad(lua_State* L) {
    if (lua_gettop(L) < 3) lua_settop(L, 3);
    lua_pushliteral(L, "t");
    lua_replace(L, 3);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// Keeps only `keep` of the library table global `name`, also as package.loaded[name].
void TrimLibrary(lua_State* L, const char* name, std::initializer_list<const char*> keep) {
    lua_getglobal(L, name);
    lua_createtable(L, 0, static_cast<int>(keep.size()));
    for (const char* k : keep) {
        lua_getfield(L, -2, k);
        lua_setfield(L, -2, k);
    }
    lua_pushvalue(L, -1);
    lua_setglobal(L, name);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaded");
    lua_pushvalue(L, -3);
    lua_setfield(L, -2, name);
    lua_pop(L, 4);
}

// Scripts come with the data package, from outside: they get the language, its text and table tools,
// the clock and the game's own functions, nothing that reaches files, processes, the environment or
// native code. Precompiled chunks are refused too, since malformed ones crash the interpreter.
void Sandbox(lua_State* L) {
    for (const char* name : {"dofile", "loadfile", "io"}) {
        lua_pushnil(L);
        lua_setglobal(L, name);
    }
    lua_getglobal(L, "load");
    lua_pushcclosure(L, TextLoad, 1);
    lua_setglobal(L, "load");
    lua_getglobal(L, "xpcall");
    lua_pushcclosure(L, GuardedXpcall, 1);
    lua_setglobal(L, "xpcall");
    lua_getglobal(L, "setmetatable");
    lua_pushcclosure(L, GuardedSetmetatable, 1);
    lua_setglobal(L, "setmetatable");
    TrimLibrary(L, "os", {"time", "clock", "date", "difftime"});
    TrimLibrary(L, "debug", {"traceback"});
    lua_getglobal(L, "package");
    for (const char* name : {"loadlib", "searchpath", "cpath", "path"}) {
        lua_pushnil(L);
        lua_setfield(L, -2, name);
    }
    lua_getfield(L, -1, "loaded");
    lua_pushnil(L);
    lua_setfield(L, -2, "io");
    lua_pop(L, 2);
    InstallSearchers(L);
}

void InstallPatchApi(lua_State* L) {
    lua_createtable(L, 0, 3);
    lua_pushcfunction(L, Protected<PatchSet>);
    lua_setfield(L, -2, "set");
    lua_pushcfunction(L, Protected<PatchClear>);
    lua_setfield(L, -2, "clear");
    lua_pushcfunction(L, Protected<PatchHas>);
    lua_setfield(L, -2, "has");
    lua_setglobal(L, "patch");
}

}  // namespace

void Guarded(lua_State* L, lua_CFunction op, void* data, int args, int results) {
    if (!lua_checkstack(L, 2 + results)) throw ScriptError("Lua stack overflow");
    lua_pushcfunction(L, op);
    lua_insert(L, -(args + 1));
    lua_pushlightuserdata(L, data);
    const int status = lua_pcall(L, args + 1, results, 0);
    if (status != LUA_OK) {
        std::string message = ErrorText(L, -1);
        lua_pop(L, 1);
        throw ScriptError(message);
    }
}

namespace {

// A copy of every global as the sandbox leaves it, the library tables copied one level deep.
void KeepOriginals(lua_State* L) {
    lua_newtable(L);
    lua_pushglobaltable(L);
    lua_pushnil(L);
    while (lua_next(L, -2)) {  // originals, globals, key, value
        if (lua_istable(L, -1) && !lua_rawequal(L, -1, -3)) {
            lua_newtable(L);
            lua_pushnil(L);
            while (lua_next(L, -3)) {  // ..., value, copy, k, v
                lua_pushvalue(L, -2);
                lua_insert(L, -2);
                lua_rawset(L, -4);
            }
            lua_replace(L, -2);
        }
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, -5);
    }
    lua_pop(L, 1);
    HostCore::Of(L).originals = luaL_ref(L, LUA_REGISTRYINDEX);
}

int PushWhere(lua_State* L) {
    const GuardedText& message = OpData<GuardedText>(L);
    luaL_where(L, 2);  // level 1 is the C function that made the guarded call
    lua_pushlstring(L, message.data, message.size);
    lua_concat(L, 2);
    return 1;
}

// Everything the interpreter starts with, run in protected mode so running out of memory here is
// an error, not an abort.
int Setup(lua_State* L) {
    luaL_openlibs(L);
    Sandbox(L);
    InstallProxies(L);
    luaL_newmetatable(L, kFunctionMeta);
    lua_pushcfunction(L, FunctionGc);
    lua_setfield(L, -2, "__gc");
    lua_pop(L, 1);
    InstallPatchApi(L);
    KeepOriginals(L);
    lua_pushliteral(L, "not enough memory");
    HostCore::Of(L).outOfMemory = luaL_ref(L, LUA_REGISTRYINDEX);
    return 0;
}

// The message of the exception being handled.
std::string CurrentMessage() {
    try {
        throw;
    } catch (const ScriptError& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown C++ exception";
    }
}

}  // namespace

void PushErrorMessage(lua_State* L, std::string_view message) {
    GuardedText text{message.data(), message.size()};
    Guarded(L, PushWhere, &text, 0, 1);
}

int RunHostFunction(lua_State* L, lua_CFunction f) noexcept {
    try {
        return f(L);
    } catch (...) {
        // The arguments and whatever f pushed are of no use any more, and the room is needed.
        lua_settop(L, 0);
        try {
            PushErrorMessage(L, CurrentMessage());
            return -1;
        } catch (...) {
        }
    }
    // No memory for the message: the one made in advance.
    lua_rawgeti(L, LUA_REGISTRYINDEX, HostCore::Of(L).outOfMemory);
    return -1;
}

int NewRef(lua_State* L) {
    int ref = LUA_NOREF;
    Guarded(
        L,
        [](lua_State* L) {
            int& out = OpData<int>(L);
            out = luaL_ref(L, LUA_REGISTRYINDEX);
            return 0;
        },
        &ref, 1, 0);
    return ref;
}

HostCore::HostCore() {
    L = lua_newstate(CappedAlloc, this);
    if (!L) throw std::bad_alloc();
    *static_cast<HostCore**>(lua_getextraspace(L)) = this;
    // Coroutines take the hook of the thread that makes them.
    lua_sethook(L, CountHook, LUA_MASKCOUNT, kHookEvery);
    lua_atpanic(L, Panic);
    lua_setwarnf(L, Warn, this);
    lua_pushcfunction(L, Setup);
    if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
        std::string message = ErrorText(L, -1);
        lua_close(L);
        throw std::runtime_error("the Lua interpreter cannot start: " + message);
    }
}

HostCore::~HostCore() {
    for (PatchSlot* slot : filled_) {
        slot->core_ = nullptr;
        slot->ref_ = LUA_NOREF;
    }
    filled_.clear();
    // Closing may happen during exit, when the log may already be gone.
    lua_setwarnf(L, nullptr, nullptr);
    lua_close(L);
}

ClassInfo& HostCore::Class(std::string_view name) {
    if (ClassInfo* info = FindClass(name)) return *info;
    auto info = std::make_unique<ClassInfo>();
    info->desc.name = std::string(name);
    ClassInfo& result = *info;
    classes_.emplace(std::string(name), std::move(info));
    return result;
}

ClassInfo* HostCore::FindClass(std::string_view name) {
    auto it = classes_.find(std::string(name));
    return it == classes_.end() ? nullptr : it->second.get();
}

void HostCore::Register(ScriptClass cls) {
    if (cls.name.empty()) throw std::logic_error("a script class needs a name");
    ClassInfo& info = Class(cls.name);
    if (info.registered) throw std::logic_error("script class '" + cls.name + "' is registered twice");
    info.desc = std::move(cls);
    info.registered = true;
    for (const ScriptField& f : info.desc.fields) info.fields.emplace(f.name, &f);
    for (const ScriptMethod& m : info.desc.methods) info.methods.emplace(m.name, &m);
}

void HostCore::OpenScope(std::uint64_t budget) {
    const std::uint64_t own =
        budget == 0 || budget > UINT64_MAX - instructions ? UINT64_MAX : instructions + budget;
    if (deadlines_.empty() || own < Deadline())
        deadlines_.emplace_back(own, budget);
    else
        deadlines_.push_back(deadlines_.back());
    scopes_.push_back(nextScope_++);
}

void HostCore::CloseScope() {
    scopes_.pop_back();
    deadlines_.pop_back();
    if (!scopes_.empty()) return;
    // A script must not leave the collector stopped, nor the garbage of a refused allocation.
    if (memoryCapHit) lua_gc(L, LUA_GCCOLLECT);
    if (!lua_gc(L, LUA_GCISRUNNING)) lua_gc(L, LUA_GCRESTART);
    memoryCapHit = false;
}

bool HostCore::ScopeOpen(std::uint64_t id) const {
    return id != 0 && std::find(scopes_.rbegin(), scopes_.rend(), id) != scopes_.rend();
}

void HostCore::FillSlot(PatchSlot& slot, int ref) {
    if (slot.core_ == this) luaL_unref(L, LUA_REGISTRYINDEX, slot.ref_);
    slot.core_ = this;
    slot.ref_ = ref;
    filled_.insert(&slot);
}

void HostCore::ClearSlot(PatchSlot& slot) {
    if (slot.core_ != this) return;
    luaL_unref(L, LUA_REGISTRYINDEX, slot.ref_);
    slot.core_ = nullptr;
    slot.ref_ = LUA_NOREF;
    filled_.erase(&slot);
}

LuaRef::~LuaRef() {
    if (auto c = core.lock()) luaL_unref(c->L, LUA_REGISTRYINDEX, ref);
}

std::shared_ptr<LuaRef> FindGlobal(HostCore& core, const std::string& name) {
    lua_State* L = core.L;
    lua_pushglobaltable(L);
    PushString(L, name);
    lua_rawget(L, -2);
    lua_remove(L, -2);
    int type = lua_type(L, -1);
    if (type == LUA_TNIL) {
        lua_pop(L, 1);
        return nullptr;
    }
    bool callable = type == LUA_TFUNCTION;
    if (!callable && luaL_getmetafield(L, -1, "__call") != LUA_TNIL) {
        lua_pop(L, 1);
        callable = true;
    }
    if (!callable) {
        std::string what = TypeName(L, -1);
        lua_pop(L, 1);
        throw ScriptError("global '" + name + "' is a " + what + ", not a function");
    }
    auto ref = std::make_shared<LuaRef>();
    ref->core = core.weak_from_this();
    ref->ref = NewRef(L);
    return ref;
}

// ScriptCall stack layout from base_: message handler, a copy of the function (for messages after
// the call), the function, the arguments.
ScriptCall::ScriptCall(const std::shared_ptr<LuaRef>& function, std::string_view name, int args)
    : name_(name) {
    if (!function) throw ScriptError(std::string(name) + ": the script function is not defined");
    std::shared_ptr<HostCore> core = function->core.lock();
    if (!core) throw ScriptError(std::string(name) + ": the interpreter of this function was closed");
    Open(core.get(), args);
    lua_rawgeti(L_, LUA_REGISTRYINDEX, function->ref);
    lua_pushvalue(L_, -1);
}

ScriptCall::ScriptCall(const PatchSlot& slot, int args) : name_(slot.class_), member_(slot.method_) {
    if (!slot.core_)
        throw ScriptError(std::string(name_) + "." + std::string(member_) + ": the slot is empty");
    Open(slot.core_, args);
    lua_rawgeti(L_, LUA_REGISTRYINDEX, slot.ref_);
    lua_pushvalue(L_, -1);
}

void ScriptCall::Open(HostCore* core, int args) {
    core_ = core;
    L_ = core->L;
    base_ = lua_gettop(L_);
    if (!lua_checkstack(L_, args + 8)) throw ScriptError("too many arguments for the Lua stack");
    lua_pushcfunction(L_, MessageHandler);
    const std::uint64_t budget = core->nextBudget.value_or(core->limits.instructions);
    core->nextBudget.reset();
    core_->OpenScope(budget);
}

ScriptCall::~ScriptCall() {
    lua_settop(L_, base_);
    core_->CloseScope();
}

void ScriptCall::Invoke(int args, int results) {
    core_->traceback.clear();
    int status = lua_pcall(L_, args, results, base_ + 1);
    if (status != LUA_OK) {
        std::string message = ErrorText(L_, -1);
        if (core_->memoryCapHit && message.find("not enough memory") != std::string::npos)
            message += " (scripts may hold " + std::to_string(core_->limits.memory >> 20) + " MiB)";
        throw ScriptError(message, status == LUA_ERRRUN ? core_->traceback : std::string());
    }
}

void ScriptCall::BadResult(const ScriptError& e) const {
    std::string what(name_);
    if (!member_.empty()) what += "." + std::string(member_) + " patch";
    lua_Debug ar;
    lua_pushvalue(L_, base_ + 2);
    if (lua_getinfo(L_, ">S", &ar) && ar.linedefined > 0)
        what += " (" + std::string(ar.short_src) + ":" + std::to_string(ar.linedefined) + ")";
    throw ScriptError(what + ": bad result: " + e.Message());
}

}  // namespace detail

namespace {
std::unique_ptr<LuaHost>& InstanceSlot() {
    static std::unique_ptr<LuaHost> host;
    return host;
}
}  // namespace

LuaHost::LuaHost() : core_(std::make_shared<detail::HostCore>()) {}

LuaHost::~LuaHost() = default;

LuaHost& LuaHost::Instance() {
    auto& host = InstanceSlot();
    if (!host) host.reset(new LuaHost());
    return *host;
}

bool LuaHost::Exists() {
    return InstanceSlot() != nullptr;
}

void LuaHost::Destroy() {
    auto& host = InstanceSlot();
    if (host && host->core_->Running())
        throw std::logic_error("the interpreter cannot be closed while a script runs");
    host.reset();
}

void LuaHost::Reset() {
    Destroy();
    Instance();
}

void LuaHost::SetModuleLoader(ModuleLoader loader) {
    core_->loader = std::move(loader);
}

void LuaHost::Run(std::string_view code, std::string_view chunkName) {
    RunChunk(code, chunkName, false);
}

void LuaHost::RunWithOriginals(std::string_view code, std::string_view chunkName) {
    RunChunk(code, chunkName, true);
}

void LuaHost::RunChunk(std::string_view code, std::string_view chunkName, bool originals) {
    lua_State* L = core_->L;
    int top = lua_gettop(L);
    if (detail::Load(L, code, chunkName) != LUA_OK) {
        std::string message = detail::ErrorText(L, -1);
        lua_settop(L, top);
        throw ScriptError(message);
    }
    std::shared_ptr<detail::LuaRef> ref;
    try {
        ref = std::make_shared<detail::LuaRef>();
        ref->core = core_;
        ref->ref = detail::NewRef(L);
    } catch (...) {
        lua_settop(L, top);
        throw;
    }
    std::string name(chunkName);
    const int args = originals ? 1 : 0;
    detail::ScriptCall call(ref, name, args);
    if (originals) lua_rawgeti(L, LUA_REGISTRYINDEX, core_->originals);
    call.Invoke(args, 0);
}

void LuaHost::Run(std::span<const std::uint8_t> bytes, std::string_view chunkName) {
    Run(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), chunkName);
}

void LuaHost::RegisterClass(ScriptClass cls) {
    core_->Register(std::move(cls));
}

void LuaHost::SetLimits(const ScriptLimits& limits) {
    core_->limits = limits;
}

const ScriptLimits& LuaHost::Limits() const {
    return core_->limits;
}

void LuaHost::BudgetNextCall(std::uint64_t instructions) {
    core_->nextBudget = instructions;
}

void LuaHost::SetStopFlag(const volatile std::sig_atomic_t* flag) {
    detail::stopFlag = flag;
}

void LuaHost::Tick() {
    lua_gc(core_->L, LUA_GCSTEP, 0);
}

lua_State* LuaHost::State() const {
    return core_->L;
}

namespace detail {
namespace {

struct Registration {
    std::string_view path;
    RawFunction* function;  // moved into the interpreter once the path is found good
    bool bad = false;
    std::string_view notTable;  // the step of the path that holds something else
};

int Register(lua_State* L) {
    Registration& r = OpData<Registration>(L);
    lua_pushglobaltable(L);
    for (std::string_view rest = r.path;;) {
        const size_t dot = rest.find('.');
        const std::string_view part = rest.substr(0, dot);
        if (part.empty()) {
            r.bad = true;
            return 0;
        }
        lua_pushlstring(L, part.data(), part.size());
        if (dot == std::string_view::npos) {
            void* mem = lua_newuserdatauv(L, sizeof(RawFunction), 0);
            new (mem) RawFunction(std::move(*r.function));
            luaL_setmetatable(L, kFunctionMeta);
            lua_pushlstring(L, r.path.data(), r.path.size());
            lua_pushcclosure(L, Protected<CallRegistered>, 2);
            lua_rawset(L, -3);
            return 0;
        }
        lua_pushvalue(L, -1);
        lua_rawget(L, -3);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushvalue(L, -2);
            lua_pushvalue(L, -2);
            lua_rawset(L, -5);
        } else if (!lua_istable(L, -1)) {
            r.notTable = part;
            return 0;
        }
        lua_remove(L, -2);
        lua_remove(L, -2);
        rest.remove_prefix(dot + 1);
    }
}

}  // namespace
}  // namespace detail

void LuaHost::RegisterRaw(std::string_view path, std::function<int(lua_State*)> function) {
    static_assert(std::is_nothrow_move_constructible_v<detail::RawFunction>);
    detail::Registration r{path, &function, false, {}};
    detail::Guarded(core_->L, detail::Register, &r, 0, 0);
    if (r.bad) throw std::invalid_argument("bad script function path '" + std::string(path) + "'");
    if (!r.notTable.empty())
        throw std::invalid_argument("'" + std::string(r.notTable) + "' in '" + std::string(path) +
                                    "' is not a table");
}

}  // namespace engine
