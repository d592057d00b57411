#pragma once
// The one embedded Lua 5.4 interpreter: chunks, the module loader behind `require`, typed callables
// for script globals, C++ functions scripts can call, object proxies and the script side of the
// patch slots (Patch.h). Everything runs on the main thread.
//
// Scripts arrive with the data package, so the interpreter is a sandbox: the standard libraries
// without io, without os beyond os.time/clock/date/difftime, without debug beyond debug.traceback,
// without dofile, loadfile, package.loadlib and the file searchers of `require`; `load` takes text
// chunks only (malformed precompiled ones crash the interpreter).
//
// Every call from C++ into Lua runs under an instruction budget (the calls it makes into C++ and
// back count towards it), the interpreter under a memory cap (ScriptLimits), and a stop signal
// (SetStopFlag) ends whatever script runs: each is a ScriptError of that call, and the
// interpreter stays usable. A collector stopped by a script is restarted when its call returns.
//
// Scripts see:
//   patch.set(className, methodName, fn)  fill a slot; an unknown class or method is an error
//   patch.clear(className, methodName)    empty it again (an unknown one is an error)
//   patch.has(className, methodName)      whether it is filled (false for unknown names)
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "engine/script/ScriptCall.h"
#include "engine/script/ScriptClass.h"

namespace engine {

// A script function behind a fixed C++ signature. Empty when the global was absent; calling an
// empty one, a function whose interpreter is gone, one that raises or one that returns the wrong
// kind of value throws ScriptError.
template <typename Sig>
class ScriptFunction;

template <typename R, typename... A>
class ScriptFunction<R(A...)> {
    static_assert(!std::is_reference_v<R>, "script functions return by value");

public:
    ScriptFunction() = default;
    ScriptFunction(std::shared_ptr<detail::LuaRef> function, std::string name)
        : function_(std::move(function)), name_(std::move(name)) {}

    explicit operator bool() const { return function_ != nullptr; }
    const std::string& Name() const { return name_; }

    R operator()(const std::remove_cvref_t<A>&... args) const {
        constexpr int count = static_cast<int>(sizeof...(A));
        detail::ScriptCall call(function_, name_, count);
        (ScriptValue<std::decay_t<A>>::Push(call.State(), args), ...);
        call.Invoke(count, std::is_void_v<R> ? 0 : 1);
        if constexpr (!std::is_void_v<R>) return call.Result<R>();
    }

private:
    std::shared_ptr<detail::LuaRef> function_;
    std::string name_;
};

namespace detail {

std::shared_ptr<LuaRef> FindGlobal(HostCore& core, const std::string& name);

template <typename T>
T GetArg(lua_State* L, int index) {
    try {
        return ScriptValue<T>::Get(L, index);
    } catch (const ScriptError& e) {
        throw ScriptError("bad argument #" + std::to_string(index) + ": " + e.Message());
    }
}

template <typename R, typename... A>
struct SignatureOf {
    template <typename F>
    static std::function<int(lua_State*)> Wrap(F f) {
        return [f = std::move(f)](lua_State* L) mutable -> int {
            return Call(f, L, std::index_sequence_for<A...>{});
        };
    }
    template <typename F, std::size_t... I>
    static int Call(F& f, lua_State* L, std::index_sequence<I...>) {
        // Braced initialisation converts the arguments left to right.
        std::tuple<std::decay_t<A>...> args{GetArg<std::decay_t<A>>(L, static_cast<int>(I) + 1)...};
        if constexpr (std::is_void_v<R>) {
            std::apply(f, std::move(args));
            return 0;
        } else {
            ScriptValue<std::decay_t<R>>::Push(L, std::apply(f, std::move(args)));
            return 1;
        }
    }
};

template <typename T>
struct Signature : Signature<decltype(&T::operator())> {};
template <typename R, typename... A>
struct Signature<R (*)(A...)> : SignatureOf<R, A...> {};
template <typename R, typename... A>
struct Signature<R (*)(A...) noexcept> : SignatureOf<R, A...> {};
template <typename C, typename R, typename... A>
struct Signature<R (C::*)(A...)> : SignatureOf<R, A...> {};
template <typename C, typename R, typename... A>
struct Signature<R (C::*)(A...) const> : SignatureOf<R, A...> {};
template <typename C, typename R, typename... A>
struct Signature<R (C::*)(A...) noexcept> : SignatureOf<R, A...> {};
template <typename C, typename R, typename... A>
struct Signature<R (C::*)(A...) const noexcept> : SignatureOf<R, A...> {};

}  // namespace detail

// What one interpreter allows its scripts.
struct ScriptLimits {
    // Lua instructions one call from C++ may run; 0: no limit.
    std::uint64_t instructions = 100'000'000;
    // Bytes the interpreter may hold, every script and value together.
    std::size_t memory = std::size_t{256} << 20;
};

class LuaHost {
public:
    // Maps a module name to the bytes of its source; nullopt lets Lua's other searchers try.
    using ModuleLoader = std::function<std::optional<std::string>(const std::string& module)>;

