#pragma once
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/Http.h"
#include "engine/scene/World.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/time/TimeManager.h"
#include "game/data/local/Identifys.h"
#include "game/data/seams/PageController.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/online/client/Client.h"
#include "game/online/queue/PendingFiles.h"
#include "game/online/queue/Server.h"
#include "game/online/transport/ServerHelper.h"
#include "game/online/wire/Wire.h"
#include "tests/game/data/records/RecordsTestSupport.h"

namespace online_test {

// A game server stand-in on loopback: reads the wire as the real one must, applies each item text
// once per user and answers as its mode says.
class StandIn {
public:
    // Ok and ProcessError apply the items. Http500 and Garbage only record the batch, and Silent
    // returns before it reads or records anything.
    enum class Mode { Ok, Http500, Garbage, Silent, ProcessError };

    explicit StandIn(Wire::Cipher cipher = {}) : cipher_(std::move(cipher)) {
        server_.Post("/", [this](const httplib::Request& req, httplib::Response& res) { Answer(req, res); });
        // One request a connection: stopping never waits for an idle keep-alive.
        server_.set_keep_alive_max_count(1);
        // Binding comes before the thread starts, so the system has chosen the port and Url() is
        // valid once the constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits until the server is listening, so that neither a request nor stop() comes before
        // it runs. After five seconds the constructor goes on without an error.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!server_.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~StandIn() {
        // Has to come first: a handler in Silent mode would otherwise sleep on for up to ten
        // seconds, and the server thread could not be joined until it ended.
        release_ = true;
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

    void SetMode(Mode mode) {
        std::lock_guard lock(mutex_);
        mode_ = mode;
    }
    // The item texts applied, in order, and the batches received (decoded envelopes).
    std::vector<std::string> Applied() {
        // Returns a copy made under the lock, because a handler may append while the test looks at
        // the result.
        std::lock_guard lock(mutex_);
        return applied_;
    }
    std::vector<Wire::Envelope> Batches() {
        std::lock_guard lock(mutex_);
        return batches_;
    }
    std::vector<Wire::FormValues> Forms() {
        std::lock_guard lock(mutex_);
        return forms_;
    }

private:
    void Answer(const httplib::Request& req, httplib::Response& res) {
        // The mode is copied and the lock released before the wait. Holding it through a silent
        // answer would block SetMode and the getters, and a later SetMode does not change a
        // request already being answered.
        Mode mode;
        {
            std::lock_guard lock(mutex_);
            mode = mode_;
        }
        if (mode == Mode::Silent) {
            // Holds the answer until the client gives up (or the stand-in goes).
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!release_ && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return;
        }
        // Each step needs the one before: form, then opened text, then envelope. A failure at any
        // of them ends in status 400 with nothing recorded, which also happens when the client's
        // cipher differs from this one.
        auto form = Wire::ParseForm(req.body);
        auto text = form ? Wire::Unseal(form->rpcData, cipher_) : std::nullopt;
        auto envelope = text ? Wire::ParseEnvelope(*text) : std::nullopt;
        if (!envelope) {
            res.status = 400;
            return;
        }
        Json list = Json::array();
        {
            std::lock_guard lock(mutex_);
            forms_.push_back(*form);
            batches_.push_back(*envelope);
            // The key joins user and text, so a text sent twice by "u1" is applied once, while the
            // same text from "u2" counts as new. The batch list above still shows both deliveries.
            if (mode == Mode::Ok || mode == Mode::ProcessError)
                for (const auto& item : envelope->items)
                    if (seen_.insert(envelope->userId + "\n" + item).second) applied_.push_back(item);
        }
        switch (mode) {
            case Mode::Http500:
                res.status = 500;
                // The body is a well-formed reply with an empty list, so only the status tells the
                // client that the attempt failed.
                res.set_content(Wire::Seal(Wire::HandleResponseText(list), cipher_), "text/plain");
                return;
            case Mode::Garbage:
                res.set_content("<html>gateway</html>", "text/html");
                return;
            case Mode::ProcessError:
                // The items were already applied above; the error travels inside a normal reply
                // with a success status.
                list.push_back(Wire::ErrorItem("-32009", "old"));
                break;
            default:
                list.push_back(Wire::ReplyItem("DoNothing", nullptr));
        }
        res.set_content(Wire::Seal(Wire::HandleResponseText(list), cipher_), "text/plain");
    }

    Wire::Cipher cipher_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    // Guards the mode and the four records below. The release flag is atomic instead, because the
    // silent wait polls it without the lock.
    std::mutex mutex_;
    Mode mode_ = Mode::Ok;
    std::atomic<bool> release_{false};
    std::set<std::string> seen_;
    std::vector<std::string> applied_;
    std::vector<Wire::Envelope> batches_;
    std::vector<Wire::FormValues> forms_;
};

// A World with the records' tables, the request front, its queue and its sender, the user "u1"
// on device "d1", and the request files in their own folder.
class OnlineTest : public records_test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        Client::Install();
        Server::Install();
        ServerHelper::Install();
        clock = world_->CreateObject("TimeManager")->AddComponent<TimeManager>();
        // A fixed start time makes the time stamp inside each item text predictable until frames
        // run.
        clock->ResetServerTime(1700000000000.0);
        files = dir_ / "files";
        std::filesystem::create_directories(files);
        PendingFiles::Folder(files);
        Identifys::UserId("u1");
        Identifys::DeviceId("d1");
        // Transfers are polled in the Network phase, so a test moves the transport on by running
        // frames.
        world_->AddHook(engine::FramePhase::Network, [] { engine::Http::Poll(); });
    }
    void TearDown() override {
        // Ends the transfers before the base class takes the rest of the fixture down.
        engine::Http::Shutdown();
        RecordsTest::TearDown();
    }

