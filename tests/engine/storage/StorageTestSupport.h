#pragma once
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace storage_test {

// A fresh folder per test, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "sk-storage-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto& e : std::filesystem::directory_iterator(path_)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::filesystem::path path_;
};

// Collects the error entries logged while it lives.
class ErrorLog {
public:
    ErrorLog() {
        id_ = engine::Log::AddListener([this](const std::string& m, const std::string&, engine::LogKind kind) {
            if (kind == engine::LogKind::Error) errors.push_back(m);
        });
    }
    ~ErrorLog() { engine::Log::RemoveListener(id_); }
    bool Mentions(const std::string& text) const {
        for (auto& e : errors)
            if (e.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> errors;

private:
    int id_;
};

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

}  // namespace storage_test
