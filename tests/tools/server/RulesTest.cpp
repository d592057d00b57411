// The server's request rules on a profile, without the store or the wire.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>

#include "tests/tools/server/ServerTestSupport.h"
#include "tools/server/lib/ServerRules.h"

namespace {

using skserver::Outcome;

// Runs requests straight through skserver::Rules on a profile held in memory and checks the
// resulting profile, the set of changed keys and the error code. SetUp writes the tables to a
// temporary directory, loads them and starts from a fresh profile with 1000 gold. The profile
// lives on between Apply calls, so in most case tables a row builds on the rows above it and their
// order matters. Tests that need other tables or settings build a new Rules over the same
// directory and keep the profile.
class Rules : public ::testing::Test {
protected:
    void SetUp() override {
        // The files have to exist before RuleTables::Load reads the directory below.
        server_test::WriteTables(dir.path());
        skserver::RuleSettings settings;
        settings.resultSignKey = server_test::kResultKey;
        rules = std::make_unique<skserver::Rules>(skserver::RuleTables::Load(dir.path()), settings);
        profile = skserver::FreshProfile(7, "2026-01-01 00:00:00");
    }
    // The arguments are taken by value, so adding the time does not alter the caller's case table.
    // Each call gets its own Outcome, so changed keys do not add up over calls.
    Outcome Apply(const std::string& method, Json arguments) {
        arguments.push_back(1234);  // the client's time ends every item
        Outcome out;
        rules->Apply(profile, method, arguments, out);
        return out;
    }

