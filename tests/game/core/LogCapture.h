/*
 * Gives a test its own record of the engine log: a listener copies each message and its kind into
 * a list that can be counted by exact text.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/base/Log.h"

// Collects the log entries written while it lives, console muted.
class LogCapture {
public:
    struct Entry {
        std::string message;
        engine::LogKind kind;
    };
    LogCapture() {
        engine::Log::SetConsole(false);
        id_ = engine::Log::AddListener([this](const std::string& m, const std::string&, engine::LogKind k) {
            entries.push_back({m, k});
        });
    }
    ~LogCapture() {
        // The listener holds this object's address, so it has to go before the entries do.
        engine::Log::RemoveListener(id_);
        engine::Log::SetConsole(true);
    }
    int Count(engine::LogKind kind, const std::string& message) const {
        int n = 0;
        for (auto& e : entries) n += e.kind == kind && e.message == message;
        return n;
    }
    std::vector<Entry> entries;

private:
    int id_;
};
