/*
 * Runs a Lua test script inside the shared script host, one stretch of its body per call of Step.
 * The constructor registers C++ functions under `test`, then runs the prelude, which picks them
 * up, puts a locked table in their place and hands over two functions: one compiles the body into
 * a coroutine, the other resumes it once its wait is over. Each resume answers with a small table,
 * read here as Json, from which the State, the failure and the traceback are set. Registration has
 * to come before the prelude, and the prelude before the script is compiled.
 */
#include "engine/app/TestScript.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "engine/app/RunExit.h"
#include "engine/app/Video.h"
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
// catches the error itself. It runs with the libraries as the interpreter started (`base`), so what
// a package script changes in them or in the globals changes no verdict; the body gets the test
// table through an environment of its own, in a copy nothing else can reach.
constexpr const char* kPrelude = R"lua(
local base = ...
local G = base._G
local rawget, rawset, next, setmetatable = base.rawget, base.rawset, base.next, base.setmetatable
local load, pcall, error, tostring, type = base.load, base.pcall, base.error, base.tostring, base.type
local getmetatable, floor, huge, match = base.getmetatable, base.math.floor, base.math.huge, base.string.match
local create, resume, yield = base.coroutine.create, base.coroutine.resume, base.coroutine.yield
local running, status = base.coroutine.running, base.coroutine.status
local traceback = base.debug and base.debug.traceback

local registered = rawget(G, "test")
local test = {}
for _, name in next, {"find", "frame", "key", "pointer", "text"} do test[name] = rawget(registered, name) end
local frame, now, quitWorld = test.frame, rawget(registered, "_now"), rawget(registered, "_quit")
local keepFrames, savePicture = rawget(registered, "_keepFrames"), rawget(registered, "_savePicture")
local source, folder = rawget(registered, "_source"), rawget(registered, "_folder")

local script, env, due, failure, trace, quitting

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
  if type(n) ~= "number" or n < 1 or n ~= floor(n) or n == huge then
    error("test.frames expects a whole number of frames, at least 1, got " .. tostring(n), 2)
  end
  local target = frame() + n
  wait("test.frames", function() return frame() >= target end)
end

function test.seconds(s)
  if type(s) ~= "number" or s ~= s or s < 0 or s == huge then
    error("test.seconds expects a number of seconds, 0 or more, got " .. tostring(s), 2)
  end
  local from, target = frame(), now() + s
  wait("test.seconds", function() return frame() > from and now() >= target - 1e-9 end)
end

function test.waitFor(what, done, limit)
  if type(what) ~= "string" or type(done) ~= "function" or type(limit) ~= "number" or limit < 1 or
      limit ~= floor(limit) or limit == huge then
    error("test.waitFor expects what is awaited, a function and a whole number of frames", 2)
  end
  local start = frame()
  while not done() do
    if frame() - start >= limit then
      fail(atCaller("check failed: " .. what .. " within " .. tostring(limit) .. " frames"))
    end
    local target = frame() + 1
    wait("test.waitFor", function() return frame() >= target end)
  end
  return frame() - start
end

function test.screenshot(path)
  if type(path) ~= "string" or path == "" then
    error("test.screenshot expects a file path, got " .. tostring(path), 2)
  end
  local problem = keepFrames()
  if problem == "" then
    local target = frame() + 1
    wait("test.screenshot", function() return frame() >= target end)
    problem = savePicture(path)
  end
  if problem ~= "" then fail(atCaller(problem)) end
end

function test.include(name)
  if type(name) ~= "string" or not match(name, "^[%w_%-]+%.lua$") then
    error("test.include expects the name of a .lua file beside the script, got " .. tostring(name), 2)
  end
  local code = source(name)
  if code == nil then error("test.include: no file " .. folder() .. name, 2) end
  local chunk, err = load(code, "@" .. folder() .. name, "t", env)
  if not chunk then error(err, 2) end
  return chunk()
end

function test.quit()
  quitting = true
  quitWorld()
  if running() == script then yield() end
end

