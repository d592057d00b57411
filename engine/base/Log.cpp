#include "engine/base/Log.h"

#include <cstdio>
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
Sink& sink() {
    static Sink s;
    return s;
}
const char* kindName(LogKind k) {
    switch (k) {
        case LogKind::Info: return "info";
        case LogKind::Warning: return "warning";
        case LogKind::Error: return "error";
        case LogKind::Exception: return "exception";
    }
    return "?";
}
}  // namespace

void Log::Info(std::string_view m) { Write(LogKind::Info, m); }
void Log::Warning(std::string_view m) { Write(LogKind::Warning, m); }
void Log::Error(std::string_view m) { Write(LogKind::Error, m); }
void Log::Exception(std::string_view where, std::string_view what) {
    Write(LogKind::Exception, std::string(what), std::string("at ") + std::string(where));
}

void Log::Write(LogKind kind, std::string_view message, std::string_view stack) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    std::string msg(message), st(stack);
    if (s.console) {
        std::FILE* out = kind == LogKind::Info ? stdout : stderr;
        std::fprintf(out, "[%s] %s%s%s\n", kindName(kind), msg.c_str(), st.empty() ? "" : "\n  ", st.c_str());
    }
    if (s.file) {
        std::fprintf(s.file, "[%s] %s%s%s\n", kindName(kind), msg.c_str(), st.empty() ? "" : "\n  ", st.c_str());
        std::fflush(s.file);
    }
    // A listener that logs must not recurse into the listeners.
    if (s.dispatching) return;
    s.dispatching = true;
    auto copy = s.listeners;
    for (auto& [id, l] : copy) {
        try {
            l(msg, st, kind);
        } catch (...) {
        }
    }
    s.dispatching = false;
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
