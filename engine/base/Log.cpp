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
    std::recursive_mutex mutex;
    std::vector<std::pair<int, Log::Listener>> listeners;
    int nextId = 1;
    bool console = true;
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
    constexpr int kSkip = 2, kFrames = 16;
    void* frames[kSkip + kFrames];
    int n = backtrace(frames, kSkip + kFrames);
    if (n <= kSkip) return {};
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames + kSkip, n - kSkip),
                                                         &std::free);
    if (!symbols) return {};
    std::string out;
    for (int i = 0; i < n - kSkip; ++i) {
        std::string line = symbols.get()[i];
        // "binary(mangled+0x1f) [0x...]": show the readable name when there is one.
        size_t open = line.find('('), plus = line.find('+', open);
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
}  // namespace

void Log::Info(std::string_view m) {
    Write(LogKind::Info, m);
}
void Log::Warning(std::string_view m) {
    Write(LogKind::Warning, m);
}
void Log::Error(std::string_view m) {
    Write(LogKind::Error, m, captureStack());
}
void Log::Exception(std::string_view where, std::string_view what) {
    std::string stack = "at " + std::string(where);
    std::string trace = captureStack();
    if (!trace.empty()) stack += "\n" + trace;
    Write(LogKind::Exception, what, stack);
}

void Log::Write(LogKind kind, std::string_view message, std::string_view stack) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    std::string msg(message), st(stack);
    if (st.empty() && kind == LogKind::Error) st = captureStack();
    std::string shown = indented(st);
    if (s.console) {
        std::FILE* out = kind == LogKind::Info ? stdout : stderr;
        std::fprintf(out, "[%s] %s%s%s\n", kindName(kind), msg.c_str(), st.empty() ? "" : "\n  ",
                     shown.c_str());
    }
    if (s.file) {
        std::fprintf(s.file, "[%s] %s%s%s\n", kindName(kind), msg.c_str(), st.empty() ? "" : "\n  ",
                     shown.c_str());
        std::fflush(s.file);
    }
    // A listener that logs must not recurse into the listeners.
    if (s.dispatching) return;
    s.dispatching = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{s.dispatching};
    auto copy = s.listeners;
    for (auto& [id, l] : copy) {
        try {
            l(msg, st, kind);
        } catch (...) {
            // A faulty listener must not stop the others or the caller.
        }
    }
}

int Log::AddListener(Listener listener) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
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

bool Log::SetFile(const std::string& path) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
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
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

}  // namespace engine
