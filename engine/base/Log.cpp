/*
 * Formats each log entry once and fans it out to the console, an optional file and the registered
 * listeners, using one process-wide state behind one lock. The logging calls differ in the context
 * and backtrace they pass to Emit, which writes first and calls the listeners last. Fatal writes
 * on its own and leaves the listeners out. Listeners run on the logging thread with the lock held,
 * so a slow one holds up other threads that log.
 */
#include "engine/base/Log.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {
namespace {
struct Sink {
    // Recursive because a listener runs with the lock held and may call back into Log on the same
    // thread.
    std::recursive_mutex mutex;
    std::vector<std::pair<int, Log::Listener>> listeners;
    int nextId = 1;
    bool console = true;
    bool consoleBacktraces = false;
    // Owned here and null while no file is open; SetFile and Reset close it.
    std::FILE* file = nullptr;
    bool dispatching = false;
};
// Never destroyed: code running during static destruction may still log.
Sink& sink() {
    static Sink* s = new Sink;
    return *s;
}

// A short backtrace of the caller of the Log entry point (skipping this function and that one).
__attribute__((noinline)) std::string captureStack() {
    // Frame 0 is this function and frame 1 the Log method that called it, so call this directly
    // from the entry point: a helper in between would become the first line of the trace.
    constexpr int kSkip = 2, kFrames = 16;
    void* frames[kSkip + kFrames];
    int n = backtrace(frames, kSkip + kFrames);
    if (n <= kSkip) return {};
    // backtrace_symbols returns one malloc'd block holding both the pointers and the texts, so
    // freeing the array frees everything.
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames + kSkip, n - kSkip),
                                                         &std::free);
    if (!symbols) return {};
    std::string out;
    for (int i = 0; i < n - kSkip; ++i) {
        std::string line = symbols.get()[i];
        // "binary(mangled+0x1f) [0x...]": show the readable name when there is one.
        size_t open = line.find('('), plus = line.find('+', open);
        // "app(_Z3foov+0x1f)" has open 3 and plus 11, which leaves the 7 characters "_Z3foov" and
        // ends as "app(foo()+0x1f)". A frame without a symbol, "app(+0x1f)", fails the last test
        // and stays as it is.
        if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
            std::string mangled = line.substr(open + 1, plus - open - 1);
            int status = 0;
            std::unique_ptr<char, decltype(&std::free)> name(
                abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), &std::free);
            if (status == 0 && name) line.replace(open + 1, plus - open - 1, name.get());
        }
        if (!out.empty()) out += '\n';
        out += line;
    }
    return out;
}

// Indents every line but the first, whose indent comes from the "\n  " in the caller's format.
std::string indented(const std::string& stack) {
    std::string out;
    for (char c : stack) {
        out += c;
        if (c == '\n') out += "  ";
    }
    return out;
}
const char* kindName(LogKind k) {
    switch (k) {
        case LogKind::Info:
            return "info";
        case LogKind::Warning:
            return "warning";
        case LogKind::Error:
            return "error";
        case LogKind::Exception:
            return "exception";
    }
    return "?";
}

// One entry: `context` is what the caller says about where it happened, `trace` the backtrace.
void Emit(LogKind kind, std::string_view message, const std::string& context, const std::string& trace,
          bool toConsole) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    std::string msg(message);
    std::string stack = context;
    if (!trace.empty()) stack += (stack.empty() ? "" : "\n") + trace;
    auto print = [&](std::FILE* out, const std::string& st) {
        std::fprintf(out, "[%s] %s%s%s\n", kindName(kind), msg.c_str(), st.empty() ? "" : "\n  ",
                     indented(st).c_str());
    };
    if (s.console && toConsole)
        print(kind == LogKind::Info ? stdout : stderr, s.consoleBacktraces ? stack : context);
    if (s.file) {
        print(s.file, stack);
        std::fflush(s.file);
    }
    // A listener that logs must not recurse into the listeners.
    if (s.dispatching) return;
    // A nested entry has already reached the console and the file by here; just the listeners miss
    // it. The lock is held throughout, so a set flag means this same thread is inside a listener.
    s.dispatching = true;
    // Clears the flag on every way out, also when copying the list throws; a flag left set would
    // silence the listeners for good.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{s.dispatching};
    // A listener may add or remove listeners, which would invalidate iteration over the live list.
    // One removed midway still gets this entry, and one added gets the next.
    auto copy = s.listeners;
    for (auto& [id, l] : copy) {
        try {
            l(msg, stack, kind);
        } catch (...) {
            // A faulty listener must not stop the others or the caller.
        }
    }
}
}  // namespace

void Log::Info(std::string_view m) {
    Emit(LogKind::Info, m, {}, {}, true);
}
void Log::Warning(std::string_view m) {
    Emit(LogKind::Warning, m, {}, {}, true);
}
void Log::Error(std::string_view m) {
    Emit(LogKind::Error, m, {}, captureStack(), true);
}
void Log::ErrorWithTrace(std::string_view m, std::string_view trace) {
    Emit(LogKind::Error, m, {}, std::string(trace), true);
}
void Log::Exception(std::string_view where, std::string_view what) {
    Emit(LogKind::Exception, what, "at " + std::string(where), captureStack(), true);
}

void Log::Write(LogKind kind, std::string_view message, std::string_view stack) {
    // An empty stack earns a backtrace for Error alone; the other kinds go out without one.
    std::string trace = stack.empty() && kind == LogKind::Error ? captureStack() : std::string();
    Emit(kind, message, std::string(stack), trace, true);
}

void Log::Record(LogKind kind, std::string_view message, std::string_view stack) {
    Emit(kind, message, std::string(stack), {}, false);
}

void Log::Fatal(std::string_view message) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    std::string msg(message), shown = indented(captureStack());
    for (std::FILE* out : {stderr, s.file}) {
        if (!out) continue;
        std::fprintf(out, "[fatal] %s\n  %s\n", msg.c_str(), shown.c_str());
        std::fflush(out);
    }
}

int Log::AddListener(Listener listener) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    // Reset leaves nextId alone, so an id kept from before it matches no later listener.
    s.listeners.emplace_back(s.nextId, std::move(listener));
    return s.nextId++;
}

void Log::RemoveListener(int id) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.listeners, [id](auto& p) { return p.first == id; });
}

void Log::SetConsole(bool on) {
    std::lock_guard lock(sink().mutex);
    sink().console = on;
}

void Log::SetConsoleBacktraces(bool on) {
    std::lock_guard lock(sink().mutex);
    sink().consoleBacktraces = on;
}

bool Log::SetFile(const std::string& path) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    // The old file is closed before the new one is tried, so a failed open returns false and
    // leaves file logging off.
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}

void Log::Reset() {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    s.listeners.clear();
    s.console = true;
    s.consoleBacktraces = false;
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

}  // namespace engine
