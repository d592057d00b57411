/*
 * Ranks players from one table in the server's database and builds the replies to the two
 * leaderboard requests. Serve first writes the asking player's row from the profile it is given,
 * then queries a shared ranking expression, so the player appears with current figures. Seeded
 * rivals go through the same upsert as real players. Nothing here opens a transaction; the caller
 * supplies the database handle and decides what the writes belong to.
 */
#include "tools/server/lib/Leaderboards.h"

#include "game/online/wire/Wire.h"
#include "tools/server/lib/Sql.h"

namespace skserver {
namespace {

// The id as last sort key makes each rank unique and the order stable: ids 5 and 9, both with 30
// medals and 200 experience at the top, get ranks 1 and 2. Ranks are worked out over the whole
// table before a query filters them.
constexpr const char* kRanked =
    "WITH ranked AS (SELECT id, alias, exp, medal,"
    " ROW_NUMBER() OVER (ORDER BY medal DESC, exp DESC, id) AS rank FROM leaderboard) ";

// Reads columns by position, so the order must match the columns selected in kRanked.
Json Rows(Statement& s) {
    Json rows = Json::array();
    while (s.Step())
        rows.push_back({{"id", s.Int(0)},
                        {"UserAlias", s.Text(1)},
                        {"Exp", s.Int(2)},
                        {"Medal", s.Int(3)},
                        {"Rank", s.Int(4)}});
    return rows;
}

// A missing or non-numeric field counts as 0, which also satisfies the table's NOT NULL columns.
int64_t Number(const Json& profile, const char* key) {
    auto it = profile.find(key);
    return it != profile.end() && it->is_number() ? it->get<int64_t>() : 0;
}

// The friends' ids as the client sends them (texts, or numbers from older callers).
std::string IdList(const Json& params) {
    Json ids = Json::array();
    if (params.is_array() && !params.empty() && params[0].is_array())
        for (const Json& id : params[0]) {
            // Each id is converted on its own, so one bad entry is left out and the others still
            // count.
            try {
                ids.push_back(id.is_number() ? id.get<int64_t>() : std::stoll(id.get<std::string>()));
            } catch (const std::exception&) {
                // not a player id: nobody to show
            }
        }
    // The list goes back as JSON text so that a single bound parameter can carry any number of
    // ids; json_each unpacks it in the query.
    return JsonText(ids);
}

}  // namespace

void Leaderboards::Setup(sqlite3* db) {
    ExecSql(db,
            "CREATE TABLE IF NOT EXISTS leaderboard (id INTEGER PRIMARY KEY, alias TEXT NOT NULL,"
            " exp INTEGER NOT NULL, medal INTEGER NOT NULL)");
}

// Inserts the player's row or overwrites it, so repeated calls leave one row per id.
void Leaderboards::Record(sqlite3* db, const Json& profile) {
    Statement s(
        db,
        "INSERT INTO leaderboard (id, alias, exp, medal) VALUES (?, ?, ?, ?) ON CONFLICT(id) DO UPDATE"
        " SET alias = excluded.alias, exp = excluded.exp, medal = excluded.medal");
    s.Bind(1, Number(profile, "id"))
        .Bind(2, profile.value("UserAlias", std::string()))
        .Bind(3, Number(profile, "Exp"))
        .Bind(4, Number(profile, "Medal"))
        .Step();
}

void Leaderboards::Seed(sqlite3* db, int count) {
    for (int n = 1; n <= count; ++n) {
        Json rival = {{"id", kSeedId + n},
                      {"UserAlias", "Rival" + std::to_string(n)},
                      {"Exp", 100 * n},
                      {"Medal", 10 * n}};
        Record(db, rival);
    }
}

Json Leaderboards::Serve(sqlite3* db, const Json& profile, const std::string& method, const Json& params) {
    if (method == "GetTopPlayersLeaderboard") {
        Record(db, profile);
        Statement top(db,
                      (std::string(kRanked) + "SELECT * FROM ranked WHERE rank <= ? ORDER BY rank").c_str());
        top.Bind(1, int64_t{kTopCount});
        Statement near(db,
                       (std::string(kRanked) +
                        "SELECT * FROM ranked WHERE rank BETWEEN (SELECT rank FROM ranked WHERE id = ?) - ?"
                        " AND (SELECT rank FROM ranked WHERE id = ?) + ? ORDER BY rank")
                           .c_str());
        // The window's bounds are worked out separately, hence id and distance are bound twice. A
        // player at rank 12 sees 7 to 17; at rank 2 the lower bound is -3 and the list simply
        // starts at 1.
        near.Bind(1, Number(profile, "id")).Bind(2, int64_t{kNearby});
        near.Bind(3, Number(profile, "id")).Bind(4, int64_t{kNearby});
        return Json::array({Wire::ReplyItem("UpdateTopPlayersLeaderboardResult",
                                            {{"TopPlayers", Rows(top)}, {"RelatePlayers", Rows(near)}})});
    }
    if (method == "GetFriendsLeaderboard") {
        Record(db, profile);
        // The player is among the friends, so the list says where the player stands.
        Statement s(
            db, (std::string(kRanked) +
                 "SELECT * FROM ranked WHERE id = ? OR id IN (SELECT value FROM json_each(?)) ORDER BY rank")
                    .c_str());
        s.Bind(1, Number(profile, "id")).Bind(2, IdList(params));
        return Json::array({Wire::ReplyItem("UpdateFriendsLeaderboardResult", {{"FriendPlayers", Rows(s)}})});
    }
    // Null rather than an empty array: the caller tests is_array() to learn whether the request
    // was handled.
    return Json();
}

}  // namespace skserver