local locked = setmetatable({}, {
  __index = test,
  __newindex = function(_, key) error("test." .. tostring(key) .. " cannot be changed", 2) end,
  __metatable = "the test table",
})
rawset(G, "test", locked)

local function report(state)
  if failure then state = "failed" end
  return {state = state, message = failure, traceback = trace}
end

-- Text for what the body raised; a value that is not text gets the line that raised it.
local function describe(err)
  if type(err) == "string" then return err end
  if err == nil then return "error raised without a message" end
  if type(err) == "number" then return tostring(err) end
  local mt = getmetatable(err)
  local ok, text = false, nil
  if type(mt) == "table" and rawget(mt, "__tostring") then ok, text = pcall(tostring, err) end
  if not ok or type(text) ~= "string" then text = "error object is a " .. type(err) .. " value" end
  local where = traceback and match(traceback(script), "\n\t([^\n]-:%d+):")
  return where and where .. ": " .. text or text
end

local function start(code, name)
  env = setmetatable({test = locked}, {__index = G, __newindex = G})
  local body, err = load(code, name, "t", env)
  if not body then
    failure = err
    return report("failed")
  end
  script = create(body)
  return report("running")
end

local function step()
  if failure or quitting or status(script) == "dead" then
    return report(quitting and "quit" or "done")
  end
  if due and not due() then return report("running") end
  due = nil
  local ok, err = resume(script)
  if not ok then
    err = describe(err)
    failure = failure or err
    trace = traceback and traceback(script, err)
  end
  if quitting then return report("quit") end
  return report(status(script) == "dead" and "done" or "running")
end

rawset(G, "__skirmish_test_start", start)
rawset(G, "__skirmish_test_step", step)
)lua";

// The name Lua gives a file chunk: messages read "path:line:", a long path keeps its end.
std::string ChunkName(const std::string& path) {
    // The leading '@' marks a file name for Lua: "@tests/a.lua" shows as "tests/a.lua:12:" in
    // messages, while without it Lua would write [string "..."]. test.include names its chunks the
    // same way.
    return "@" + path;
}

}  // namespace

