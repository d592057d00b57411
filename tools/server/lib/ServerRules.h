#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/core/base/Json.h"

namespace skserver {

// The few columns of the data package's tables that the server's rules read.
struct RuleTables {
    std::map<int, int> levelExp;   // level -> first experience of that level
    std::map<int, int> levelGold;  // level -> gold for reaching it
    std::map<std::string, int> propCount;
    std::map<std::string, std::vector<int>> unitExp;   // unit -> experience per level
    std::map<std::string, std::vector<int>> unitCost;  // unit -> gold of each upgrade step
    std::map<std::string, int> unitAdvPrice;           // unit -> gold of its early unlock
    struct AchievementReward {
        int exp = 0, gold = 0;
    };
    std::map<std::string, AchievementReward> achievements;  // achievement id -> its reward

    // expData.json, propData.json and unitUpgradeExpData.json of a table folder (the package's
    // sources), and achievementData.json and the prices of unitUpgradeData.json and unitInfo.json
    // when the folder has them. Throws std::runtime_error naming the file that is missing or
    // malformed.
    static RuleTables Load(const std::filesystem::path& dir);

    int ExpCap() const;
    // The gold of upgrading the unit from `level`: entry max(level, 1) of its cost list, as the
    // game reads it; 0 when the tables name none.
    int UpgradeCost(const std::string& code, int64_t level) const;
    int LevelOf(int exp) const;
};

// What a server decides beyond the tables.
struct RuleSettings {
    std::string resultSignKey;  // the battle result's digest key
    bool iapEnable = true;
    Json updateList;       // sent at sign-in when an object
    std::string luaDebug;  // a signed diagnostic script sent at sign-in, none when empty
    // The profile key a social binding fills besides "SocialUserId": the store's account id.
    std::string socialIdKey = "GooglePlayId";
};

// The profile keys in the order the client imports them; "record" keys travel as JSON texts.
struct ProfileKey {
    const char* name;
    bool record;
};
const std::vector<ProfileKey>& ProfileKeys();

// A new player's profile; records are held parsed.
Json FreshProfile(int64_t id, const std::string& createdAt);
// The update of the given keys in import order, records as JSON texts.
Json ProfileUpdate(const Json& profile, const std::set<std::string>& keys);

// What one request item did.
struct Outcome {
    std::set<std::string> changed;
    bool login = false;
    std::optional<std::pair<std::string, std::string>> error;  // a "ProcessError" code and message
};

// The server's side of every request: the local-first requests by the rules the client applied
// before it sent them, the result post after its digest checks out, sign-in.
class Rules {
public:
    Rules(RuleTables tables, RuleSettings settings)
        : tables_(std::move(tables)), settings_(std::move(settings)) {}

    // `params` are the item's "params" (the arguments, then the client's time).
    void Apply(Json& profile, const std::string& method, const Json& params, Outcome& out) const;
    // The same at the server's time (milliseconds since 1970, UTC), which the daily bonus stamps.
    void Apply(Json& profile, const std::string& method, const Json& params, Outcome& out,
               int64_t serverTimeMs) const;
    // The reply's "UpdateProfile" value after a batch.
    Json Update(const Json& profile, const Outcome& batch, int64_t serverTimeMs) const;

    const RuleSettings& settings() const { return settings_; }

private:
    void AddExp(Json& profile, int64_t gain, Outcome& out) const;
    void PostResult(Json& profile, const Json& params, Outcome& out) const;
    static void ReceiveDailyBonus(Json& profile, const Json& params, Outcome& out, int64_t serverTimeMs);

    RuleTables tables_;
    RuleSettings settings_;
};

}  // namespace skserver
