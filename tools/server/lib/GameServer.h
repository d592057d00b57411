#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "game/online/wire/Wire.h"
#include "tools/server/lib/AccountService.h"
#include "tools/server/lib/FaultScript.h"
#include "tools/server/lib/Purchases.h"
#include "tools/server/lib/ServerRules.h"
#include "tools/server/lib/ServerStore.h"

namespace httplib {
class Server;
}

namespace skserver {

struct ServerOptions {
    std::string database;          // the SQLite file
    std::filesystem::path tables;  // the package's table sources
    Wire::Cipher cipher;           // envelopes DES-encrypted both ways when it says so
    RuleSettings rules;
    bool testPurchases = true;  // the stand-in pay provider's receipts say they are test purchases
    int threads = 32;           // connections served at once
    // Where the server's own lines go (start, refusals); never bodies, tokens or keys.
    std::function<void(const std::string&)> log;
};

// The game server: form posts of batches in, "HandleResponse" lists out, one SQLite store.
class GameServer {
public:
    // Throws std::runtime_error when the store or the tables cannot be opened.
    explicit GameServer(ServerOptions options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Listens on host:port (port 0: a free one) on threads of its own; the port taken.
    // Throws std::runtime_error when it cannot listen.
    int Start(const std::string& host = "127.0.0.1", int port = 0);
    // Ends held answers at once and waits for the threads.
    void Stop();
    // Where the game posts, e.g. "http://127.0.0.1:4711/VN/index.php".
    std::string Url() const;
    // The stand-in pay provider's address: pay orders as form posts.
    std::string PayUrl() const;

    struct Answer {
        int status = 200;
        std::string body;
        int holdMs = 0;  // hold the connection this long before answering (faults)
    };
    // One form post's body (application/x-www-form-urlencoded).
    Answer Handle(const std::string& formBody);

    FaultScript& faults() { return faults_; }
    ServerStore& store() { return store_; }
    AccountService& accounts() { return accounts_; }
    // Where the account service listens, e.g. "http://127.0.0.1:4711/User/index.php".
    std::string AccountUrl() const;
    const Rules& rules() const { return rules_; }
    const Purchases& purchases() const { return purchases_; }

private:
    std::string Reply(const Json& list) const;
    Json Serve(const Wire::Envelope& batch);
    void Hold(int ms);

    ServerOptions options_;
    ServerStore store_;
    AccountService accounts_;
    Rules rules_;
    Purchases purchases_;
    FaultScript faults_;
    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    std::string host_;
    int port_ = 0;
    std::mutex holdMutex_;
    std::condition_variable holdWake_;
    bool stopping_ = false;
};

}  // namespace skserver
