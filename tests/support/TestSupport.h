/*
 * Gives a test its own folder and catches what the engine logs. Each helper sets up in its
 * constructor and cleans up in its destructor, so it works for the scope it is declared in. The
 * two collectors listen to the same global log: one keeps entries with their kind, the other keeps
 * errors alone and leaves the console as it is.
 */
#pragma once
// Helpers shared by the test programs: a temporary folder and log collectors.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace test_support {

// A fresh folder per test, removed afterwards.
class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the six X in place and creates the folder, so the string must be
        // writable and holds the real path afterwards.
        std::string tmpl = (std::filesystem::temp_directory_path() / "sk-test-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~TempDir() {
        // The error_code form reports a file-system error instead of throwing, which a destructor
        // must not do.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the same folder while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // File names in the folder, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto& e : std::filesystem::directory_iterator(path_))
            out.push_back(e.path().filename().string());
        // Directory order is unspecified; sorting lets a test compare whole lists.
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::filesystem::path path_;
};

// Every entry logged while it lives, with its kind; the console is muted meanwhile.
class LogEntries {
public:
    struct Entry {
        std::string message;
        engine::LogKind kind;
    };
    LogEntries() {
        engine::Log::SetConsole(false);
        id_ = engine::Log::AddListener([this](const std::string& m, const std::string&, engine::LogKind k) {
            entries.push_back({m, k});
        });
    }
    ~LogEntries() {
        // The listener holds a pointer to this object, so it has to be gone before the object is.
        engine::Log::RemoveListener(id_);
        engine::Log::SetConsole(true);
    }
    LogEntries(const LogEntries&) = delete;
    LogEntries& operator=(const LogEntries&) = delete;
    int Count(engine::LogKind kind, const std::string& message) const {
        int n = 0;
        for (auto& e : entries) n += e.kind == kind && e.message == message;
        return n;
    }
    // Entries of that kind whose message contains the text.
    int CountContaining(engine::LogKind kind, const std::string& text) const {
        int n = 0;
        for (auto& e : entries) n += e.kind == kind && e.message.find(text) != std::string::npos;
        return n;
    }
    std::vector<Entry> entries;

private:
    int id_;
};

// The error entries logged while it lives.
class ErrorLog {
public:
    ErrorLog() {
        id_ =
            engine::Log::AddListener([this](const std::string& m, const std::string&, engine::LogKind kind) {
                if (kind == engine::LogKind::Error) errors.push_back(m);
            });
    }
    ~ErrorLog() { engine::Log::RemoveListener(id_); }
    ErrorLog(const ErrorLog&) = delete;
    ErrorLog& operator=(const ErrorLog&) = delete;
    bool Mentions(const std::string& text) const {
        for (auto& e : errors)
            if (e.find(text) != std::string::npos) return true;
        return false;
    }
    // Each error ends in a newline; the result is empty when none was logged.
    std::string All() const {
        std::string out;
        for (auto& e : errors) out += e + "\n";
        return out;
    }
    std::vector<std::string> errors;

private:
    int id_;
};

}  // namespace test_support
