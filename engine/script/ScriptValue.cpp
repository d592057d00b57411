/*
 * Moves values between C++ and the Lua stack: scalars, Json trees, records with named fields, and
 * proxies that stand for C++ objects. Steps that may make Lua allocate mostly run as guarded ops,
 * which take their input through OpData and report failure in plain data, while the code around
 * them throws ScriptError. A proxy stores its class and a way to reach the object, and finds the
 * object again on each access; member lookup then climbs the base classes and adjusts the object
 * pointer on the way. InstallProxies creates the metatables that proxies and marked arrays rely
 * on, so it must run on a state before either is pushed.
 */
#include "engine/script/ScriptValue.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/Json.h"
#include "engine/script/HostCore.h"

namespace engine {

// The references returned point into `o`, so they last only as long as it does.
struct ScriptObjectAccess {
    static void* Borrowed(const ScriptObject& o) { return o.borrowed_; }
    static const std::function<void*()>& Resolve(const ScriptObject& o) { return o.resolve_; }
    static const std::shared_ptr<void>& Shared(const ScriptObject& o) { return o.shared_; }
};

// An empty function gives a default object without a class name, not a proxy that could never
// resolve.
ScriptObject ScriptObject::Resolved(std::string className, std::function<void*()> resolve) {
    ScriptObject o;
    if (!resolve) return o;
    o.className_ = std::move(className);
    o.resolve_ = std::move(resolve);
    return o;
}

// The proxy made from this holds its own shared_ptr, so the object lives at least until Lua
// collects the proxy.
ScriptObject ScriptObject::Shared(std::string className, std::shared_ptr<void> object) {
    ScriptObject o;
    if (!object) return o;
    o.className_ = std::move(className);
    o.shared_ = std::move(object);
    return o;
}

// Takes no ownership. PushObject ties the pointer to the scope current at that moment.
ScriptObject ScriptObject::Borrowed(std::string className, void* object) {
    ScriptObject o;
    if (!object) return o;
    o.className_ = std::move(className);
    o.borrowed_ = object;
    return o;
}

namespace detail {
namespace {

// Nesting limit in both directions: depth starts at 0, so level 100 still passes and level 101 is
// refused. It is also what ends the walk of a table that contains itself.
constexpr int kMaxDepth = 100;

// Lives inside Lua userdata: NewProxy constructs it there and ProxyGc runs its destructor.
struct Proxy {
    ClassInfo* cls = nullptr;
    void* borrowed = nullptr;
    // Scope in which `borrowed` was pushed; the other two kinds of reference ignore it.
    std::uint64_t scope = 0;
    std::function<void*()> resolve;
    std::shared_ptr<void> shared;

