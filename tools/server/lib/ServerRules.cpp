/*
 * Applies a player's requests to a JSON profile by the package's tables and builds the update that
 * reports the changes. Load reads the tables once. Apply checks the argument count, runs the
 * branch for the method and records in the Outcome which profile keys changed, whether it was a
 * sign-in, or why it was refused. Update later turns the collected keys into the reply. Argument
 * helpers throw on bad input and Apply turns that into an error, while profile helpers read
 * missing or odd fields as 0.
 */
#include "tools/server/lib/ServerRules.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "game/core/crypto/EncryptionUtils.h"

namespace skserver {
namespace {

// Each failure ends as a runtime_error naming the file; the "not an object" case is thrown inside
// the try so that it gets the path added as well.
Json ReadTable(const std::filesystem::path& dir, const char* name) {
    const auto path = dir / name;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("server tables: cannot read " + path.string());
    try {
        Json doc = Json::parse(in);
        if (!doc.is_object()) throw std::runtime_error("not an object");
        return doc;
    } catch (const std::exception& e) {
        throw std::runtime_error("server tables: " + path.string() + ": " + e.what());
    }
}

// Arguments arrive as the client wrote them: numbers, or texts of numbers from older callers.
int64_t IntArg(const Json& params, size_t i) {
    // A missing or unusable argument throws instead of counting as 0, so that Apply refuses the
    // request rather than acting on a made-up value.
    if (!params.is_array() || i >= params.size()) throw std::invalid_argument("missing argument");
    const Json& v = params[i];
    if (v.is_number_integer()) return v.get<int64_t>();
    // Rounds to the nearest whole number, with halves going to the even one under the default
    // rounding mode: 2.5 gives 2 and 3.5 gives 4.
    if (v.is_number()) return static_cast<int64_t>(std::nearbyint(v.get<double>()));
    if (v.is_string()) return std::stoll(v.get<std::string>());
    throw std::invalid_argument("argument is no number");
}

// A value that is not text is returned as its JSON text, so the number 7 and the text "7" name the
// same code.
std::string TextArg(const Json& params, size_t i) {
    if (!params.is_array() || i >= params.size()) throw std::invalid_argument("missing argument");
    const Json& v = params[i];
    return v.is_string() ? v.get<std::string>() : JsonText(v);
}

// The lenient counterpart of IntArg, for stored or optional fields: missing, of another type or
// unreadable all give 0, and texts of numbers are accepted.
int64_t IntField(const Json& map, const char* key) {
    auto it = map.find(key);
    if (it == map.end()) return 0;
    if (it->is_number()) return it->get<int64_t>();
    if (it->is_string()) {
        try {
            return std::stoll(it->get<std::string>());
        } catch (const std::exception&) {
            return 0;
        }
    }
    return 0;
}

// "0,100,250" gives {0, 100, 250} and an empty text gives an empty list. A part that is no number
// makes stoi throw, which stops the loading of the tables.
std::vector<int> IntList(const std::string& text) {
    std::vector<int> list;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) list.push_back(std::stoi(part));
    return list;
}

// Limits a 64-bit sum to the range of int, so large totals stop at the end of the range instead of
// wrapping.
int Clamp(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// A missing field starts from 0 and is created. Sums stop at the int limits: 2147483600 plus 100
// is stored as 2147483647.
void AddTo(Json& object, const std::string& key, int64_t n) {
    object[key] = Clamp(IntField(object, key.c_str()) + n);
}

// Takes the gold, or refuses the request (nothing changed) when the profile holds less.
bool Pay(Json& profile, int gold, Outcome& out) {
    // The check comes before the subtraction, so a refusal leaves the profile as it was; callers
    // must return when this gives false.
    if (IntField(profile, "Gold") < gold) {
        out.error = {"-32602", "not enough gold"};
        return false;
    }
    AddTo(profile, "Gold", -static_cast<int64_t>(gold));
    out.changed.insert("Gold");
    return true;
}

}  // namespace

// The experience, prop and unit experience tables are required, and a missing or broken one
// throws. The other three may be absent, but one that exists and cannot be parsed throws as well.
RuleTables RuleTables::Load(const std::filesystem::path& dir) {
    RuleTables t;
    const Json exp = ReadTable(dir, "expData.json");
    const Json props = ReadTable(dir, "propData.json");
    const Json units = ReadTable(dir, "unitUpgradeExpData.json");
    for (const auto& [key, row] : exp.items()) {
        const int level = std::stoi(key);
        t.levelExp[level] = row.value("exp", 0);
        t.levelGold[level] = row.value("gd", 0);
    }
    for (const auto& [code, row] : props.items())
        if (row.is_object()) t.propCount[code] = row.value("Count", 0);
    for (const auto& [code, row] : units.items()) {
        // Units without a list are skipped, so a lookup that finds a unit here has at least one
        // number to read.
        if (!row.is_string() || row.get<std::string>().empty()) continue;
        t.unitExp[code] = IntList(row.get<std::string>());
    }
    // Optional: a folder without them knows no achievements and no prices.
    const auto optional = [&dir](const char* name) {
        return std::filesystem::exists(dir / name) ? ReadTable(dir, name) : Json::object();
    };
    const Json achievements = optional("achievementData.json");
    for (auto it = achievements.begin(); it != achievements.end(); ++it)
        if (it->is_object())
            t.achievements[it.key()] = {Clamp(IntField(*it, "reward")), Clamp(IntField(*it, "gold"))};
    const Json costs = optional("unitUpgradeData.json");
    for (const auto& [code, row] : costs.items())
        if (row.is_object() && row.contains("cost") && row["cost"].is_string())
            t.unitCost[code] = IntList(row["cost"].get<std::string>());
    const Json infos = optional("unitInfo.json");
    for (const auto& [code, row] : infos.items())
        if (row.is_object()) t.unitAdvPrice[code] = row.value("advPri", 0);
    return t;
}

// The price of going up from `level`, read at that index. With the list "0,100,250", level 1 costs
// 100, level 2 costs 250 and level 3 is past the end and gives 0. Levels below 1 count as 1, and a
// unit without a list also gives 0, which the caller treats as nothing to pay.
int RuleTables::UpgradeCost(const std::string& code, int64_t level) const {
    auto it = unitCost.find(code);
    const int64_t index = std::max<int64_t>(level, 1);
    if (it == unitCost.end() || index >= static_cast<int64_t>(it->second.size())) return 0;
    return std::max(it->second[static_cast<size_t>(index)], 0);
}

// The experience at which the highest level starts; AddExp lets nobody go beyond it. With no
// levels loaded there is no cap short of INT_MAX.
int RuleTables::ExpCap() const {
    return levelExp.empty() ? INT_MAX : levelExp.rbegin()->second;
}

// Walks the levels upwards and keeps the last one whose starting experience is reached. With
// levels starting at 0, 100 and 300, an experience of 150 gives level 2; below every start the
// result is 1.
int RuleTables::LevelOf(int exp) const {
    int level = 1;
    for (const auto& [l, first] : levelExp)
        if (exp >= first) level = l;
    return level;
}

// The profile keys an update may carry; a key marked as changed but not listed here is never sent.
// The flag marks the ones sent as JSON text inside a string instead of as plain values.
const std::vector<ProfileKey>& ProfileKeys() {
    static const std::vector<ProfileKey> keys = {
        {"id", false},
        {"UserAlias", false},
        {"UserAliasData", true},
        {"PlayerTag", false},
        {"Gold", false},
        {"Exp", false},
        {"Medal", false},
        {"Intel", false},
        {"Level", false},
        {"GameEtc", true},
        {"PurchasedUnits", true},
        {"PurchasedProps", true},
        {"UnitsLevel", true},
        {"BattleRecord", true},
        {"LevelRecord", true},
        {"FixedPackData", true},
        {"Achievements", true},
        {"Zoom", false},
        {"IsProfileImported", false},
        {"FacebookId", false},
        {"GameCenterId", false},
        {"GooglePlayId", false},
        {"AmazonId", false},
        {"SocialUserId", false},
        {"ADShow", false},
        {"Linked", false},
        {"LuaDebug", false},
        {"CreateAt", false},
    };
    return keys;
}

// The starting profile of a new player. The nested shapes matter: the request branches append to
// these arrays and count in these objects, so a new counter or list belongs here with its empty
// value.
Json FreshProfile(int64_t id, const std::string& createdAt) {
    return Json{
        {"id", id},
        {"UserAlias", "Player" + std::to_string(id)},
        {"UserAliasData", {{"changed", 0}}},
        {"PlayerTag", ""},
        {"Gold", 1000},
        {"Exp", 0},
        {"Medal", 0},
        {"Intel", 0},
        {"GameEtc", {{"Toturial", Json::array()}, {"DailyBonus", Json::object()}}},
        {"PurchasedUnits", Json::array()},
        {"PurchasedProps", Json::object()},
        {"UnitsLevel", Json::object()},
        {"BattleRecord",
         {{"PvpWinCount", 0},
          {"TotalKills", 0},
          {"ZombieMaxWave", 0},
          {"PvpKills", 0},
          {"UsedPropsCnt", 0},
          {"TotalTime", 0}}},
        {"LevelRecord",
         {{"normal", Json::object()},
          {"win", Json::object()},
          {"dare", {{"stg", 0}, {"prd", 0}}},
          {"week", Json::object()}}},
        {"FixedPackData", Json::object()},
        {"Achievements", Json::object()},
        {"Zoom", 0},
        {"FacebookId", ""},
        {"GameCenterId", ""},
        {"GooglePlayId", ""},
        {"AmazonId", ""},
        {"ADShow", 0},
        {"Linked", 0},
        {"CreateAt", createdAt},
    };
}

// Picks the requested keys that are in both the key table and the profile; absent ones are left
// out rather than sent as null.
Json ProfileUpdate(const Json& profile, const std::set<std::string>& keys) {
    Json update = Json::object();
    for (const auto& key : ProfileKeys()) {
        if (!keys.contains(key.name)) continue;
        auto it = profile.find(key.name);
        if (it == profile.end()) continue;
        // A record travels as text: an object with "changed" at 1 is sent as the string
        // {"changed":1}, whereas Gold stays a number.
        update[key.name] = key.record ? Json(JsonText(*it)) : *it;
    }
    return update;
}

// Adds experience up to the cap: with a cap of 5000, a profile at 4990 that gains 30 ends at 5000.
void Rules::AddExp(Json& profile, int64_t gain, Outcome& out) const {
    profile["Exp"] = std::min(Clamp(IntField(profile, "Exp") + gain), tables_.ExpCap());
    out.changed.insert("Exp");
}

// Same as the longer form below, with the system clock as the server's time.
void Rules::Apply(Json& profile, const std::string& method, const Json& params, Outcome& out) const {
    using namespace std::chrono;
    Apply(profile, method, params, out,
          duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// Changes the profile in place and may stop halfway: NewChangeAlias sets the name before it reads
// its second argument, which can still throw. Callers must therefore pass a copy and drop it when
// out.error is set, as the batch loop does.
void Rules::Apply(Json& profile, const std::string& method, const Json& params, Outcome& out,
                  int64_t serverTimeMs) const {
    // Arguments of each served request; the client's time follows them.
    static const std::map<std::string, size_t> arity = {
        {"LoginWithChannel", 3},        {"NewChangeAlias", 2},      {"ChangeAliasAuto", 1},
        {"UpgradeUnitLevel", 1},        {"AdvUnlockUnit", 1},       {"PlayerUpgradeByExpAdd", 1},
        {"PurchaseProps", 1},           {"ResetDareModePeriod", 1}, {"HandleToturialStageData", 1},
        {"PostResultSig", 2},           {"ReceiveDailyBonus", 1},   {"GetGold", 0},
        {"ReceiveAchievmentReward", 1},
    };
    auto count = arity.find(method);
    // The extra one is the client's time, so PostResultSig needs exactly three elements and
    // GetGold one. A method missing from the map skips this check and ends as "not served" below.
    if (count != arity.end() && (!params.is_array() || params.size() != count->second + 1)) {
        out.error = {"-32602", "bad arguments"};
        return;
    }
    try {
        if (method == "LoginWithChannel") {
            // The third argument is the device's offset from UTC in seconds, as text.
            profile["Zoom"] = IntArg(params, 2);
            // The flag makes the closing update carry the whole profile and lets the batch loop
            // credit pending purchases.
            out.login = true;
        } else if (method == "NewChangeAlias") {
            const std::string alias = TextArg(params, 0);
            // Sending the current name again is accepted but neither counted nor reported as a
            // change.
            if (alias == profile.value("UserAlias", std::string())) return;
            profile["UserAlias"] = alias;
            out.changed.insert("UserAlias");
            // A nonzero second argument counts this as one of the player's name changes; with 0
            // the name changes without being counted.
            if (IntArg(params, 1) != 0) {
                AddTo(profile["UserAliasData"], "changed", 1);
                out.changed.insert("UserAliasData");
            }
        } else if (method == "ChangeAliasAuto") {
            profile["UserAlias"] = TextArg(params, 0);
            out.changed.insert("UserAlias");
        } else if (method == "UpgradeUnitLevel") {
            const std::string code = TextArg(params, 0);
            Json& levels = profile["UnitsLevel"];
            // A unit without a stored level counts as level 1, so its first upgrade stores 2.
            const int64_t level = std::max<int64_t>(IntField(levels, code.c_str()), 1);
            // The device paid before it sent: the same price here, refused as it refuses.
            const int cost = tables_.UpgradeCost(code, level);
            if (cost > 0 && !Pay(profile, cost, out)) return;
            auto list = tables_.unitExp.find(code);
            const size_t next = static_cast<size_t>(level + 1);
            // The experience gained sits at the index of the old level: going from 1 to 2 with the
            // list "0,10,25" makes `next` 2 and adds 10. A level past the end of the list adds
            // none.
            if (list != tables_.unitExp.end() && list->second.size() >= next)
                AddExp(profile, list->second[next - 1], out);
            levels[code] = Clamp(level + 1);
            out.changed.insert("UnitsLevel");
        } else if (method == "AdvUnlockUnit") {
            const std::string code = TextArg(params, 0);
            Json& units = profile["PurchasedUnits"];
            // Only a unit not yet owned is paid for, so a repeated unlock costs nothing. Payment
            // comes before the unit is added, and a refusal returns with the list untouched.
            if (std::find(units.begin(), units.end(), Json(code)) == units.end()) {
                auto price = tables_.unitAdvPrice.find(code);
                if (price != tables_.unitAdvPrice.end() && price->second > 0 &&
                    !Pay(profile, price->second, out))
                    return;
                units.push_back(code);
            }
            Json& levels = profile["UnitsLevel"];
            if (!levels.contains(code)) levels[code] = 1;
            out.changed.insert({"UnitsLevel", "PurchasedUnits"});
        } else if (method == "PlayerUpgradeByExpAdd") {
            auto gold = tables_.levelGold.find(static_cast<int>(IntArg(params, 0)));
            if (gold != tables_.levelGold.end()) AddTo(profile, "Gold", gold->second);
            // Marked even when the table has no such level, so the device still receives the
            // server's amount of gold.
            out.changed.insert("Gold");
        } else if (method == "PurchaseProps") {
            const std::string code = TextArg(params, 0);
            auto count = tables_.propCount.find(code);
            // Refused before anything is stored, so only codes from the table get a stock here.
            if (count == tables_.propCount.end()) {
                out.error = {"-32602", "no such prop"};
                return;
            }
            AddTo(profile["PurchasedProps"], code, count->second);
            out.changed.insert("PurchasedProps");
        } else if (method == "ResetDareModePeriod") {
            Json& dare = profile["LevelRecord"]["dare"];
            dare["prd"] = IntArg(params, 0);
            out.changed.insert("LevelRecord");
        } else if (method == "HandleToturialStageData") {
            const std::string stage = "st_" + std::to_string(IntArg(params, 0));
            Json& stages = profile["GameEtc"]["Toturial"];
            // Each stage is noted once: stage 3 is stored as "st_3", and sending it again leaves
            // the list as it is.
            if (std::find(stages.begin(), stages.end(), Json(stage)) == stages.end()) stages.push_back(stage);
            out.changed.insert("GameEtc");
        } else if (method == "PostResultSig") {
            PostResult(profile, params, out);
        } else if (method == "ReceiveDailyBonus") {
            ReceiveDailyBonus(profile, params, out, serverTimeMs);
        } else if (method == "GetGold") {
            // Nothing is changed in this branch; marking the key puts the current gold into the
            // closing update. Pending purchases are added by the batch loop once this returns.
            out.changed.insert("Gold");
        } else if (method == "ReceiveAchievmentReward") {
            // The device unlocks achievements itself, so an id of the table is taken as unlocked; its
            // reward is paid once.
            const std::string id = TextArg(params, 0);
            auto reward = tables_.achievements.find(id);
            if (reward == tables_.achievements.end()) {
                out.error = {"-32602", "no such achievement"};
                return;
            }
            Json& record = profile["Achievements"];
            if (!record.is_object()) record = Json::object();
            // A stored value other than 0 or "0" means the reward was paid. The repeat returns
            // without an error and without marking any key, so a device asking twice gets no
            // second payment.
            if (auto at = record.find(id); at != record.end() && *at != Json("0") && *at != Json(0)) return;
            record[id] = "1";
            AddTo(profile, "Gold", reward->second.gold);
            AddExp(profile, reward->second.exp, out);
            out.changed.insert({"Achievements", "Gold"});
        } else {
            // The rest of the send-at-once table (teams, markets, links) has no counterpart here.
            out.error = {"-32601", "not served"};
        }
    } catch (const std::exception&) {
        // Catches what the argument helpers and the JSON parser throw, so malformed input refuses
        // this one request and does not fail the batch.
        out.error = {"-32602", "bad arguments"};
    }
}

// Once a UTC day: the kinds' amounts (texts of numbers) credited, the record stamped with the
// server's time, counted, and given the next seed. A second collection the same day credits
// nothing, and the update puts the device's gold back to the server's.
void Rules::ReceiveDailyBonus(Json& profile, const Json& params, Outcome& out, int64_t serverTimeMs) {
    // The first argument is itself a JSON text. Broken JSON throws here, before the profile is
    // touched, and Apply reports bad arguments.
    const Json bonus = Json::parse(TextArg(params, 0));
    if (!bonus.is_object()) throw std::invalid_argument("bonus is no object");
    Json& etc = profile["GameEtc"];
    if (!etc.is_object()) etc = Json::object();
    Json& daily = etc["DailyBonus"];
    if (!daily.is_object()) daily = Json::object();
    // Marked before the same-day check, so the early return below still sends the server's gold
    // and record.
    out.changed.insert({"GameEtc", "Gold"});
    const int64_t now = serverTimeMs / 1000;
    const int64_t last = IntField(daily, "time");
    constexpr int64_t day = 86400;
    // Whole days since the epoch are compared, not 24 hours: collecting at second 86399 (day 0)
    // and again at 86400 (day 1) pays both times. A stored time of 0 means nothing was collected
    // yet.
    if (last > 0 && last / day == now / day) return;
    AddTo(profile, "Gold", IntField(bonus, "Gold"));
    const int64_t seed = IntField(daily, "seed");
    daily["time"] = now;
    daily["cnt"] = IntField(daily, "cnt") + 1;
    // The mask keeps the seed between 0 and 2147483647, and with such a seed the product still
    // fits in 64 bits. Seed 0 is followed by 12345, and seed 1 by 1103527590.
    daily["seed"] = (seed * 1103515245 + 12345) & 0x7fffffff;
}

// Checks a battle result's signature, then books its gold and statistics and whatever its game
// mode adds. All of this happens after the check, so a refused result changes nothing.
void Rules::PostResult(Json& profile, const Json& params, Outcome& out) const {
    const std::string text = TextArg(params, 0);
    const std::string signature = TextArg(params, 1);
    // The MD5 is taken over the text exactly as it arrived, followed by the key. Parsing and
    // writing it out again could change spacing or key order and break the match. Without a key no
    // result is accepted.
    if (settings_.resultSignKey.empty() ||
        EncryptionUtils::Md5Sum(text + settings_.resultSignKey) != signature) {
        out.error = {"-32201", "result refused"};
        return;
    }
    const Json map = Json::parse(text);
    if (!map.is_object()) throw std::invalid_argument("result is no object");
    const std::string mode = map.value("gameMode", std::string());
    const bool won = map.value("rst", std::string()) == "1";
    AddTo(profile, "Gold", IntField(map, "gold"));
    out.changed.insert("Gold");
    Json& battle = profile["BattleRecord"];
    AddTo(battle, "TotalKills", IntField(map, "uKills"));
    AddTo(battle, "TotalTime", IntField(map, "gameTime"));
    if (map.contains("usedProps")) {
        std::stringstream in(map.value("usedProps", std::string()));
        for (std::string code; std::getline(in, code, ',');) {
            Json& props = profile["PurchasedProps"];
            // Each mention uses one prop and the stock stops at 0: "a,b,a" takes two of a and one
            // of b and raises UsedPropsCnt by 3.
            props[code] = std::max<int64_t>(0, IntField(props, code.c_str()) - 1);
            AddTo(battle, "UsedPropsCnt", 1);
        }
        out.changed.insert("PurchasedProps");
    }
    out.changed.insert("BattleRecord");
    Json& levels = profile["LevelRecord"];
    const std::string lev = map.value("levID", std::string());
    if (mode == "Online") {
        // The medal change may be negative and the total stops at 0: a player with 5 medals who
        // loses 8 ends with 0.
        profile["Medal"] = std::max<int64_t>(0, IntField(profile, "Medal") + IntField(map, "medal"));
        AddTo(profile, "Intel", IntField(map, "intel"));
        if (won) {
            AddTo(battle, "PvpWinCount", 1);
            AddTo(battle, "PvpKills", IntField(map, "uKills"));
        }
        out.changed.insert({"Medal", "Intel"});
    } else if (mode == "Normal" && !lev.empty()) {
        // The sub-task mask only ever gains bits; a win is counted per level.
        Json& normal = levels["normal"];
        // Bits are joined with OR: a stored 5 and a new mask of 2 give 7, and a later mask of 1
        // leaves it at 7.
        normal[lev] = IntField(normal, lev.c_str()) | IntField(map, "tMask");
        if (won) AddTo(levels["win"], lev, 1);
        out.changed.insert("LevelRecord");
    } else if (mode == "Zombie") {
        // Keeps the best wave so far. BattleRecord was already marked as changed above, so no
        // further key is needed.
        battle["ZombieMaxWave"] = std::max(IntField(battle, "ZombieMaxWave"), IntField(map, "wave"));
    } else if (mode == "Dare" && map.value("isVic", std::string()) == "1") {
        Json& dare = levels["dare"];
        // Only a won run gets here, and a lower stage than the stored one does not replace it.
        dare["stg"] = std::max(IntField(dare, "stg"), IntField(map, "stage"));
        out.changed.insert("LevelRecord");
    }
}

// Builds the reply that closes a batch. A sign-in widens the changed keys to the whole key table;
// otherwise only the touched ones are sent. The server's time is added in either case, so a batch
// that changed nothing still gets an update.
Json Rules::Update(const Json& profile, const Outcome& batch, int64_t serverTimeMs) const {
    std::set<std::string> keys = batch.changed;
    if (batch.login)
        for (const auto& key : ProfileKeys()) keys.insert(key.name);
    Json update = ProfileUpdate(profile, keys);
    update["ServerTime"] = serverTimeMs;
    if (batch.login) {
        update["IAPEnable"] = settings_.iapEnable;
        if (settings_.updateList.is_object()) update["UpdateList"] = settings_.updateList;
        // Written after the profile's keys, so a value from the settings replaces one the profile
        // may hold.
        if (!settings_.luaDebug.empty()) update["LuaDebug"] = settings_.luaDebug;
    }
    return update;
}

}  // namespace skserver