// Leaves the script Running with nothing of its body run yet, or Failed with Lua's message. An
// empty script compiles too and turns Done on its first Step.
TestScript::TestScript(const std::string& path, std::string code, std::uint64_t stepBudget)
    : stepBudget_(stepBudget) {
    LuaHost& host = LuaHost::Instance();
    // The world is looked up at each call, not held, so the script may start before there is one;
    // until then the answer is null.
    host.RegisterFunction("test.find", [](const std::string& nameOrPath) -> SceneObject* {
        World* w = World::TryCurrent();
        return w ? w->Find(nameOrPath) : nullptr;
    });
    // Frame waits compare against this counter: test.frames(3) called at frame 10 sets the target
    // 13, and the body goes on in the first step that sees 13 or more.
    host.RegisterFunction("test.frame", [] { return Time::frameCount(); });
    // The clock of test.seconds. Called at 10.0 with 0.5 it waits for 10.5, less 1e-9 for
    // rounding, and for a later frame as well, so test.seconds(0) still gives up one frame.
    host.RegisterFunction("test._now", [] { return Time::realtimeAsDouble(); });
    // Without a world this does nothing, yet the script still ends as Quit, because the prelude
    // notes the quit before it calls here.
    host.RegisterFunction("test._quit", [] {
        if (World* w = World::TryCurrent()) w->Quit();
    });
    // Pictures of the run's frames: "" when done, else why not.
    const auto video = [](const std::function<void(Video&)>& use) -> std::string {
        // Asked for at each call, so the registered functions hold no pointer to a Video that may
        // be gone by then.
        Video* v = Video::Current();
        if (!v) return "no video in this run";
        try {
            use(*v);
        } catch (const RunExit& e) {
            // The reason goes back as text, so the prelude can raise it as a failed check at the
            // script line that asked for the picture.
            return e.what();
        }
        return "";
    };
    // test.screenshot calls this first and then waits a frame, so that a whole frame is drawn with
    // keeping on before test._savePicture reads it.
    host.RegisterFunction("test._keepFrames", [video] { return video([](Video& v) { v.KeepFrames(); }); });
    host.RegisterFunction("test._savePicture", [video](const std::string& path) {
        return video([&path](Video& v) {
            // Saving has to come first: in a headless run DropFrames may put the null device back,
            // and SaveScreenshot would then find nothing drawn.
            v.SaveScreenshot(path);
            v.DropFrames();
        });
    });
    // Files beside the script, for helpers several scripts share.
    const std::string folder = std::filesystem::path(path).parent_path().empty()
                                   ? std::string()
                                   : std::filesystem::path(path).parent_path().string() + "/";
    // Ends in a slash or is empty, so a name can be appended directly: "tests/a.lua" gives
    // "tests/", plain "a.lua" gives "".
    host.RegisterFunction("test._folder", [folder] { return folder; });
    // A file that cannot be opened reaches Lua as nil, which test.include turns into its "no file"
    // error. It passes on only names made of letters, digits, '_' and '-' before ".lua", so no
    // folder can be part of one.
    host.RegisterFunction("test._source", [folder](const std::string& name) -> std::optional<std::string> {
        std::ifstream in(folder + name, std::ios::binary);
        if (!in) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    });
    // The prelude copies find, frame, key, pointer and text by name as soon as it runs, so
    // whatever is registered after it would not reach the script.
    RegisterInputTestFunctions(host);
    host.RunWithOriginals(kPrelude, "test");
    // The two globals exist only to be fetched here. They are cleared before the script is
    // compiled, so its body cannot start or step itself.
    auto start = host.Global<Json(std::string, std::string)>("__skirmish_test_start");
    step_ = host.Global<Json()>("__skirmish_test_step");
    host.Run("__skirmish_test_start, __skirmish_test_step = nil, nil", "test");
    // Lua's load takes a string as it is, so a UTF-8 byte order mark left in front would be a
    // syntax error on the first line.
    if (code.compare(0, 3, "\xEF\xBB\xBF") == 0) code.erase(0, 3);
    Json r = start(code, ChunkName(path));
    if (r.value("state", "") == "failed") Fail(r.value("message", "the script does not compile"));
}

TestScript::~TestScript() {
    try {
        // An exception leaving a destructor would end the program, so it is caught here.
        if (LuaHost::Exists()) LuaHost::Instance().Run("test = nil", "test");
    } catch (const std::exception&) {
        // Only a host in the middle of closing refuses; it takes the table with it.
    }
}

void TestScript::Step() {
    // Done, Quit and Failed are final: later calls leave the state and the first failure as they
    // are.
    if (state_ != State::Running) return;
    Json r;
    try {
        // Given anew before each call, so what one step uses does not count against the next.
        LuaHost::Instance().BudgetNextCall(stepBudget_);
        r = step_();
    } catch (const ScriptError& e) {
        // Errors of the body do not come this way: the prelude's resume catches them and reports
        // "failed". This is for errors that leave the step function itself.
        Fail(e.Message(), e.Traceback());
        return;
    }
    const std::string state = r.value("state", "");
    // A failure outranks the other ends: a script that caught a failed check and then finished or
    // called test.quit still reports "failed". In that case no traceback was taken, so the field
    // is absent. "running" matches no branch and leaves the state alone.
    if (state == "failed") {
        const Json& tb = r.contains("traceback") ? r["traceback"] : Json();
        Fail(r.value("message", "the script failed"), tb.is_string() ? tb.get<std::string>() : "");
    } else if (state == "done") {
        state_ = State::Done;
    } else if (state == "quit") {
        state_ = State::Quit;
    }
}

// Runs at most once per script, from the constructor or from the Step that ends it, since Step
// does nothing after it.
void TestScript::Fail(std::string message, std::string traceback) {
    state_ = State::Failed;
    failure_ = std::move(message);
    traceback_ = std::move(traceback);
}

}  // namespace engine
