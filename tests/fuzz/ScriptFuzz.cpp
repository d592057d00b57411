// Scripts as the data package could bring them: any text runs in the sandboxed interpreter against
// registered functions, an object proxy and a patch slot, and ends as a result or a ScriptError. An
// instruction budget and a memory budget stop scripts that never end or fill memory, as a fuzzer
// cannot tell them from a hang; running out of memory is then one more way a script fails.
#include <lua.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/script/LuaHost.h"
#include "engine/script/Patch.h"
#include "engine/script/ScriptClass.h"
#include "engine/script/ScriptMath.h"

namespace {

class Unit {
    SKIRMISH_PATCHABLE_CLASS(Unit);

public:
    int hp = 10;
    std::string name = "a unit with a name beyond the small-string buffer";
    int Attack(int power, const std::string& how) {
        SKIRMISH_PATCHABLE(Unit, Attack, power, how);
        return power + static_cast<int>(how.size());
    }
    engine::Json Describe(const engine::Json& extra) {
        SKIRMISH_PATCHABLE(Unit, Describe, extra);
        return {{"name", name}, {"extra", extra}};
    }
};

constexpr long kInstructions = 2'000'000;
constexpr std::size_t kMemory = std::size_t{64} << 20;

struct Budget {
    lua_Alloc base = nullptr;
    void* baseData = nullptr;
    std::size_t used = 0;
    long steps = 0;
};
Budget g_budget;

void* Allocate(void* ud, void* ptr, std::size_t osize, std::size_t nsize) {
    auto* b = static_cast<Budget*>(ud);
    const std::size_t old = ptr ? osize : 0;
    if (nsize > old && b->used + (nsize - old) > kMemory) return nullptr;
    void* out = b->base(b->baseData, ptr, osize, nsize);
    if (out || nsize == 0) b->used = b->used - old + nsize;
    return out;
}

void CountSteps(lua_State* L, lua_Debug*) {
    if ((g_budget.steps += 1000) > kInstructions) luaL_error(L, "instruction budget spent");
}

void SetUpHost(engine::LuaHost& host, std::shared_ptr<Unit> unit) {
    host.RegisterFunction("Echo", [](const engine::Json& v) { return v; });
    host.RegisterFunction("Join", [](const std::string& a, const std::string& b) { return a + b; });
    host.RegisterFunction("Move", [](engine::Vector3 v, float by) { return v * by; });
    host.RegisterFunction("Fail", [](const std::string& why) -> int { throw std::runtime_error(why); });
    host.RegisterFunction("GetUnit", [unit] { return unit; });
    host.RegisterFunction("Attack",
                          [unit](int power, const std::string& how) { return unit->Attack(power, how); });
    host.RegisterFunction("Describe", [unit](const engine::Json& extra) { return unit->Describe(extra); });
    engine::ScriptClass cls;
    cls.name = "Unit";
    cls.fields.push_back({"hp", [](void* p) -> engine::Json { return static_cast<Unit*>(p)->hp; },
                          [](void* p, const engine::Json& v) { static_cast<Unit*>(p)->hp = v.get<int>(); }});
    cls.fields.push_back(
        {"name", [](void* p) -> engine::Json { return static_cast<Unit*>(p)->name; }, nullptr});
    cls.methods.push_back({"Heal", [](void* p, const engine::Json& args) -> engine::Json {
                               return static_cast<Unit*>(p)->hp += args.at(0).get<int>();
                           }});
    host.RegisterClass(std::move(cls));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsole(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto unit = std::make_shared<Unit>();
    engine::LuaHost::Reset();
    engine::LuaHost& host = engine::LuaHost::Instance();
    SetUpHost(host, unit);
    lua_State* L = host.State();
    g_budget.base = lua_getallocf(L, &g_budget.baseData);
    g_budget.used = static_cast<std::size_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024;
    g_budget.steps = 0;
    lua_setallocf(L, Allocate, &g_budget);
    lua_sethook(L, CountSteps, LUA_MASKCOUNT, 1000);
    try {
        host.Run(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
        // Whatever the script patched runs from C++ too.
        unit->Attack(3, "from C++");
        unit->Describe({1, "two", {{"three", 3}}});
        if (auto f = host.Global<engine::Json(engine::Json)>("OnFuzz")) f(engine::Json::array({1, 2}));
    } catch (const engine::ScriptError&) {
        // The one way a script fails; anything else escaping here is a fault.
    }
    lua_sethook(L, nullptr, 0, 0);
    engine::LuaHost::Destroy();
    return 0;
}
