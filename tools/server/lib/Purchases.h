#pragma once
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/core/base/Json.h"
#include "tools/server/lib/ServerRules.h"
#include "tools/server/lib/ServerStore.h"

namespace skserver {

// What a product credits, from the package's product table (every section: a product id means
// the same product on every channel).
struct ServerProduct {
    int gold = 0;
    int exGold = 0;   // the bonus of the first purchase under the product's tag
    std::string tag;  // the purchase record's key; none: every purchase is a first one
    std::vector<std::string> units;
};

// The purchase flow with a stand-in pay provider. The provider takes a pay order and records the
// purchase as pending; the player's next "GetGold" (or sign-in) credits every pending purchase in
// the batch's transaction and confirms each with "VerificationSuccess", so a purchase is credited
// once however often the client asks or however it ends.
class Purchases {
public:
    // iapData.json of the table folder; none there: no product can be bought.
    explicit Purchases(const std::filesystem::path& tables, bool test = true);

    static void Setup(sqlite3* db);

    // The provider's answer to a pay order ("Product_Id", "Role_Id", ...): "code=0&msg=<receipt>"
    // when it is taken, "code=1&msg=<why>" when refused.
    std::string Pay(ServerStore& store, const std::map<std::string, std::string>& order) const;
    // The "VerificationSuccess" items of the player's pending purchases, now credited to `profile`.
    Json Credit(sqlite3* db, Json& profile, int64_t serverTimeMs) const;

    // The pending purchases of a player.
    static int64_t PendingCount(sqlite3* db, int64_t playerId);

private:
    std::map<std::string, ServerProduct> products_;
    bool test_;
};

}  // namespace skserver
