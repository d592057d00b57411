#pragma once
#include <sqlite3.h>

#include <string>

#include "game/core/base/Json.h"

namespace skserver {

// The players' leaderboard in the server's database: one row per player (alias, experience,
// medals), ranked by medals, then experience, then the earlier player.
class Leaderboards {
public:
    static constexpr int kTopCount = 50;
    static constexpr int kNearby = 5;  // places above and below the player

    // Creates the table when it is missing.
    static void Setup(sqlite3* db);
    // Keeps the player's row in step with the profile.
    static void Record(sqlite3* db, const Json& profile);
    // `count` made-up rivals for trying the boards out: ids from kSeedId + 1, "Rival<n>" with 10 × n
    // medals and 100 × n experience, so rival `count` leads. Seeding again rewrites the same rows.
    static constexpr int kSeedId = 1000000;
    static void Seed(sqlite3* db, int count);
    // The reply items of a leaderboard request, or null when `method` is none of them.
    static Json Serve(sqlite3* db, const Json& profile, const std::string& method, const Json& params);
};

}  // namespace skserver
