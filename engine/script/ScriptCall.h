#pragma once
#include <memory>
#include <string_view>

#include "engine/script/ScriptValue.h"

namespace engine {

class PatchSlot;

namespace detail {

class HostCore;
struct LuaRef;

// One call from C++ into Lua: pushes the function, runs it protected with a traceback, converts the
// result and leaves the Lua stack as it found it. Objects borrowed for the call die with it.
class ScriptCall {
public:
    // `name` must outlive the call. Throws ScriptError when the function is empty or its
    // interpreter is gone.
    ScriptCall(const std::shared_ptr<LuaRef>& function, std::string_view name, int args);
    ScriptCall(const PatchSlot& slot, int args);
    ~ScriptCall();
    ScriptCall(const ScriptCall&) = delete;
    ScriptCall& operator=(const ScriptCall&) = delete;

    lua_State* State() const { return L_; }
    // Runs the function with the `args` values pushed since construction; throws ScriptError.
    void Invoke(int args, int results);

    template <typename R>
    R Result() {
        try {
            return ScriptValue<R>::Get(L_, -1);
        } catch (const ScriptError& e) {
            BadResult(e);
        }
    }

private:
    void Open(HostCore* core, int args);
    [[noreturn]] void BadResult(const ScriptError& e) const;

    HostCore* core_ = nullptr;
    lua_State* L_ = nullptr;
    int base_ = 0;
    std::string_view name_;
    std::string_view member_;
};

}  // namespace detail
}  // namespace engine