    // Asked again on every access because the answer can change: a resolver may stop finding its
    // object and a scope may close. Callers treat nullptr as a destroyed object.
    void* Target(const HostCore& core) const {
        if (shared) return shared.get();
        if (resolve) return resolve();
        return core.ScopeOpen(scope) ? borrowed : nullptr;
    }
};

// Gives nullptr for any value without the proxy metatable and raises nothing, so it also serves as
// a type test.
Proxy* ToProxy(lua_State* L, int index) {
    return static_cast<Proxy*>(luaL_testudata(L, index, kProxyMeta));
}

[[noreturn]] void Mismatch(lua_State* L, int index, const char* expected) {
    throw ScriptError(std::string("expected ") + expected + ", got " + TypeName(L, index));
}

// Throws a C++ exception, so it belongs outside the guarded ops; PushJsonRaw calls lua_checkstack
// itself for that reason.
void CheckStack(lua_State* L, int slots) {
    if (!lua_checkstack(L, slots)) throw ScriptError("Lua stack overflow");
}

// Runs inside a Guarded op, so it raises no C++ exception (and keeps only trivially destructible
// locals): a value that cannot go to Lua comes back as a static text, nullptr when it was pushed.
static_assert(std::is_trivially_destructible_v<Json::const_iterator>);
// On success exactly one value is added to the stack. After an error half-built tables and keys
// are still there; PushJsonOp then returns no results, and Lua drops them with the op's frame.
const char* PushJsonRaw(lua_State* L, const Json& v, int depth) {
    if (depth > kMaxDepth) return "Json value nested too deeply";
    switch (v.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded:
            lua_pushnil(L);
            return nullptr;
        case Json::value_t::boolean:
            lua_pushboolean(L, v.get<bool>());
            return nullptr;
        case Json::value_t::number_integer:
            lua_pushinteger(L, v.get<std::int64_t>());
            return nullptr;
        case Json::value_t::number_unsigned: {
            auto u = v.get<std::uint64_t>();
            // Lua integers are signed 64-bit, so anything above 2^63-1 goes over as a float and
            // may lose its low digits.
            if (u <= static_cast<std::uint64_t>(std::numeric_limits<lua_Integer>::max()))
                lua_pushinteger(L, static_cast<lua_Integer>(u));
            else
                lua_pushnumber(L, static_cast<lua_Number>(u));
            return nullptr;
        }
        case Json::value_t::number_float:
            lua_pushnumber(L, v.get<double>());
            return nullptr;
        case Json::value_t::string: {
            const auto& s = v.get_ref<const std::string&>();
            lua_pushlstring(L, s.data(), s.size());
            return nullptr;
        }
        case Json::value_t::binary:
            return "binary Json values do not reach scripts";
        case Json::value_t::array: {
            if (!lua_checkstack(L, 3)) return "Lua stack overflow";
            // The size is only a hint, capped at 2^20 = 1048576 slots; a longer array grows as it
            // is filled.
            lua_createtable(L, static_cast<int>(std::min<size_t>(v.size(), 1 << 20)), 0);
            lua_Integer i = 1;
            for (auto it = v.cbegin(); it != v.cend(); ++it) {
                if (const char* error = PushJsonRaw(L, *it, depth + 1)) return error;
                // A null element stores nil, which leaves a hole. With the array mark [1,null,3]
                // reads back whole, but [1,null] reads back as [1], since nothing records the
                // length.
                lua_rawseti(L, -2, i++);
            }
            // Remembers that it was an array, so an empty one comes back as [].
            luaL_setmetatable(L, kArrayMeta);
            return nullptr;
        }
        case Json::value_t::object: {
            if (!lua_checkstack(L, 3)) return "Lua stack overflow";
            lua_createtable(L, 0, static_cast<int>(std::min<size_t>(v.size(), 1 << 20)));
            for (auto it = v.cbegin(); it != v.cend(); ++it) {
                const std::string& key = it.key();
                lua_pushlstring(L, key.data(), key.size());
                if (const char* error = PushJsonRaw(L, it.value(), depth + 1)) return error;
                // A null member stores nil, so {"a":null} reaches the script as a table without
                // the key `a`.
                lua_rawset(L, -3);
            }
            return nullptr;
        }
    }
    return nullptr;
}

// Carries the error text out of the op, which cannot throw it.
struct JsonPush {
    const Json* value;
    const char* error;
};

int PushJsonOp(lua_State* L) {
    JsonPush& p = OpData<JsonPush>(L);
    p.error = PushJsonRaw(L, *p.value, 0);
    return p.error ? 0 : 1;
}

Json TableToJson(lua_State* L, int index, int depth);

Json ToJsonAt(lua_State* L, int index, int depth) {
    switch (lua_type(L, index)) {
        case LUA_TNIL:
        case LUA_TNONE:
            return nullptr;
        case LUA_TBOOLEAN:
            return lua_toboolean(L, index) != 0;
        case LUA_TNUMBER:
            // Keeps Lua's two number kinds apart: 3 becomes a Json integer, 3.0 a Json float.
            if (lua_isinteger(L, index)) return static_cast<std::int64_t>(lua_tointeger(L, index));
            return static_cast<double>(lua_tonumber(L, index));
        case LUA_TSTRING: {
            size_t len = 0;
            const char* s = lua_tolstring(L, index, &len);
            return std::string(s, len);
        }
        case LUA_TTABLE:
            // The index is made absolute because TableToJson pushes keys and values, which would
            // shift a relative one.
            return TableToJson(L, lua_absindex(L, index), depth);
        default:
            throw ScriptError("a " + TypeName(L, index) + " cannot become a Json value");
    }
}

// Compares metatables by identity. lua_getmetatable pushes nothing when it returns false, so both
// exits leave the stack as it was.
bool IsMarkedArray(lua_State* L, int index) {
    if (!lua_getmetatable(L, index)) return false;
    luaL_getmetatable(L, kArrayMeta);
    bool marked = lua_rawequal(L, -1, -2);
    lua_pop(L, 2);
    return marked;
}

// `index` must be absolute. The table is walked twice: first to choose between array and object,
// then to convert it.
Json TableToJson(lua_State* L, int index, int depth) {
    if (depth > kMaxDepth) throw ScriptError("table nested too deeply for a Json value (a cycle?)");
    CheckStack(L, 4);
    // First pass: is it a run of keys 1..n?
    lua_Integer count = 0, maxIndex = 0;
    bool indices = true;
    lua_pushnil(L);
    while (lua_next(L, index)) {
        // Drops the value but keeps the key, which lua_next needs to find the next entry.
        lua_pop(L, 1);
        ++count;
        if (lua_type(L, -1) == LUA_TNUMBER && lua_isinteger(L, -1) && lua_tointeger(L, -1) >= 1)
            maxIndex = std::max<lua_Integer>(maxIndex, lua_tointeger(L, -1));
        else
            indices = false;
    }
    bool marked = IsMarkedArray(L, index);
    // Happens when a script adds a named field to a table that came from a Json array.
    if (marked && !indices) throw ScriptError("an array table holds a key that is not an index");
    // Distinct indices whose largest equals their count have no holes. {10,20} has count 2 and
    // maxIndex 2 and becomes an array; {[1]=a,[3]=b} has count 2 and maxIndex 3 and becomes an
    // object with keys "1" and "3", unless it is marked, when the hole reads as null. An empty
    // table is an object unless marked.
    if ((marked || (indices && maxIndex == count)) && (count > 0 || marked)) {
        // Only a marked table can get here with holes; without the limit a single huge index would
        // fill the result with that many nulls.
        if (maxIndex > (lua_Integer{1} << 24)) throw ScriptError("array table too sparse for a Json value");
        Json out = Json::array();
        for (lua_Integer i = 1; i <= maxIndex; ++i) {
            lua_rawgeti(L, index, i);
            out.push_back(ToJsonAt(L, -1, depth + 1));
            lua_pop(L, 1);
        }
        return out;
    }
    // Keys are sorted: Lua's iteration order changes from one interpreter to the next.
    std::vector<std::pair<std::string, Json>> members;
    lua_pushnil(L);
    while (lua_next(L, index)) {
        std::string key;
        int keyType = lua_type(L, -2);
        if (keyType == LUA_TSTRING) {
            size_t len = 0;
            const char* s = lua_tolstring(L, -2, &len);
            key.assign(s, len);
        } else if (keyType == LUA_TNUMBER && lua_isinteger(L, -2)) {
            // tostring would turn the key itself into a string and confuse lua_next.
            key = std::to_string(lua_tointeger(L, -2));
        } else {
            throw ScriptError("a table key of type " + TypeName(L, -2) + " cannot become a Json key");
        }
        // ToJsonAt leaves the stack level as it found it, so the key is on top again after the
        // pop.
        members.emplace_back(std::move(key), ToJsonAt(L, -1, depth + 1));
        lua_pop(L, 1);
    }
    std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Json out = Json::object();
    // The integer key 1 and the string key "1" both end up as "1"; the one later in the sorted
    // list overwrites the other.
    for (auto& [key, value] : members) out[key] = std::move(value);
    return out;
}

// A proxy's class and target walked up to `owner`; nullptr when owner is not among its classes.
ClassInfo* Upcast(HostCore& core, ClassInfo* cls, void*& target, const ClassInfo* owner) {
    // Bases are linked by name and could form a loop, so the climb stops after 64 classes. A null
    // target passes through with the class check still made, which lets callers tell a wrong class
    // from a destroyed object. `target` may have been moved even when the result is nullptr.
    for (int guard = 0; cls && guard < 64; ++guard) {
        if (cls == owner) return cls;
        if (cls->desc.base.empty()) return nullptr;
        // Must happen before `cls` moves on, since toBase belongs to the derived class. An empty
        // toBase means both parts share one address.
        if (target && cls->desc.toBase) target = cls->desc.toBase(target);
        cls = core.FindClass(cls->desc.base);
    }
    return nullptr;
}

// Numbers are refused rather than converted, so `unit[1]` raises an error.
std::string MemberName(lua_State* L, const Proxy& p, int keyIndex) {
    if (lua_type(L, keyIndex) != LUA_TSTRING)
        throw ScriptError(p.cls->desc.name + ": member names are strings, got " + TypeName(L, keyIndex));
    return lua_tostring(L, keyIndex);
}

int MethodCall(lua_State* L);

// `owner` is the class the method was found on, which may be a base of the proxy's class.
struct MethodOf {
    const ScriptMethod* method;
    ClassInfo* owner;
};

// The closure keeps two bare pointers that Lua does not keep alive, so the method and its
// ClassInfo must stay in place while a script can still hold the closure.
int PushMethod(lua_State* L) {
    MethodOf& m = OpData<MethodOf>(L);
    lua_pushlightuserdata(L, const_cast<ScriptMethod*>(m.method));
    lua_pushlightuserdata(L, m.owner);
    lua_pushcclosure(L, Protected<MethodCall>, 2);
    return 1;
}

// The proxy a metamethod was called on. Scripts cannot reach the metamethods themselves, but the
// check costs nothing.
Proxy& SelfProxy(lua_State* L) {
    Proxy* p = ToProxy(L, 1);
    if (!p) throw ScriptError("expected an object proxy, got " + TypeName(L, 1));
    return *p;
}

// Handles `object.name`. The search starts at the proxy's own class, so a derived member hides a
// base member of the same name, and within one class a field comes before a method.
int ProxyIndex(lua_State* L) {
    HostCore& core = HostCore::Of(L);
    Proxy* p = &SelfProxy(L);
    std::string key = MemberName(L, *p, 2);
    void* target = p->Target(core);
    void* part = target;
    for (ClassInfo* cls = p->cls; cls;) {
        if (auto f = cls->fields.find(key); f != cls->fields.end()) {
            // A destroyed object reads as nil.
            if (!part) return 0;
            Json value;
            try {
                // The getter receives `part`, already adjusted to the class that holds the field,
                // not the address of the whole object.
                value = f->second->get(part);
            } catch (const std::exception& e) {
                throw ScriptError(p->cls->desc.name + "." + key + ": " + e.what());
            }
            PushJson(L, value);
            return 1;
        }
        // Found even when the object is gone; MethodCall reports that once the method is called.
        if (auto m = cls->methods.find(key); m != cls->methods.end()) {
            MethodOf bound{m->second, cls};
            Guarded(L, PushMethod, &bound, 0, 1);
            return 1;
        }
        if (cls->desc.base.empty()) break;
        // Keeps `part` in step with `cls`. If the base is not registered, FindClass ends the loop
        // and the member counts as unknown.
        if (part && cls->desc.toBase) part = cls->desc.toBase(part);
        cls = core.FindClass(cls->desc.base);
    }
    throw ScriptError(p->cls->desc.name + " has no field or method '" + key + "'");
}

// Handles `object.name = value` with the same climb as ProxyIndex, but a destroyed object raises
// an error here instead of being passed over.
int ProxyNewIndex(lua_State* L) {
    HostCore& core = HostCore::Of(L);
    Proxy* p = &SelfProxy(L);
    std::string key = MemberName(L, *p, 2);
    void* part = p->Target(core);
    bool destroyed = part == nullptr;
    for (ClassInfo* cls = p->cls; cls;) {
        if (auto f = cls->fields.find(key); f != cls->fields.end()) {
            const std::string where = p->cls->desc.name + "." + key;
            // Checked before the object's state, so a read-only field gives the same message
            // whether or not the object still exists.
            if (!f->second->set) throw ScriptError(where + " is read-only");
            if (destroyed) throw ScriptError(where + ": the object was destroyed");
            // Converted outside the try block, so a value that cannot become Json is reported
            // without the field's name in front.
            Json value = ToJsonAt(L, 3, 0);
            try {
                f->second->set(part, value);
            } catch (const std::exception& e) {
                throw ScriptError(where + ": " + e.what());
            }
            return 0;
        }
        if (cls->methods.count(key)) throw ScriptError(p->cls->desc.name + "." + key + " is a method");
        if (cls->desc.base.empty()) break;
        if (part && cls->desc.toBase) part = cls->desc.toBase(part);
        cls = core.FindClass(cls->desc.base);
    }
    throw ScriptError(p->cls->desc.name + " has no field '" + key + "'");
}

// Runs a method closure made by PushMethod. Slot 1 holds self and the arguments start at slot 2.
int MethodCall(lua_State* L) {
    HostCore& core = HostCore::Of(L);
    auto* method = static_cast<const ScriptMethod*>(lua_touserdata(L, lua_upvalueindex(1)));
    auto* owner = static_cast<ClassInfo*>(lua_touserdata(L, lua_upvalueindex(2)));
    const std::string where = owner->desc.name + "." + method->name;
    Proxy* p = ToProxy(L, 1);
    void* target = p ? p->Target(core) : nullptr;
    // The closure is not tied to one object, so a script can pass any value as self, as in
    // `a.Move(b)`. Upcast both checks the class and moves `target` to the part the method expects.
    if (!p || !Upcast(core, p->cls, target, owner))
        throw ScriptError(where + ": self must be a " + owner->desc.name +
                          " object (call it with ':'), got " + TypeName(L, 1));
    if (!target) throw ScriptError(where + ": the " + p->cls->desc.name + " object was destroyed");
    Json result;
    std::optional<ScriptObject> object;
    try {
        Json args = Json::array();
        int top = lua_gettop(L);
        // A nil argument becomes null and keeps its position: `obj:M(1, nil, 3)` passes
        // [1,null,3].
        for (int i = 2; i <= top; ++i) args.push_back(ToJsonAt(L, i, 0));
        // callObject wins when both functions are set.
        if (method->callObject)
            object = method->callObject(target, args);
        else
            result = method->call(target, args);
    } catch (const ScriptError& e) {
        // Message() leaves out the traceback that what() would include, so nested calls do not
        // pile up traces in the text.
        throw ScriptError(where + ": " + e.Message());
    } catch (const std::exception& e) {
        throw ScriptError(where + ": " + e.what());
    }
    // Set only on the callObject path; a nil ScriptObject inside it still reaches the script as
    // nil.
    if (object)
        PushObject(L, *object);
    else
        PushJson(L, result);
    return 1;
}

int ProxyToString(lua_State* L) {
    Proxy& p = SelfProxy(L);
    void* target = p.Target(HostCore::Of(L));
    char where[32] = "";
    if (target) std::snprintf(where, sizeof where, "%p", target);
    // Gives the class name and an address, or for example "Unit (destroyed)".
    PushString(L, p.cls->desc.name + (target ? std::string(": ") + where : std::string(" (destroyed)")));
    return 1;
}

// Runs only the destructor, which lets go of a shared object; Lua frees the memory itself.
int ProxyGc(lua_State* L) {
    if (Proxy* p = ToProxy(L, 1)) p->~Proxy();
    return 0;
}

int NewProxy(lua_State* L) {
    Proxy& p = OpData<Proxy>(L);
    // If Lua cannot allocate the userdata, `p` has not been moved from yet and PushObject's local
    // still cleans it up. The metatable follows construction because __gc destroys whatever
    // carries it.
    new (lua_newuserdatauv(L, sizeof(Proxy), 0)) Proxy(std::move(p));
    luaL_setmetatable(L, kProxyMeta);
    return 1;
}
// The move runs inside a guarded op, where no C++ exception may escape.
static_assert(std::is_nothrow_move_constructible_v<Proxy>);

int NewRecordOp(lua_State* L) {
    lua_createtable(L, 0, OpData<int>(L));
    return 1;
}

// Arguments: the table, the value; sets table[name] = value.
int SetRecordFieldOp(lua_State* L) {
    const char* name = OpData<const char*>(L);
    lua_pushstring(L, name);
    // Puts the name below the value, the order lua_rawset expects: table, name, value.
    lua_insert(L, 2);
    lua_rawset(L, 1);
    return 0;
}

// Argument: the table; result: table[name].
int GetRecordFieldOp(lua_State* L) {
    const char* name = OpData<const char*>(L);
    lua_pushstring(L, name);
    // Raw access runs no metamethods; a missing field gives nil.
    lua_rawget(L, 1);
    return 1;
}

int PushStringOp(lua_State* L) {
    const GuardedText& text = OpData<GuardedText>(L);
    lua_pushlstring(L, text.data, text.size);
    return 1;
}

}  // namespace

// Names a proxy by its class, so messages say "Unit object" instead of "userdata".
std::string TypeName(lua_State* L, int index) {
    if (Proxy* p = ToProxy(L, index)) return p->cls->desc.name + " object";
    return luaL_typename(L, index);
}

void InstallProxies(lua_State* L) {
    luaL_newmetatable(L, kProxyMeta);
    lua_pushcfunction(L, Protected<ProxyIndex>);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, Protected<ProxyNewIndex>);
    lua_setfield(L, -2, "__newindex");
    lua_pushcfunction(L, Protected<ProxyToString>);
    lua_setfield(L, -2, "__tostring");
    lua_pushcfunction(L, ProxyGc);
    lua_setfield(L, -2, "__gc");
    // Scripts may not take the metatable apart.
    lua_pushboolean(L, 0);
    // With this set, getmetatable on a proxy returns false instead of the table.
    lua_setfield(L, -2, "__metatable");
    lua_pop(L, 1);
    // Stays empty: it works purely as a mark that IsMarkedArray recognises by identity.
    luaL_newmetatable(L, kArrayMeta);
    lua_pop(L, 1);
}

// An index past the top of the stack counts as nil too.
bool IsNilAt(lua_State* L, int index) {
    return lua_isnoneornil(L, index);
}

// Nil, booleans and numbers need no allocation, so these pushes skip the guard. They reserve no
// stack slot; the caller must have room.
void PushNil(lua_State* L) {
    lua_pushnil(L);
}
void PushBool(lua_State* L, bool value) {
    lua_pushboolean(L, value);
}
void PushInteger(lua_State* L, std::int64_t value) {
    lua_pushinteger(L, static_cast<lua_Integer>(value));
}
void PushNumber(lua_State* L, double value) {
    lua_pushnumber(L, value);
}
// Lua copies the bytes by length, so the text needs no terminator and may contain zeros.
void PushString(lua_State* L, std::string_view value) {
    GuardedText text{value.data(), value.size()};
    Guarded(L, PushStringOp, &text, 0, 1);
}
void PushJson(lua_State* L, const Json& value) {
    JsonPush p{&value, nullptr};
    Guarded(L, PushJsonOp, &p, 0, 1);
    if (p.error) {
        // The op returned nothing although one result was requested, so a filler nil has to come
        // off before the throw.
        lua_pop(L, 1);
        throw ScriptError(p.error);
    }
}

void PushObject(lua_State* L, const ScriptObject& object) {
    if (object.IsNil()) {
        lua_pushnil(L);
        return;
    }
    HostCore& core = HostCore::Of(L);
    // Made complete on the C++ side first; only the move into Lua's memory is left to the guarded op.
    Proxy p;
    p.cls = &core.Class(object.ClassName());
    p.borrowed = ScriptObjectAccess::Borrowed(object);
    p.resolve = ScriptObjectAccess::Resolve(object);
    p.shared = ScriptObjectAccess::Shared(object);
    // Once this scope closes, Target gives nullptr even if a script has kept the proxy.
    if (p.borrowed) p.scope = core.CurrentScope();
    Guarded(L, NewProxy, &p, 0, 1);
}

// Strict, unlike Lua's own truth test: nil, 0 and "" are type errors.
bool GetBool(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TBOOLEAN) Mismatch(L, index, "boolean");
    return lua_toboolean(L, index) != 0;
}

