/*
 * Checks how settings JSON becomes a GameConfig and how that record yields server addresses.
 * FromJson fills in defaults, resolves enumerations and rejects wrong types; CurrentConfig then
 * picks the platform's record by index, and the page addresses are formed from that record's
 * address. URL() also depends on state outside the record: the "ServerAddress" preference and two
 * static production addresses. The fixture sets those addresses before a test and clears them
 * after it. The last test runs the same parser over the settings file in the source tree.
 */
#include "game/data/settings/GameConfig.h"

#include <fstream>
#include <iterator>

#include "tests/game/data/support/DataTestSupport.h"

using engine::Prefs;

namespace {

class GameConfigTest : public data_test::PrefsTest {
protected:
    // The two production addresses are static and would carry over into later tests, so TearDown
    // empties them again.
    void SetUp() override {
        PrefsTest::SetUp();
        PlatformConfig::productionEnvironmentURL("http://global.test/VN/index.php");
        PlatformConfig::productionChinaEnvironmentURL("http://china.test/VN/index.php");
    }
    void TearDown() override {
        PlatformConfig::productionEnvironmentURL("");
        PlatformConfig::productionChinaEnvironmentURL("");
        PrefsTest::TearDown();
    }
};

// A stored "ServerAddress" wins over everything; without one, production mode picks the address of
// the region, and otherwise the record's own url is used, even when it is empty.
TEST_F(GameConfigTest, UrlChoice) {
    struct Case {
        const char* name;
        const char* override_;  // null: no "ServerAddress"
        bool production;
        ServerRegion region;
        const char* url;
        const char* expected;
    };
    const Case cases[] = {
        {"record url", nullptr, false, ServerRegion::Global_Region, "http://127.0.0.1:9/VN/index.php",
         "http://127.0.0.1:9/VN/index.php"},
        {"empty record url", nullptr, false, ServerRegion::China_Region, "", ""},
        {"production global", nullptr, true, ServerRegion::Global_Region, "http://x/",
         "http://global.test/VN/index.php"},
        {"production china", nullptr, true, ServerRegion::China_Region, "http://x/",
         "http://china.test/VN/index.php"},
        {"override outside production", "http://127.0.0.1:5/VN/index.php", false, ServerRegion::Global_Region,
         "http://x/", "http://127.0.0.1:5/VN/index.php"},
        {"override in production", "http://127.0.0.1:5/VN/index.php", true, ServerRegion::China_Region,
         "http://x/", "http://127.0.0.1:5/VN/index.php"},
        {"empty override still wins", "", true, ServerRegion::Global_Region, "http://x/", ""},
    };
    for (const auto& c : cases) {
        // Clears what the case before stored, so the order of the table does not matter.
        Prefs::DeleteKey("ServerAddress");
        // Null and "" differ here: null leaves the key absent, while "" stores an empty text that
        // URL() returns as it is instead of the production address.
        if (c.override_) Prefs::SetString("ServerAddress", c.override_);
        PlatformConfig p;
        p.productionEnvironment = c.production;
        p.serverRegion = c.region;
        p.url = c.url;
        EXPECT_EQ(p.URL(), c.expected) << c.name;
    }
}

// GooglePlay is number 2, so the address goes to index 2, the record that CurrentConfig picks.
GameConfig ConfigWithUrl(const std::string& url) {
    GameConfig g;
    g.currentPlatform = Platform::GooglePlay;
    for (int i = 0; i < 5; ++i) g.platformConfigs.emplace_back(static_cast<Platform>(i));
    g.platformConfigs[2].url = url;
    return g;
}

TEST_F(GameConfigTest, PageAddressesReplaceIndexInTheCurrentRecordsUrl) {
    // The channel id is handled as text: its leading zeros reach the query unchanged.
    engine::Platform::SetChannelId("000084");
    const GameConfig g = ConfigWithUrl("http://127.0.0.1:8080/VN/index.php");
    EXPECT_EQ(g.Store_url(), "http://127.0.0.1:8080/VN/Store.php?channelId=000084");
    EXPECT_EQ(g.Rate_url(), "http://127.0.0.1:8080/VN/Rate.php?channelId=000084");
    EXPECT_EQ(g.CustomerService_url("wx"), "http://127.0.0.1:8080/VN/CustomerService.php?device=" +
                                               engine::Platform::OperatingSystemName() + "&social=wx");
    // Every occurrence is replaced.
    EXPECT_EQ(ConfigWithUrl("http://index.host/index/index.php").Store_url(),
              "http://Store.host/Store/Store.php?channelId=000084");
}

TEST_F(GameConfigTest, CurrentConfigIsTheRecordAtThePlatformsIndex) {
    GameConfig g = ConfigWithUrl("http://a/");
    // Compares addresses: the caller gets a reference into the vector, not a copy, so it is good
    // only while that element stays in place.
    EXPECT_EQ(&g.CurrentConfig(), &g.platformConfigs[2]);
    // Leaves indices 0 and 1, so the lookup at 2 finds no record and must throw with the
    // platform's name in the message.
    g.platformConfigs.resize(2);
    try {
        (void)g.CurrentConfig();
        FAIL() << "a missing record must be reported";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("GooglePlay"), std::string::npos) << e.what();
    }
}

