#include "engine/script/LuaHost.h"

#include <algorithm>
#include <stdexcept>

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

std::string ErrorText(lua_State* L, int index) {
    size_t len = 0;
    const char* s = lua_tolstring(L, index, &len);
    return s ? std::string(s, len) : std::string("(error object is not a string)");
}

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
    HostCore::Of(L).FillSlot(slot, luaL_ref(L, LUA_REGISTRYINDEX));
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
        lua_pushfstring(L, "no module '%s' from the module loader", name.c_str());
        return 1;
    }
    if (Load(L, *code, name) != LUA_OK)
        throw ScriptError("error loading module '" + name + "':\n\t" + ErrorText(L, -1));
    lua_pushstring(L, name.c_str());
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

void InsertSearcher(lua_State* L) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "searchers");
    lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, -1));
    for (lua_Integer i = n; i >= 2; --i) {
        lua_rawgeti(L, -1, i);
        lua_rawseti(L, -2, i + 1);
    }
    lua_pushcfunction(L, Protected<SearchModule>);
    lua_rawseti(L, -2, 2);
    lua_pop(L, 2);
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

void PushErrorMessage(lua_State* L, std::string_view message) {
    luaL_where(L, 1);
    lua_pushlstring(L, message.data(), message.size());
    lua_concat(L, 2);
}

HostCore::HostCore() {
    L = luaL_newstate();
    if (!L) throw std::bad_alloc();
    *static_cast<HostCore**>(lua_getextraspace(L)) = this;
    lua_atpanic(L, Panic);
    lua_setwarnf(L, Warn, this);
    luaL_openlibs(L);
    InstallProxies(L);
    luaL_newmetatable(L, kFunctionMeta);
    lua_pushcfunction(L, FunctionGc);
    lua_setfield(L, -2, "__gc");
    lua_pop(L, 1);
    InsertSearcher(L);
    InstallPatchApi(L);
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
    lua_pushlstring(L, name.data(), name.size());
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
    ref->ref = luaL_ref(L, LUA_REGISTRYINDEX);
    ref->core = core.weak_from_this();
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
    core_->OpenScope();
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
    lua_State* L = core_->L;
    int top = lua_gettop(L);
    if (detail::Load(L, code, chunkName) != LUA_OK) {
        std::string message = detail::ErrorText(L, -1);
        lua_settop(L, top);
        throw ScriptError(message);
    }
    auto ref = std::make_shared<detail::LuaRef>();
    ref->core = core_;
    ref->ref = luaL_ref(L, LUA_REGISTRYINDEX);
    std::string name(chunkName);
    detail::ScriptCall call(ref, name, 0);
    call.Invoke(0, 0);
}

void LuaHost::Run(std::span<const std::uint8_t> bytes, std::string_view chunkName) {
    Run(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), chunkName);
}

void LuaHost::RegisterClass(ScriptClass cls) {
    core_->Register(std::move(cls));
}

void LuaHost::Tick() {
    lua_gc(core_->L, LUA_GCSTEP, 0);
}

lua_State* LuaHost::State() const {
    return core_->L;
}

void LuaHost::RegisterRaw(std::string_view path, std::function<int(lua_State*)> function) {
    lua_State* L = core_->L;
    int top = lua_gettop(L);
    lua_pushglobaltable(L);
    std::string_view rest = path;
    for (;;) {
        size_t dot = rest.find('.');
        std::string part(rest.substr(0, dot));
        if (part.empty()) {
            lua_settop(L, top);
            throw std::invalid_argument("bad script function path '" + std::string(path) + "'");
        }
        if (dot == std::string_view::npos) {
            lua_pushlstring(L, part.data(), part.size());
            void* mem = lua_newuserdatauv(L, sizeof(detail::RawFunction), 0);
            new (mem) detail::RawFunction(std::move(function));
            luaL_setmetatable(L, detail::kFunctionMeta);
            lua_pushlstring(L, path.data(), path.size());
            lua_pushcclosure(L, detail::Protected<detail::CallRegistered>, 2);
            lua_rawset(L, -3);
            break;
        }
        lua_pushlstring(L, part.data(), part.size());
        lua_rawget(L, -2);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, part.data(), part.size());
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        } else if (!lua_istable(L, -1)) {
            lua_settop(L, top);
            throw std::invalid_argument("'" + part + "' in '" + std::string(path) + "' is not a table");
        }
        lua_remove(L, -2);
        rest.remove_prefix(dot + 1);
    }
    lua_settop(L, top);
}

}  // namespace engine