Number GetNumber(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TNUMBER) Mismatch(L, index, "number");
    // The first member tells which of the others holds the value: 3 gives {true, 3, 0.0} and 3.0
    // gives {false, 0, 3.0}.
    if (lua_isinteger(L, index)) return {true, static_cast<std::int64_t>(lua_tointeger(L, index)), 0.0};
    return {false, 0, static_cast<double>(lua_tonumber(L, index))};
}

std::string GetString(lua_State* L, int index) {
    // Numbers are refused; lua_tolstring would otherwise turn the stack slot itself into a string.
    if (lua_type(L, index) != LUA_TSTRING) Mismatch(L, index, "string");
    size_t len = 0;
    const char* s = lua_tolstring(L, index, &len);
    return std::string(s, len);
}

Json GetJson(lua_State* L, int index) {
    return ToJsonAt(L, index, 0);
}

// Returns nullptr for nil and also for a proxy of the right class whose object is gone. Otherwise
// the pointer is to the `className` part of the object, so it can be cast to that class directly.
void* GetObject(lua_State* L, int index, const char* className) {
    if (lua_isnil(L, index) || lua_isnone(L, index)) return nullptr;
    HostCore& core = HostCore::Of(L);
    Proxy* p = ToProxy(L, index);
    std::string expected = std::string(className) + " object";
    if (!p) Mismatch(L, index, expected.c_str());
    void* target = p->Target(core);
    ClassInfo* owner = core.FindClass(className);
    // A class name that was never registered fails in the same way as a proxy of the wrong class.
    if (!owner || !Upcast(core, p->cls, target, owner)) Mismatch(L, index, expected.c_str());
    return target;
}