TEST(GameConfigFromJson, AbsentFieldsKeepTheirDefaults) {
    // Record 0 is empty and record 1 has one field, which shows that defaults are filled in field
    // by field: version is read while displayVersion stays "1.0.0".
    const GameConfig g =
        GameConfig::FromJson(Json::parse(R"({"platformConfigs":[{}, {"version":"2.0.1"}]})"));
    EXPECT_EQ(g.gameSymbol, "VN");
    EXPECT_EQ(g.privateKey, "");
    EXPECT_FALSE(g.encrypt);
    EXPECT_FALSE(g.assetEncrypt);
    EXPECT_EQ(g.currentPlatform, Platform::Official);
    ASSERT_EQ(g.platformConfigs.size(), 2u);
    // A record without "platform" stands for the platform of its index.
    EXPECT_EQ(g.platformConfigs[1].platform, Platform::AppStore);
    EXPECT_EQ(g.platformConfigs[1].version, "2.0.1");
    EXPECT_EQ(g.platformConfigs[1].displayVersion, "1.0.0");
    EXPECT_EQ(g.platformConfigs[0].serverRegion, ServerRegion::Global_Region);
    EXPECT_FALSE(g.platformConfigs[0].productionEnvironment);
}

TEST(GameConfigFromJson, EnumerationsByNameOrNumber) {
    // The second record sits at index 1 but states platform 4, so it reads as Amazon: a stated
    // platform beats the one of its position. 1 and "China_Region" mean the same region.
    const GameConfig g = GameConfig::FromJson(Json::parse(
        R"({"currentPlatform":"China","platformConfigs":[{"serverRegion":1},{"platform":4,"serverRegion":"China_Region"}]})"));
    EXPECT_EQ(g.currentPlatform, Platform::China);
    EXPECT_EQ(g.platformConfigs[0].serverRegion, ServerRegion::China_Region);
    EXPECT_EQ(g.platformConfigs[1].platform, Platform::Amazon);
    EXPECT_EQ(ToString(Platform::GooglePlay), "GooglePlay");
    EXPECT_EQ(ToString(ServerRegion::China_Region), "China_Region");
}

TEST(GameConfigFromJson, NotASettingsAssetNamesTheFieldButNeverItsValue) {
    struct Case {
        const char* json;
        const char* field;
    };
    // These texts are well-formed JSON, so the refusal comes from the checks in FromJson. Nothing
    // is converted leniently: 1 is not taken as true, and 9 is not a platform. For nested fields
    // the message gives a path, such as platformConfigs[1] for the second record.
    const Case cases[] = {
        {R"([1,2])", "object"},
        {R"({"privateKey": 12345678})", "privateKey"},
        {R"({"encrypt": "yes-secret"})", "encrypt"},
        {R"({"currentPlatform": "Windows"})", "currentPlatform"},
        {R"({"currentPlatform": 9})", "currentPlatform"},
        {R"({"platformConfigs": {"version":"1"}})", "platformConfigs"},
        {R"({"platformConfigs": [{}, "secret-record"]})", "platformConfigs[1]"},
        {R"({"platformConfigs": [{"productionEnvironment": 1}]})",
         "platformConfigs[0].productionEnvironment"},
    };
    for (const auto& c : cases) {
        try {
            (void)GameConfig::FromJson(Json::parse(c.json));
            // Records the failure and goes on, so the remaining cases still run.
            ADD_FAILURE() << c.json << " was taken as settings";
        } catch (const std::invalid_argument& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.field), std::string::npos) << what;
            // Some of the refused values contain "secret" or 12345678, so these searches find a
            // value that leaks into the message. Settings hold keys, and the message may end up in
            // a log.
            EXPECT_EQ(what.find("secret"), std::string::npos) << what;
            EXPECT_EQ(what.find("12345678"), std::string::npos) << what;
        }
    }
}

TEST(ShippedSettingsAsset, CarriesEveryPlatformRecordAndUsableKeys) {
    std::ifstream in(std::string(SK_SOURCE_DIR) + "/content/settings/GameConfig.json");
    ASSERT_TRUE(in) << "content/settings/GameConfig.json";
    const GameConfig g =
        GameConfig::FromJson(Json::parse(std::string(std::istreambuf_iterator<char>(in), {})));
    ASSERT_EQ(g.platformConfigs.size(), 5u);
    // CurrentConfig looks records up by position, so a record out of order would give one platform
    // the settings of another.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(static_cast<int>(g.platformConfigs[i].platform), i);
    EXPECT_EQ(g.platformConfigs[static_cast<int>(Platform::China)].serverRegion, ServerRegion::China_Region);
    EXPECT_NO_THROW((void)g.CurrentConfig());
    // DES takes the first 8 characters of a key text.
    EXPECT_GE(g.privateKey.size(), 8u);
    EXPECT_GE(g.assetPrivateKey.size(), 8u);
    EXPECT_FALSE(g.luaDebugKey.empty());
    EXPECT_EQ(g.iap_secret.size(), 392u);
    // Page addresses are made by replacing "index", so an address without it would give the store
    // and rating pages the same address.
    for (const auto* url : {&g.productionEnvironmentURL, &g.productionChinaEnvironmentURL})
        EXPECT_TRUE(url->starts_with("http://") && url->ends_with("/VN/index.php")) << *url;
}

}  // namespace
