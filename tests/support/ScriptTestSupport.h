#pragma once
// Running and evaluating Lua snippets in tests, on the one interpreter.
#include <string>

#include "engine/script/LuaHost.h"

namespace script_test {

inline void Run(const std::string& code) {
    engine::LuaHost::Instance().Run(code, "chunk");
}

// The value of a Lua expression, as tostring gives it.
inline std::string Eval(const std::string& expr) {
    Run("function Eval() return tostring(" + expr + ") end");
    return engine::LuaHost::Instance().Global<std::string()>("Eval")();
}

// The error message of running `code`, without its position; "no error" when it runs.
inline std::string ErrorOf(const std::string& code) {
    Run("local ok, e = pcall(function() " + code +
        " end) err = not ok and e:gsub('^chunk:%d+: ', '') or 'no error'");
    return Eval("err");
}

}  // namespace script_test