    // Creates the interpreter with the standard libraries on first use.
    static LuaHost& Instance();
    static bool Exists();
    // Closes the interpreter: every patch slot it filled is cleared, callables taken from it throw
    // when called. Not allowed while a script is running.
    static void Destroy();
    static void Reset();

    ~LuaHost();
    LuaHost(const LuaHost&) = delete;
    LuaHost& operator=(const LuaHost&) = delete;

    // Consulted by `require` after package.preload; there are no file searchers.
    void SetModuleLoader(ModuleLoader loader);

    // Runs Lua source (a leading UTF-8 byte-order mark is skipped; precompiled chunks are refused).
    // Messages name the chunk as given: "chunk:3: ...". Throws ScriptError.
    void Run(std::string_view code, std::string_view chunkName);
    void Run(std::span<const std::uint8_t> bytes, std::string_view chunkName);
    // For the engine's own Lua (the test runner): runs like Run, with one argument, a table of the
    // libraries and base functions as the interpreter started with them (`_G` is the live global
    // table). Scripts cannot reach that table, so nothing they replace changes what it holds.
    void RunWithOriginals(std::string_view code, std::string_view chunkName);

    // The global `name` as a callable; empty when it is nil. Throws ScriptError when it holds
    // something that cannot be called.
    template <typename Sig>
    ScriptFunction<Sig> Global(const std::string& name) const {
        return ScriptFunction<Sig>(detail::FindGlobal(*core_, name), name);
    }

    // Makes a C++ function callable from scripts as a global, or under tables with a dotted path
    // ("events.Broadcast"). Arguments and result convert through ScriptValue; what it throws
    // becomes a script error with the caller's position.
    template <typename F>
    void RegisterFunction(std::string_view path, F function) {
        RegisterRaw(path, detail::Signature<std::decay_t<F>>::Wrap(std::move(function)));
    }

    // The fields and methods proxies of this class reach. Throws std::logic_error for a class
    // registered twice.
    void RegisterClass(ScriptClass cls);

    // The limits apply from the next call on (a lower cap does not free what is held).
    void SetLimits(const ScriptLimits& limits);
    const ScriptLimits& Limits() const;
    // The next call from C++ (only that one) runs under this budget instead of the default; 0: no
    // limit of its own. For the test runner, whose steps may run long.
    void BudgetNextCall(std::uint64_t instructions);
    // A flag set to the signal number by a signal handler: while it is set, running scripts stop
    // with an error (null: none). For every interpreter.
    static void SetStopFlag(const volatile std::sig_atomic_t* flag);

    // Once per frame: one incremental collection step, so the garbage of per-call proxies is
    // collected steadily rather than in bursts.
    void Tick();

    lua_State* State() const;

private:
    LuaHost();
    void RegisterRaw(std::string_view path, std::function<int(lua_State*)> function);
    void RunChunk(std::string_view code, std::string_view chunkName, bool originals);

    std::shared_ptr<detail::HostCore> core_;
};

}  // namespace engine
