#pragma once
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/net/Http.h"
#include "engine/scene/World.h"
#include "engine/storage/DataFolder.h"
#include "engine/time/Task.h"
#include "engine/time/Time.h"
#include "game/core/crypto/DESEncryption.h"
#include "game/data/settings/GameConfigManager.h"
#include "tests/support/TestSupport.h"

namespace store_test {

using test_support::LogEntries;

using Bytes = std::vector<std::uint8_t>;

inline Bytes ToBytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}
inline std::string ToText(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

inline Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline Bytes Encrypt(const Bytes& plain, const std::string& key) {
    std::string hex = DESEncryption::Encrypt(ToText(plain), key);
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// A zip archive in memory; a path ending in "/" is a folder entry. Entries are stored
// uncompressed so a test can find and damage one by its content.
inline Bytes MakeZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "sk-zip-XXXXXX").string();
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    ::close(fd);
    int err = 0;
    zip_t* z = zip_open(tmpl.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) throw std::runtime_error("zip_open failed");
    for (const auto& [path, content] : entries) {
        if (!path.empty() && path.back() == '/') {
            if (zip_dir_add(z, path.substr(0, path.size() - 1).c_str(), ZIP_FL_ENC_UTF_8) < 0)
                throw std::runtime_error(zip_strerror(z));
            continue;
        }
        zip_source_t* src = zip_source_buffer(z, content.data(), content.size(), 0);
        zip_int64_t index = zip_file_add(z, path.c_str(), src, ZIP_FL_ENC_UTF_8);
        if (index < 0) throw std::runtime_error(zip_strerror(z));
        zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    if (zip_close(z) != 0) throw std::runtime_error("zip_close failed");
    Bytes bytes = ReadFile(tmpl);
    std::filesystem::remove(tmpl);
    return bytes;
}

// Flips one byte inside the first occurrence of `marker`, so that entry fails its CRC check.
inline Bytes Damage(Bytes zip, const std::string& marker) {
    auto it = std::search(zip.begin(), zip.end(), marker.begin(), marker.end());
    if (it == zip.end()) throw std::logic_error("marker not in archive");
    *(it + static_cast<std::ptrdiff_t>(marker.size() / 2)) ^= 0x5A;
    return zip;
}

// Files served on loopback under /files/<name>. Each arrival is recorded with its query; a path
// can be made to fail its next requests with HTTP 500.
class FileServer {
public:
    struct Arrival {
        std::string path;
        std::string query;
    };

    FileServer() {
        server_.Get(R"(/files/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            std::string name = req.matches[1];
            std::string query;
            for (auto& [k, v] : req.params) query += (query.empty() ? "" : "&") + k + "=" + v;
            arrivals_.push_back({name, query});
            if (failures_[name] > 0) {
                --failures_[name];
                res.status = 500;
                return;
            }
            auto it = files_.find(name);
            if (it == files_.end()) {
                res.status = 404;
                return;
            }
            res.set_content(std::string(it->second.begin(), it->second.end()), "application/octet-stream");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!server_.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FileServer() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    std::string Url(const std::string& name) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/files/" + name;
    }
    void Serve(const std::string& name, Bytes bytes) {
        std::lock_guard lock(mutex_);
        files_[name] = std::move(bytes);
    }
    void FailNext(const std::string& name, int count) {
        std::lock_guard lock(mutex_);
        failures_[name] = count;
    }
    std::vector<Arrival> Arrivals() {
        std::lock_guard lock(mutex_);
        return arrivals_;
    }
    size_t Count() {
        std::lock_guard lock(mutex_);
        return arrivals_.size();
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::map<std::string, Bytes> files_;
    std::map<std::string, int> failures_;
    std::vector<Arrival> arrivals_;
};

// A world on the headless clock with a fresh data folder, game settings written by the test and
// HTTP polled once per frame.
class StoreTest : public ::testing::Test {
protected:
    static constexpr const char* kKey = "testKey8-asset";

    void SetUp() override {
        engine::Time::Reset();
        std::string tmpl = (std::filesystem::temp_directory_path() / "sk-store-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = tmpl;
        engine::DataFolder::SetRoot(dir_ / "data");
        world_ = std::make_unique<engine::World>();
        WriteSettings(false);
        world_->AddHook(engine::FramePhase::Network, [] { engine::Http::Poll(); });
    }
    void TearDown() override {
        engine::Http::Shutdown();
        world_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Read on the first use of the settings in this world.
    void WriteSettings(bool assetEncrypt) {
        auto path = dir_ / "GameConfig.json";
        std::ofstream(path) << R"({"assetPrivateKey": ")" << kKey << R"(", "assetEncrypt": )"
                            << (assetEncrypt ? "true" : "false")
                            << R"(, "platformConfigs": [{"platform": "Official"}]})";
        GameConfigManager::AssetPath(path.string());
    }

    // One frame of 1/30 s; a transfer started in it completes before the next frame, so the
    // virtual clock, not the machine, decides what happens when.
    void Frame() {
        world_->Frame(1.0 / 30);
        if (engine::Http::PendingCount() > 0) engine::Http::WaitAll(5);
    }
    // Frames until `done` or `seconds` of virtual time; returns `done()`.
    bool RunUntil(const std::function<bool()>& done, double seconds = 5) {
        const double end = engine::Time::realtimeAsDouble() + seconds;
        while (!done() && engine::Time::realtimeAsDouble() < end) Frame();
        return done();
    }

    std::filesystem::path dir_;
    std::unique_ptr<engine::World> world_;
    LogEntries log_;

private:
};

// Runs a task to its end inside a free task and keeps what it raised.
inline engine::Task Catching(engine::Task task, std::shared_ptr<std::string> error) {
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        *error = e.what();
    }
}

}  // namespace store_test
