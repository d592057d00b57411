#include "engine/app/TestScript.h"

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/input/InputScript.h"
#include "engine/scene/World.h"
#include "engine/scenescript/SceneScript.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// The script side of the test table. Waits yield the body's coroutine with a condition that the
// step function checks once a frame; checks and errors keep the first failure, also when the script
// catches the error itself.
constexpr const char* kPrelude = R"lua(
local test = test
local frame, now, quitWorld = test.frame, test._now, test._quit
test._now, test._quit = nil, nil
local create, resume, yield = coroutine.create, coroutine.resume, coroutine.yield
local running, status = coroutine.running, coroutine.status
local traceback = debug and debug.traceback
local load, pcall, error, tostring, type, floor = load, pcall, error, tostring, type, math.floor

local script, due, failure, trace, quitting

-- The message with the position of the line that called the test function calling this one
-- (error's levels count from pcall, then this function, then that test function).
local function atCaller(message)
  local _, positioned = pcall(error, message, 4)
  return positioned
end

local function fail(message)
  failure = failure or message
  error(message, 0)
end

local function detail(message)
  if message == nil then return "" end
  return ": " .. tostring(message)
end

function test.check(ok, message)
  if not ok then
    local m = atCaller("check failed" .. detail(message))
    fail(m)
  end
end

function test.fail(message)
  local m = atCaller("failed" .. detail(message))
  fail(m)
end

local function wait(name, ready)
  if running() ~= script then
    error(name .. " can wait only in the script's own body, not in a coroutine or callback of its own", 3)
  end
  due = ready
  yield()
end

function test.frames(n)
  if type(n) ~= "number" or n < 1 or n ~= floor(n) or n == math.huge then
    error("test.frames expects a whole number of frames, at least 1, got " .. tostring(n), 2)
  end
  local target = frame() + n
  wait("test.frames", function() return frame() >= target end)
end

function test.seconds(s)
  if type(s) ~= "number" or s ~= s or s < 0 or s == math.huge then
    error("test.seconds expects a number of seconds, 0 or more, got " .. tostring(s), 2)
  end
  local from, target = frame(), now() + s
  wait("test.seconds", function() return frame() > from and now() >= target - 1e-9 end)
end

function test.quit()
  quitting = true
  quitWorld()
  if running() == script then yield() end
end

local function report(state)
  if failure then state = "failed" end
  return {state = state, message = failure, traceback = trace}
end

function __skirmish_test_start(code, name)
  local body, err = load(code, name, "t")
  if not body then
    failure = err
    return report("failed")
  end
  script = create(body)
  return report("running")
end

function __skirmish_test_step()
  if failure or quitting or status(script) == "dead" then
    return report(quitting and "quit" or "done")
  end
  if due and not due() then return report("running") end
  due = nil
  local ok, err = resume(script)
  if not ok then
    if err == nil then err = "error raised without a message" end
    err = tostring(err)
    failure = failure or err
    trace = traceback and traceback(script, err)
  end
  if quitting then return report("quit") end
  return report(status(script) == "dead" and "done" or "running")
end
)lua";

// The name Lua gives a file chunk: messages read "path:line:", a long path keeps its end.
std::string ChunkName(const std::string& path) {
    return "@" + path;
}

}  // namespace

TestScript::TestScript(const std::string& path, std::string code) {
    LuaHost& host = LuaHost::Instance();
    host.RegisterFunction("test.find", [](const std::string& nameOrPath) -> SceneObject* {
        World* w = World::TryCurrent();
        return w ? w->Find(nameOrPath) : nullptr;
    });
    host.RegisterFunction("test.frame", [] { return Time::frameCount(); });
    host.RegisterFunction("test._now", [] { return Time::realtimeAsDouble(); });
    host.RegisterFunction("test._quit", [] {
        if (World* w = World::TryCurrent()) w->Quit();
    });
    RegisterInputTestFunctions(host);
    host.Run(kPrelude, "test");
    auto start = host.Global<Json(std::string, std::string)>("__skirmish_test_start");
    step_ = host.Global<Json()>("__skirmish_test_step");
    host.Run("__skirmish_test_start, __skirmish_test_step = nil, nil", "test");
    if (code.compare(0, 3, "\xEF\xBB\xBF") == 0) code.erase(0, 3);
    Json r = start(code, ChunkName(path));
    if (r.value("state", "") == "failed") Fail(r.value("message", "the script does not compile"));
}

TestScript::~TestScript() {
    try {
        if (LuaHost::Exists()) LuaHost::Instance().Run("test = nil", "test");
    } catch (const std::exception&) {
        // Only a host in the middle of closing refuses; it takes the table with it.
    }
}

void TestScript::Step() {
    if (state_ != State::Running) return;
    Json r;
    try {
        r = step_();
    } catch (const ScriptError& e) {
        Fail(e.Message(), e.Traceback());
        return;
    }
    const std::string state = r.value("state", "");
    if (state == "failed") {
        const Json& tb = r.contains("traceback") ? r["traceback"] : Json();
        Fail(r.value("message", "the script failed"), tb.is_string() ? tb.get<std::string>() : "");
    } else if (state == "done") {
        state_ = State::Done;
    } else if (state == "quit") {
        state_ = State::Quit;
    }
}

void TestScript::Fail(std::string message, std::string traceback) {
    state_ = State::Failed;
    failure_ = std::move(message);
    traceback_ = std::move(traceback);
}

}  // namespace engine
