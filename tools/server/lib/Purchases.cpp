/*
 * Takes pay orders, stores each as a pending purchase and later credits it to the player's
 * profile. Pay and Credit meet only in the purchases table: Pay writes a row in a transaction of
 * its own, and Credit, working on the database handle of the batch being served, turns the
 * player's pending rows into gold, units and confirmations. The product list is read once in the
 * constructor and not changed afterwards. Setup must have created the table before either runs.
 */
#include "tools/server/lib/Purchases.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "game/online/wire/Wire.h"
#include "tools/server/lib/Sql.h"

namespace skserver {
namespace {

// These numbers are stored in the state column, so changing them would alter the meaning of rows
// already written.
enum State : int64_t { Pending = 0, Credited = 1 };

// Accepts a number or a text of one, such as 50 or "50"; a missing or unreadable value gives 0.
int IntValue(const Json& entry, const char* key) {
    auto it = entry.find(key);
    if (it == entry.end()) return 0;
    if (it->is_number()) return it->get<int>();
    try {
        return it->is_string() ? std::stoi(it->get<std::string>()) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

Purchases::Purchases(const std::filesystem::path& tables, bool test) : test_(test) {
    std::ifstream in(tables / "iapData.json", std::ios::binary);
    if (!in) return;
    // Parsing without exceptions yields a discarded value for broken JSON. That is no object, so
    // the product list stays empty and Pay refuses each order.
    const Json doc = Json::parse(in, nullptr, false);
    if (!doc.is_object()) return;
    for (const auto& [section, entries] : doc.items()) {
        if (!entries.is_object()) continue;
        for (const auto& [key, entry] : entries.items()) {
            if (!entry.is_object() || !entry.contains("productId")) continue;
            ServerProduct p;
            p.gold = IntValue(entry, "gold");
            p.exGold = IntValue(entry, "exGold");
            p.tag = entry.value("tag", std::string());
            std::stringstream units(entry.value("units", std::string()));
            for (std::string code; std::getline(units, code, ',');)
                if (!code.empty()) p.units.push_back(code);
            // emplace keeps the first entry of a product id; the same id in a later section
            // changes nothing.
            products_.emplace(entry["productId"].get<std::string>(), std::move(p));
        }
    }
}

void Purchases::Setup(sqlite3* db) {
    ExecSql(db,
            "CREATE TABLE IF NOT EXISTS purchases (receipt TEXT PRIMARY KEY, player_id INTEGER NOT NULL,"
            " product_id TEXT NOT NULL, state INTEGER NOT NULL)");
}

// Checks the product and the form of the player id before touching the database. The transaction
// leaves `receipt` empty when the player has no row in users, and that emptiness selects the
// refusal at the end.
std::string Purchases::Pay(ServerStore& store, const std::map<std::string, std::string>& order) const {
    auto field = [&order](const char* key) {
        auto it = order.find(key);
        return it == order.end() ? std::string() : it->second;
    };
    const std::string productId = field("Product_Id");
    if (!products_.contains(productId)) return "code=1&msg=no such product";
    int64_t player = 0;
    try {
        player = std::stoll(field("Role_Id"));
    } catch (const std::exception&) {
        return "code=1&msg=no such player";
    }
    std::string receipt;
    store.Transaction([&](sqlite3* db) {
        Statement known(db, "SELECT 1 FROM users WHERE id = ?");
        known.Bind(1, player);
        if (!known.Step()) return;
        // Twelve random bytes in hex give a receipt of 24 characters, the table's primary key.
        Statement id(db, "SELECT lower(hex(randomblob(12)))");
        id.Step();
        receipt = id.Text(0);
        Statement put(db,
                      "INSERT INTO purchases (receipt, player_id, product_id, state) VALUES (?, ?, ?, ?)");
        put.Bind(1, receipt).Bind(2, player).Bind(3, productId).Bind(4, int64_t{Pending}).Step();
    });
    return receipt.empty() ? "code=1&msg=no such player" : "code=0&msg=" + receipt;
}

// Credits pending purchases in the order they were paid, which decides which of several gets the
// first-purchase bonus. Each confirmation carries the profile as it stands after that purchase:
// two products of 100 gold on a profile of 1000 report 1100 and then 1200.
Json Purchases::Credit(sqlite3* db, Json& profile, int64_t serverTimeMs) const {
    const int64_t player = profile.value("id", int64_t{0});
    // The rows are copied out and the query closed before the loop updates the same table.
    std::vector<std::pair<std::string, std::string>> pending;  // receipt, product
    {
        Statement s(
            db, "SELECT receipt, product_id FROM purchases WHERE player_id = ? AND state = ? ORDER BY rowid");
        s.Bind(1, player).Bind(2, int64_t{Pending});
        while (s.Step()) pending.emplace_back(s.Text(0), s.Text(1));
    }
    Json items = Json::array();
    for (const auto& [receipt, productId] : pending) {
        std::set<std::string> keys = {"Gold"};
        auto product = products_.find(productId);
        if (product != products_.end()) {
            const ServerProduct& bought = product->second;
            Json& record = profile["FixedPackData"];
            if (!record.is_object()) record = Json::object();
            // Must be worked out before record[bought.tag] is touched below, since that access
            // creates the key. With 100 gold and a bonus of 50, the first purchase under a tag
            // adds 150 and the next 100.
            const bool first = bought.tag.empty() || !record.contains(bought.tag);
            profile["Gold"] = profile.value("Gold", int64_t{0}) + bought.gold + (first ? bought.exGold : 0);
            if (!bought.tag.empty()) {
                const Json& count = record[bought.tag];
                record[bought.tag] = (count.is_number() ? count.get<int64_t>() : 0) + 1;
                keys.insert("FixedPackData");
            }
            Json& units = profile["PurchasedUnits"];
            Json& levels = profile["UnitsLevel"];
            for (const std::string& code : product->second.units) {
                // A unit the player already has is not listed twice, and an existing level is kept
                // rather than set back to 1.
                if (std::find(units.begin(), units.end(), Json(code)) == units.end()) units.push_back(code);
                if (!levels.contains(code)) levels[code] = 1;
                keys.insert({"PurchasedUnits", "UnitsLevel"});
            }
        }
        // Marking the row on the same handle that carries the batch ties it to the profile change;
        // a later call no longer finds the purchase pending.
        Statement done(db, "UPDATE purchases SET state = ? WHERE receipt = ?");
        done.Bind(1, int64_t{Credited}).Bind(2, receipt).Step();
        Json update = ProfileUpdate(profile, keys);
        update["ServerTime"] = serverTimeMs;
        update["ProductId"] = productId;
        update["ReceiptId"] = receipt;
        update["Test"] = test_ ? "True" : "False";
        items.push_back(Wire::ReplyItem("VerificationSuccess", update));
    }
    return items;
}

// COUNT gives a row even when nothing matches, so the result can be read without checking Step; a
// player without purchases gives 0.
int64_t Purchases::PendingCount(sqlite3* db, int64_t playerId) {
    Statement s(db, "SELECT COUNT(*) FROM purchases WHERE player_id = ? AND state = ?");
    s.Bind(1, playerId).Bind(2, int64_t{Pending}).Step();
    return s.Int(0);
}

}  // namespace skserver
