#pragma once
#include <memory>
#include <string>

#include "tools/server/lib/GameServer.h"

namespace skserver {

// The game server a run of the game starts in its own process when no other is named: loopback
// only, its database in the user folder (in memory when that cannot be written), the tables of the
// content folder, the envelope and result keys of the game settings.
class EmbeddedServer {
public:
    struct Setup {
        std::string userDir;
        std::string contentDir;
        Wire::Cipher cipher;
        std::string resultSignKey;
        std::function<void(const std::string&)> log;
        std::function<void(const std::string&)> error;
    };
    // The address to post to; empty (said through `error`) when no server could start.
    std::string Start(const Setup& setup);
    void Stop() { server_.reset(); }
    // Made-up rivals on the leaderboard (Leaderboards::Seed); nothing while stopped.
    void SeedLeaderboard(int count);
    // The account service's address on the same server; empty when none runs.
    std::string AccountUrl() const { return server_ ? server_->AccountUrl() : std::string(); }

private:
    std::unique_ptr<GameServer> server_;
};

}  // namespace skserver
