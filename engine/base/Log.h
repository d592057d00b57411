#pragma once
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogKind { Info, Warning, Error, Exception };

// The engine's log sink. Every entry reaches the console (unless muted), the log file when one is
// open, and every listener, with its message, a stack text and its kind.
class Log {
public:
    using Listener = std::function<void(const std::string& message, const std::string& stack, LogKind kind)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    // An exception caught at an engine boundary: `where` names the hook or callback.
    static void Exception(std::string_view where, std::string_view what);
    static void Write(LogKind kind, std::string_view message, std::string_view stack = {});

    // Returns an id for RemoveListener.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    static void SetConsole(bool on);
    // Opens (appends to) a log file; an empty path closes it.
    static bool SetFile(const std::string& path);
    // Tests: drop listeners, close the file, console back on.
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
