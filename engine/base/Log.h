#pragma once
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogKind { Info, Warning, Error, Exception };

// The engine's log sink. Every entry reaches the console (unless muted), the log file when one is
// open, and every listener, with its message, a stack text and its kind.
//
// The stack text of an error or exception ends with a backtrace of the caller. The file and the
// listeners get it whole; the console shows the message and the context lines before the backtrace
// (an exception's "at <hook>", a stack text given to Write) and the backtrace only when asked.
class Log {
public:
    using Listener = std::function<void(const std::string& message, const std::string& stack, LogKind kind)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    // An error with a trace of its own (a script's traceback) in place of the caller's backtrace:
    // the console shows it only when backtraces are asked.
    static void ErrorWithTrace(std::string_view message, std::string_view trace);
    // An exception caught at an engine boundary: `where` names the hook or callback.
    static void Exception(std::string_view where, std::string_view what);
    static void Write(LogKind kind, std::string_view message, std::string_view stack = {});
    // The last words before an abort: to stderr (also when the console is muted) and the log file,
    // with a stack text; listeners are not called, the state they see may be broken.
    static void Fatal(std::string_view message);

    // Returns an id for RemoveListener.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    // For a message the caller has already shown the user in its own words: the log file and the
    // listeners get it (with the stack text given, no backtrace of its own), the console does not.
    static void Record(LogKind kind, std::string_view message, std::string_view stack = {});

    static void SetConsole(bool on);
    // Backtraces on the console as well (off by default; they always go to the file).
    static void SetConsoleBacktraces(bool on);
    // Opens (appends to) a log file; an empty path closes it.
    static bool SetFile(const std::string& path);
    // Tests: drop listeners, close the file, console back on without backtraces.
    static void Reset();
};

// Catches and logs what game code throws at an engine boundary, so the frame goes on.
template <typename F>
inline void Guard(std::string_view where, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Exception(where, e.what());
    } catch (...) {
        Log::Exception(where, "unknown exception");
    }
}

}  // namespace engine