    // New settings for this World: encryption and the key.
    void UseSettings(bool encrypt, const std::string& key) {
        // The counter gives each call a new file name, GameConfig1.json and then GameConfig2.json,
        // so a second call does not overwrite the first.
        const auto path = dir_ / ("GameConfig" + std::to_string(++settings_) + ".json");
        // The current platform's record sits at its index.
        const Json records = Json::array({Json{{"platform", "Official"}}, Json{{"platform", "AppStore"}},
                                          Json{{"platform", "GooglePlay"}, {"version", "2.1.0"}}});
        Json doc = {{"privateKey", key},
                    {"encrypt", encrypt},
                    {"platformConfigs", records},
                    {"currentPlatform", "GooglePlay"}};
        std::ofstream(path) << JsonText(doc);
        GameConfigManager::AssetPath(path.string());
        if (GameConfigManager::Exist())
            engine::World::DestroyImmediate(GameConfigManager::inst()->gameObject());
    }
    void UseServer(const std::string& url) { engine::Prefs::SetString("ServerAddress", url); }

    // Frames of `dt` real seconds until `done` or `maxFrames`.
    bool FramesUntil(const std::function<bool()>& done, int maxFrames = 600, double dt = 1.0 / 30.0) {
        // The condition is tested before each frame, so one that already holds costs no frame. The
        // world is told `dt` seconds passed while only about a millisecond is slept: 600 frames of
        // 1.0 are ten minutes for the world. The short sleep lets the server thread work.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            world_->Frame(dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // True at once when no batch runs, false when one is still running after the default 600
    // frames.
    bool BatchEnds() {
        return FramesUntil([] { return !ServerHelper::Running(); });
    }

    PendingFiles::List FileItems(const std::string& name) {
        // Reads without a cipher, and a read that yields no list counts as empty; use FileExists
        // to tell a missing file from an empty one.
        return PendingFiles::Read(name, Wire::Cipher{}).value_or(PendingFiles::List{});
    }
    std::string RawFile(const std::string& name) {
        // Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty
        // string.
        std::ifstream in(files / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool FileExists(const std::string& name) { return std::filesystem::exists(files / name); }
    std::vector<std::string> DialogTitles() {
        std::vector<std::string> out;
        for (const auto& d : *DialogFront::shown) out.push_back(d.title + "/" + d.message);
        return out;
    }

    TimeManager* clock = nullptr;
    std::filesystem::path files;

private:
    int settings_ = 0;
};

}  // namespace online_test