int AbsIndex(lua_State* L, int index) {
    return lua_absindex(L, index);
}
void Pop(lua_State* L, int count) {
    lua_pop(L, count);
}

void NewRecord(lua_State* L, int fields) {
    CheckStack(L, 3);
    Guarded(L, NewRecordOp, &fields, 0, 1);
}

// Expects the table with the new value above it, and leaves only the table, ready for the next
// field.
void SetRecordField(lua_State* L, const char* name) {
    CheckStack(L, 1);
    lua_pushvalue(L, -2);
    // The stack goes from table, value, table to table, table, value; the op consumes the upper
    // two.
    lua_insert(L, -2);
    Guarded(L, SetRecordFieldOp, &name, 2, 0);
}

// Accepts any table; whether the fields fit shows only when they are read.
void CheckRecord(lua_State* L, int index, const char* typeName) {
    if (lua_type(L, index) != LUA_TTABLE)
        Mismatch(L, index, (std::string("a table for ") + typeName).c_str());
    CheckStack(L, 3);
}

void GetRecordField(lua_State* L, int index, const char* name) {
    CheckStack(L, 1);
    // Copies the table before anything else is pushed, so `index` may be relative. The field's
    // value stays on the stack for the caller to pop.
    lua_pushvalue(L, index);
    Guarded(L, GetRecordFieldOp, &name, 1, 1);
}

}  // namespace detail

// Defined here and not in a header because script headers only declare Json, while these two need
// the full type.
void ScriptValue<Json>::Push(lua_State* L, const Json& v) {
    detail::PushJson(L, v);
}
Json ScriptValue<Json>::Get(lua_State* L, int i) {
    return detail::GetJson(L, i);
}

}  // namespace engine