    test_support::TempDir dir;
    std::unique_ptr<skserver::Rules> rules;
    Json profile;
};

// Each local-first request changes what the client's records and handler changed before it sent
// it, and names exactly those keys.
TEST_F(Rules, LocalFirstRequestsApplyTheClientsRules) {
    struct Case {
        const char* method;
        Json arguments;
        std::set<std::string> changed;
        std::function<void(const Json&)> check;
    };
    // The rows share one profile. The rename with flag 1 raises the counter to 1, flag 0 leaves it
    // there, and asking for the name already held changes no key even with flag 1. Unlocking C0
    // twice keeps one entry but names both keys each time. E9 was never unlocked, yet its upgrade
    // ends at level 2, and it earns no Exp.
    const std::vector<Case> cases = {
        {"ChangeAliasAuto",
         {"Auto"},
         {"UserAlias"},
         [](const Json& p) { EXPECT_EQ(p["UserAlias"], "Auto"); }},
        {"NewChangeAlias",
         {"Named", 1},
         {"UserAlias", "UserAliasData"},
         [](const Json& p) {
             EXPECT_EQ(p["UserAlias"], "Named");
             EXPECT_EQ(p["UserAliasData"]["changed"], 1);
         }},
        {"NewChangeAlias",
         {"Free", 0},
         {"UserAlias"},
         [](const Json& p) { EXPECT_EQ(p["UserAliasData"]["changed"], 1) << "flag 0 counts no change"; }},
        {"NewChangeAlias",
         {"Free", 1},
         {},
         [](const Json& p) { EXPECT_EQ(p["UserAliasData"]["changed"], 1); }},
        {"AdvUnlockUnit",
         {"C0"},
         {"UnitsLevel", "PurchasedUnits"},
         [](const Json& p) {
             EXPECT_EQ(p["PurchasedUnits"], Json::array({"C0"}));
             EXPECT_EQ(p["UnitsLevel"]["C0"], 1);
         }},
        {"AdvUnlockUnit",
         {"C0"},
         {"UnitsLevel", "PurchasedUnits"},
         [](const Json& p) { EXPECT_EQ(p["PurchasedUnits"].size(), 1u) << "a unit is owned once"; }},
        {"UpgradeUnitLevel",
         {"C0"},
         {"UnitsLevel", "Exp"},
         [](const Json& p) {
             // The unlock above put C0 at level 1, so this upgrade brings it to 2.
             EXPECT_EQ(p["UnitsLevel"]["C0"], 2);
             EXPECT_EQ(p["Exp"], 13);
         }},
        {"UpgradeUnitLevel",
         {"E9"},
         {"UnitsLevel"},
         [](const Json& p) { EXPECT_EQ(p["UnitsLevel"]["E9"], 2); }},
        {"PlayerUpgradeByExpAdd", {2}, {"Gold"}, [](const Json& p) { EXPECT_EQ(p["Gold"], 1200); }},
        {"PurchaseProps",
         {"P1"},
         {"PurchasedProps"},
         [](const Json& p) { EXPECT_EQ(p["PurchasedProps"]["P1"], 5); }},
        {"ResetDareModePeriod",
         {4},
         {"LevelRecord"},
         [](const Json& p) { EXPECT_EQ(p["LevelRecord"]["dare"]["prd"], 4); }},
        {"HandleToturialStageData",
         {3},
         {"GameEtc"},
         [](const Json& p) { EXPECT_EQ(p["GameEtc"]["Toturial"], Json::array({"st_3"})); }},
    };
    for (const auto& c : cases) {
        // The arguments are part of the trace because several rows use the same method.
        SCOPED_TRACE(std::string(c.method) + " " + JsonText(c.arguments));
        const Outcome out = Apply(c.method, c.arguments);
        EXPECT_FALSE(out.error);
        // Compared as whole sets, so a key named without need fails as well as a missing one.
        // These names decide what a later update sends to the client.
        EXPECT_EQ(out.changed, c.changed);
        c.check(profile);
    }
}

// The daily bonus is credited once a UTC day, at the server's time, whatever the client asks.
TEST_F(Rules, TheDailyBonusIsCreditedOnceAUtcDay) {
    constexpr int64_t midnightMs = 1798416000000;  // 2026-12-28 00:00 UTC
    struct Step {
        const char* name;
        int64_t atMs;
        std::string bonus;
        int gold;  // after the step
        int count;
    };
    // Gold goes 1000 + 150 = 1150, stays there one second before midnight, then 1150 + 120 = 1270
    // exactly at the next midnight. The amount may be a text or a number. A bonus without gold
    // still counts as a collection.
    const Step steps[] = {
        {"first collection", midnightMs + 5000, R"({"Gold":"150"})", 1150, 1},
        {"again the same day", midnightMs + 86399000, R"({"Gold":"150"})", 1150, 1},
        {"the next day, a number", midnightMs + 86400000, R"({"Gold":120})", 1270, 2},
        {"no gold member", midnightMs + 2 * 86400000, R"({})", 1270, 3},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        Outcome out;
        // Called directly instead of through Apply, because the server's time has to be given; the
        // 1234 in the arguments is the client's time and has no say.
        rules->Apply(profile, "ReceiveDailyBonus", Json::array({s.bonus, 1234}), out, s.atMs);
        EXPECT_FALSE(out.error);
        // The repeat on the same day names both keys too, so its answer carries the server's gold
        // and bonus record although nothing was credited.
        EXPECT_EQ(out.changed, (std::set<std::string>{"GameEtc", "Gold"}));
        EXPECT_EQ(profile["Gold"], s.gold);
        const Json& daily = profile["GameEtc"]["DailyBonus"];
        EXPECT_EQ(daily["cnt"], s.count);
        // The record keeps seconds while the step has milliseconds, hence the extra division. Both
        // sides come to the same day number, 20815 for the first step.
        EXPECT_EQ(daily["time"].get<int64_t>() / 86400, s.atMs / 1000 / 86400);
    }
    // Each collection draws the next seed from the last.
    const Json first = profile["GameEtc"]["DailyBonus"]["seed"];
    Outcome out;
    // Twice the timestamp is simply a much later day, so this counts as a new collection and moves
    // the seed.
    rules->Apply(profile, "ReceiveDailyBonus", Json::array({R"({"Gold":"1"})", 1234}), out, midnightMs * 2);
    EXPECT_NE(profile["GameEtc"]["DailyBonus"]["seed"], first);
    // The text is valid JSON but an array, not an object, and is refused as a bad argument.
    EXPECT_EQ(Apply("ReceiveDailyBonus", {"[1]"}).error->first, "-32602");
}

TEST_F(Rules, RefusedRequestsAnswerAServerErrorCode) {
    struct Case {
        const char* method;
        Json arguments;
        const char* code;
    };
    // The codes follow JSON-RPC: -32602 for bad parameters, -32601 for an unknown method. The
    // empty array leaves only the time that Apply adds, so the unit is missing.
    const std::vector<Case> cases = {
        {"PurchaseProps", {"P404"}, "-32602"},  // no such prop
        {"PlayerUpgradeByExpAdd", {"x"}, "-32602"},
        {"UpgradeUnitLevel", Json::array(), "-32602"},
        {"CreateTeam", {"t"}, "-32601"},  // a send-at-once name this server does not serve
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        const Outcome out = Apply(c.method, c.arguments);
        ASSERT_TRUE(out.error);
        EXPECT_EQ(out.error->first, c.code);
    }
}

// An achievement's reward is paid once, whether the server's record held the id waiting or the
// device unlocked it alone; an id the table lacks is refused.
TEST_F(Rules, AnAchievementRewardIsPaidOnce) {
    // The first three rows are unpaid states (no entry, "0" as text, 0 as number) and each pays
    // 250 gold and 100 Exp. The entry "1" means paid already: no error, but no key changes either.
    const struct {
        Json record;
        const char* id;
        std::set<std::string> changed;
        int gold, exp;
    } cases[] = {
        {Json::object(), "4", {"Achievements", "Gold", "Exp"}, 1250, 100},
        {{{"4", "0"}}, "4", {"Achievements", "Gold", "Exp"}, 1250, 100},
        {{{"4", 0}}, "4", {"Achievements", "Gold", "Exp"}, 1250, 100},
        {{{"4", "1"}}, "4", {}, 1000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(JsonText(c.record));
        // Started afresh for each row, unlike the other tables, so every row counts from 1000
        // gold.
        profile = skserver::FreshProfile(7, "2026-01-01 00:00:00");
        profile["Achievements"] = c.record;
        const Outcome out = Apply("ReceiveAchievmentReward", {c.id});
        EXPECT_FALSE(out.error);
        EXPECT_EQ(out.changed, c.changed);
        EXPECT_EQ(profile["Achievements"][c.id], "1");
        EXPECT_EQ(profile["Gold"], c.gold);
        EXPECT_EQ(profile["Exp"], c.exp);
        // The first claim left the entry at "1", which is what stops this one, whatever the record
        // was before.
        EXPECT_TRUE(Apply("ReceiveAchievmentReward", {c.id}).changed.empty())
            << "a second claim pays nothing";
    }
    const Outcome unknown = Apply("ReceiveAchievmentReward", {"99"});
    ASSERT_TRUE(unknown.error);
    EXPECT_EQ(unknown.error->first, "-32602");
}

// The result post is settled only behind its digest under the server's key.
TEST_F(Rules, TheResultPostIsSettledOnlyWithAValidDigest) {
    const Json map = {{"gameMode", "Online"}, {"rst", "1"},    {"gold", "250"},     {"medal", "15"},
                      {"intel", "2"},         {"uKills", "9"}, {"gameTime", "120"}, {"usedProps", "P1"}};
    // The digest covers the exact characters, so this one string is both signed and sent.
    // Serialising the map a second time in another form would not match.
    const std::string text = JsonText(map);
    // The key is appended to the text before hashing.
    const std::string good = EncryptionUtils::Md5Sum(text + server_test::kResultKey);
    // Two packs, so that the one spent in the match shows as 1 and not as an empty stock.
    profile["PurchasedProps"]["P1"] = 2;

    // One digest has the right length but is made up; the other is computed properly under a
    // different key.
    for (const std::string& bad : {std::string(32, '0'), EncryptionUtils::Md5Sum(text + "other-key000000")}) {
        const Outcome refused = Apply("PostResultSig", {text, bad});
        ASSERT_TRUE(refused.error);
        EXPECT_EQ(refused.error->first, "-32201");
    }
    // Neither refusal touched the profile.
    EXPECT_EQ(profile["Gold"], 1000);

    const Outcome out = Apply("PostResultSig", {text, good});
    EXPECT_FALSE(out.error);
    EXPECT_EQ(profile["Gold"], 1250);
    EXPECT_EQ(profile["Medal"], 15);
    EXPECT_EQ(profile["Intel"], 2);
    // The post names P1 among the used props, which takes one of the two packs.
    EXPECT_EQ(profile["PurchasedProps"]["P1"], 1);
    EXPECT_EQ(profile["BattleRecord"]["PvpWinCount"], 1);
    EXPECT_EQ(profile["BattleRecord"]["TotalKills"], 9);
    EXPECT_EQ(profile["BattleRecord"]["UsedPropsCnt"], 1);

    // Medals never go below zero.
    const std::string lost = JsonText(Json{{"gameMode", "Online"}, {"rst", "-1"}, {"medal", "-40"}});
    // The win above left 15 medals and 15 - 40 would be -25, so the result is held at 0. The new
    // text needs a digest of its own.
    Apply("PostResultSig", {lost, EncryptionUtils::Md5Sum(lost + server_test::kResultKey)});
    EXPECT_EQ(profile["Medal"], 0);
}

// Default settings carry no result key. The digest sent is that of the bare text, with nothing
// appended, and it is refused too, so an unset key does not turn into one that anybody can match.
TEST_F(Rules, ARunWithoutResultKeyRefusesEveryResult) {
    rules =
        std::make_unique<skserver::Rules>(skserver::RuleTables::Load(dir.path()), skserver::RuleSettings{});
    const std::string text = R"({"gold":"5"})";
    const Outcome out = Apply("PostResultSig", {text, EncryptionUtils::Md5Sum(text)});
    ASSERT_TRUE(out.error);
    EXPECT_EQ(profile["Gold"], 1000);
}

// With the package's price tables an upgrade and an early unlock cost what the device paid; the
// server refuses what the profile's gold does not cover and changes nothing then.
TEST_F(Rules, UpgradesAndEarlyUnlocksTakeTheirPrice) {
    // Costs are indexed by the unit's current level: 300 takes it from 1 to 2, and 800 from 2 to
    // 3. The stream is a temporary that closes at the end of the statement, so the file is
    // complete before the tables are loaded.
    std::ofstream(dir.path() / "unitUpgradeData.json")
        << R"({"E1": {"cost": "0,300,800", "unlock": "1,2,3"}})";
    std::ofstream(dir.path() / "unitInfo.json") << R"({"E3": {"advPri": 600}, "E1": {"advPri": 0}})";
    // Tables are read when loaded, so the rules have to be built again to see the two new files.
    rules =
        std::make_unique<skserver::Rules>(skserver::RuleTables::Load(dir.path()), skserver::RuleSettings{});
    struct Case {
        const char* what;
        const char* method;
        const char* unit;
        std::optional<std::string> error;
        int gold;  // after
        std::set<std::string> changed;
    };
    // One purse runs through the rows: 1000 - 300 = 700, the 800 upgrade is refused, 700 - 600 =
    // 100, and the last two cost nothing. Where nothing is paid, Gold is not among the changed
    // keys.
    const Case cases[] = {
        {"level 1 to 2 costs entry 1", "UpgradeUnitLevel", "E1", std::nullopt, 700, {"UnitsLevel", "Gold"}},
        {"level 2 to 3 costs more than is left", "UpgradeUnitLevel", "E1", "-32602", 700, {}},
        {"an early unlock",
         "AdvUnlockUnit",
         "E3",
         std::nullopt,
         100,
         {"UnitsLevel", "PurchasedUnits", "Gold"}},
        {"owned already: no second price",
         "AdvUnlockUnit",
         "E3",
         std::nullopt,
         100,
         {"UnitsLevel", "PurchasedUnits"}},
        {"a unit without a price",
         "AdvUnlockUnit",
         "E1",
         std::nullopt,
         100,
         {"UnitsLevel", "PurchasedUnits"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome out = Apply(c.method, {c.unit});
        // Turns the error pair into its code alone, or into nothing, so success and refusal are
        // compared in one step.
        EXPECT_EQ(out.error ? std::optional<std::string>(out.error->first) : std::nullopt, c.error);
        EXPECT_EQ(profile["Gold"], c.gold);
        EXPECT_EQ(out.changed, c.changed);
    }
    // The upgrade brought E1 to 2, and unlocking it afterwards did not put it back to 1.
    EXPECT_EQ(profile["UnitsLevel"]["E1"], 2);
    EXPECT_EQ(profile["PurchasedUnits"], Json::array({"E3", "E1"}));
}

// Sign-in answers every profile key the client imports, records as JSON texts, with the clock and
// the purchase switch; a later update carries only what changed.
TEST_F(Rules, SignInAnswersTheWholeProfileAndLaterUpdatesOnlyTheirKeys) {
    Outcome login = Apply("LoginWithChannel", {"", "English", "-18000"});
    EXPECT_TRUE(login.login);
    // The sign-in's third argument arrives as text and is stored as a number.
    EXPECT_EQ(profile["Zoom"], -18000);
    // Update takes the Outcome because its login flag decides between the whole profile and the
    // changed keys. The last argument is the clock value that comes back as ServerTime.
    const Json full = rules->Update(profile, login, 99);
    EXPECT_EQ(full["ServerTime"], 99);
    EXPECT_EQ(full["IAPEnable"], true);
    // The update list and the script are optional settings; with neither configured their keys are
    // left out altogether.
    EXPECT_FALSE(full.contains("UpdateList"));
    EXPECT_FALSE(full.contains("LuaDebug"));
    for (const char* readOnly : {"Level", "IsProfileImported", "SocialUserId"})
        EXPECT_FALSE(full.contains(readOnly));
    EXPECT_EQ(full["id"], 7);
    // Records travel as JSON texts inside the update, so they are parsed before being compared.
    EXPECT_EQ(server_test::Record(full, "UserAliasData"), Json({{"changed", 0}}));
    EXPECT_EQ(server_test::Record(full, "PurchasedUnits"), Json::array());
    // 24 profile keys (all but the read-only ones and the absent script), the clock and the switch.
    EXPECT_EQ(full.size(), 26u);

    // This outcome is no sign-in, so the other profile keys stay out.
    const Json later = rules->Update(profile, Apply("PurchaseProps", {"P1"}), 100);
    EXPECT_EQ(later.size(), 2u);
    EXPECT_EQ(server_test::Record(later, "PurchasedProps"), Json({{"P1", 5}}));
}

// The counterpart of the test above: once configured, both optional settings are passed on
// unchanged with the sign-in.
TEST_F(Rules, SignInCarriesTheConfiguredUpdateListAndDiagnosticScript) {
    skserver::RuleSettings settings;
    settings.updateList = {
        {"ConfigFile", {{"fileName", "ConfigFile.zip"}, {"url", "http://x/c"}, {"sha1", "ab"}}}};
    settings.luaDebug = "--sig:00\nprint(1)";
    // The rules are rebuilt because settings are handed over at construction.
    rules = std::make_unique<skserver::Rules>(skserver::RuleTables::Load(dir.path()), settings);
    const Json full = rules->Update(profile, Apply("LoginWithChannel", {"", "English", "0"}), 1);
    EXPECT_EQ(full["UpdateList"], settings.updateList);
    EXPECT_EQ(full["LuaDebug"], settings.luaDebug);
}

}  // namespace
