#pragma once
#include <cstdint>
#include <string>

#include "engine/script/LuaHost.h"

namespace engine {

// A --script test: a Lua file whose body runs as a coroutine in the script host, resumed by the
// frame loop at the end of frames. The body sees a `test` table (engine/README.md, "Test scripts").
class TestScript {
public:
    enum class State { Running, Done, Quit, Failed };

    // Installs the test table and compiles the script; one that does not compile is Failed. Each
    // step (the body from one wait to the next) may run `stepBudget` Lua instructions (0: no limit).
    TestScript(const std::string& path, std::string code, std::uint64_t stepBudget = 0);
    // Takes the test table away again.
    ~TestScript();
    TestScript(const TestScript&) = delete;
    TestScript& operator=(const TestScript&) = delete;

    // After every frame: resumes the body when what it waits for has come (the first call starts it).
    void Step();

    State state() const { return state_; }
    // "file:line: message" of the first failed check or error.
    const std::string& failure() const { return failure_; }
    // The Lua traceback of an error, when there is one.
    const std::string& traceback() const { return traceback_; }

private:
    void Fail(std::string message, std::string traceback = {});

    ScriptFunction<Json()> step_;
    std::uint64_t stepBudget_;
    State state_ = State::Running;
    std::string failure_, traceback_;
};

}  // namespace engine
