/*
 * Runs a game server inside the calling process on a free loopback port and hands back its
 * address. Start tries the database file in the user folder first and then an in-memory database,
 * building a new server for each try. Seeding and the account address work only while a server is
 * held.
 */
#include "tools/server/lib/EmbeddedServer.h"

#include <filesystem>

#include "tools/server/lib/Leaderboards.h"

namespace skserver {

std::string EmbeddedServer::Start(const Setup& setup) {
    ServerOptions options;
    options.tables = std::filesystem::path(setup.contentDir) / "datapack" / "tables";
    options.cipher = setup.cipher;
    options.rules.resultSignKey = setup.resultSignKey;
    options.threads = 4;  // one player
    options.log = setup.log;
    const std::string file = (std::filesystem::path(setup.userDir) / "server.db").string();
    // Any exception on the first pass, not just one about the database, leads to the second; only
    // a failure of the second reaches `error`.
    for (const std::string& database : {file, std::string(":memory:")}) {
        options.database = database;
        try {
            server_ = std::make_unique<GameServer>(options);
            server_->Start("127.0.0.1", 0);
            if (database != file && setup.log)
                setup.log("the user folder takes no database: this run's progress is kept in memory");
            return server_->Url();
        } catch (const std::exception& e) {
            server_.reset();
            if (database != file && setup.error)
                setup.error(std::string("the embedded game server did not start: ") + e.what());
        }
    }
    return {};
}

void EmbeddedServer::SeedLeaderboard(int count) {
    if (server_) server_->store().Transaction([count](sqlite3* db) { Leaderboards::Seed(db, count); });
}

}  // namespace skserver
