/*
 * Drives the shop from product table to payment and verification, with a recording plug-in in
 * place of a real pay service. The fixture writes a settings file, packs a product table and
 * reloads the catalogue, which depends on the channel id and platform in force at that moment. A
 * purchase then runs through IAPManager to the plug-in, while the fixture collects the broadcast
 * purchase states. Replies are injected through RPCModelServer, which changes the purchase switch
 * and the profile that later steps read.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/Platform.h"
#include "game/data/seams/PageController.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/online/client/Client.h"
#include "game/online/dispatch/RPCModelServer.h"
#include "game/online/iap/IAPManager.h"
#include "game/online/iap/IAPProduct.h"
#include "tests/game/data/records/RecordsTestSupport.h"

namespace {

using engine::LogKind;

// Spelled as bytes, so the expected text does not depend on the encoding of the source file.
const std::string kYuan = "\xEF\xBF\xA5";

// Three sections: a channel's, a platform's and the default.
const char* kIapData = R"({
  "Default": {
    "gold_1": {"type": "Disposable", "productId": "g.1", "price": "6", "price_GA": "0.99", "price_CN": "6",
               "tag": "Gold1", "index": 1, "gold": 600, "exGold": 0, "scale": ""},
    "pack_1": {"type": "FixedPack", "productId": "p.1", "price": "30", "price_GA": "4.99", "price_CN": "30.5",
               "tag": "Pack1", "index": "x", "gold": 1000, "units": "T4,M5"},
    "month_1": {"type": "2", "productId": "m.1", "price": "25", "price_GA": "3.99", "price_CN": "25",
                "tag": "Monthly1"},
    "week_1": {"type": "Weekend", "productId": "w.1", "price": "12", "price_GA": "1.99", "price_CN": "12",
               "tag": "Weekend1"},
    "broken": {"type": "Disposable", "productId": "b.1", "price": "6", "price_GA": "0.99", "tag": "B"}
  },
  "GooglePlay": {
    "gold_g": {"type": "Disposable", "productId": "g.play", "price": "1", "price_GA": "1", "price_CN": "0.99",
               "tag": "G"}
  },
  "chan7": {
    "gold_c": {"type": "Disposable", "productId": "g.chan", "price": "1", "price_GA": "1", "price_CN": "1",
               "tag": "C"}
  }
})";

// Records what it is asked to do and never calls its listener, so a purchase sent to it stays in
// its started state. `calls` holds both kinds of call in one list, which lets a test check their
// order.
class FakePay : public PayPlugin {
public:
    // The parameter hides the member of the same name, hence the explicit `this->`.
    void setListener(Listener listener) override { this->listener = std::move(listener); }
    void payForProduct(const Order& info, const std::string& extra) override {
        orders.push_back(info);
        extras.push_back(extra);
        calls.push_back("pay");
    }
    void resetPayState() override { calls.push_back("reset"); }
    Listener listener;
    std::vector<Order> orders;
    std::vector<std::string> extras;
    std::vector<std::string> calls;
};

class IAPTest : public records_test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        Client::Install();
        IAPManager::Install();
        auto plugin = std::make_unique<FakePay>();
        // The raw pointer is taken before the move, because the unique_ptr is empty afterwards.
        // Install receives the ownership; the fixture only looks at the object.
        pay = plugin.get();
        PayPlugin::Install(std::move(plugin));
        UseSettings("Official");
        engine::Platform::SetChannelId("");
        records_test::RecordsTest::Package(Tables());
        // Comes after the channel, the settings and the tables are in place, because the reload
        // picks its section by channel and platform.
        IAPProductManager::ManualReload();
        Messenger<IAPPurchaseState>::AddListener(
            IAPManager::MSG_IAPPurchaseState,
            Callback<IAPPurchaseState>([this](IAPPurchaseState s) { states.push_back(s); }));
    }
    void TearDown() override {
        // The channel id is set on the platform, not on the fixture, so it is put back before the
        // next test.
        engine::Platform::SetChannelId("");
        RecordsTest::TearDown();
    }
    static tables_test::Tables Tables() {
        // Works on a copy, so the shared table list does not gain an iapData entry.
        tables_test::Tables t = records_test::kTables;
        t.emplace_back("iapData", kIapData);
        return t;
    }
    // Writes a settings file named after the platform and makes it current. An existing manager is
    // destroyed so that the new file takes effect. The catalogue is not rebuilt here; a test that
    // switches platform has to reload it.
    void UseSettings(const char* platform) {
        const auto path = dir_ / (std::string("GameConfig") + platform + ".json");
        std::ofstream(path) << R"({"assetPrivateKey": "testKey8", "gameSymbol": "VN", "currentPlatform": ")"
                            << platform
                            << R"(", "platformConfigs": [{"platform": "Official", "version": "1.2.3"},
                                 {"platform": "AppStore"}, {"platform": "GooglePlay", "version": "2.1.0"}]})";
        GameConfigManager::AssetPath(path.string());
        if (GameConfigManager::Exist())
            engine::World::DestroyImmediate(GameConfigManager::inst()->gameObject());
    }
    std::vector<std::string> Ids(const std::vector<IAPProduct>& list) {
        std::vector<std::string> out;
        for (const auto& p : list) out.push_back(p.productId);
        return out;
    }
    void EnablePurchases() { RPCModelServer::ImportGameData(Json{{"IAPEnable", true}}); }
    int GetGoldRequests() {
        int n = 0;
        // The comparison yields a bool, which adds 1 for a match and 0 otherwise.
        for (const auto& r : Client::StoredRequests()) n += r.method == "GetGold";
        return n;
    }

    FakePay* pay = nullptr;
    std::vector<IAPPurchaseState> states;
};

TEST_F(IAPTest, TheSectionIsTheChannelsThenThePlatformsThenTheDefault) {
    struct Case {
        const char* channel;
        const char* platform;
        std::vector<std::string> ids;
    };
    // chan9 has no section of its own, so the platform decides: GooglePlay has one and gives
    // g.play, while Official has none and falls through to Default. The list for Default lacks
    // b.1, since that entry is skipped.
    const Case cases[] = {
        {"chan7", "GooglePlay", {"g.chan"}},
        {"chan9", "GooglePlay", {"g.play"}},
        {"chan9", "Official", {"g.1", "p.1", "m.1", "w.1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel + std::string("/") + c.platform);
        engine::Platform::SetChannelId(c.channel);
        UseSettings(c.platform);
        IAPProductManager::ManualReload();
        EXPECT_EQ(IAPProductManager::Inst().allProductIds, c.ids);
    }
}

// Each kind goes to its list; a weekend product is only among all of them and is never found; an
// entry lacking a required field is skipped with an error.
TEST_F(IAPTest, ProductsGoToTheirKindsListsAndBrokenEntriesAreSkipped) {
    const auto& m = IAPProductManager::Inst();
    EXPECT_EQ(Ids(m.productOfIAP), std::vector<std::string>{"g.1"});
    EXPECT_EQ(Ids(m.fixedPack), std::vector<std::string>{"p.1"});
    EXPECT_EQ(Ids(m.productOfMonthly), std::vector<std::string>{"m.1"});
    EXPECT_EQ(m.allProductIds, (std::vector<std::string>{"g.1", "p.1", "m.1", "w.1"}));
    EXPECT_EQ(m.GetProduct("w.1"), nullptr);
    ASSERT_NE(m.GetProduct("m.1"), nullptr);
    EXPECT_EQ(m.GetProduct("m.1")->type, IAPType::Monthly);
    // Asks for at least one such line rather than exactly one, so loading the table more than once
    // does not fail the test.
    EXPECT_GE(Logged(LogKind::Error, "iapData: product broken skipped: no \"price_CN\""), 1);

    const IAPProduct* gold = m.GetProduct("g.1");
    ASSERT_NE(gold, nullptr);
    EXPECT_FALSE(gold->units.has_value());  // none, not an empty list
    EXPECT_EQ(gold->gold, 600);
    EXPECT_FLOAT_EQ(gold->price_GA, 0.99f);
    const IAPProduct* pack = m.GetProduct("p.1");
    ASSERT_NE(pack, nullptr);
    // The string "T4,M5" is split at the comma, in the order written.
    EXPECT_EQ(pack->units, (std::vector<std::string>{"T4", "M5"}));
    EXPECT_EQ(pack->index, 0);  // not a number
    EXPECT_EQ(pack->exGold, 0);
    EXPECT_EQ(pack->id, "pack_1");
}

TEST_F(IAPTest, PricesShowTheChinaPriceInItsShortestForm) {
    const auto& m = IAPProductManager::Inst();
    EXPECT_EQ(m.GetProduct("g.1")->price, kYuan + "6");
    // The shown price comes from price_CN, "30.5", and not from the entry's own price, "30".
    EXPECT_EQ(m.GetProduct("p.1")->price, kYuan + "30.5");
    // GetProduct does not find the weekend product, so it is read as the last element of the full
    // list.
    EXPECT_EQ(m.allProducts.back().price, kYuan + "12");
    // 0.99f and 0.1f have no exact binary value; the text must be the shortest one that stands for
    // the float, not its long decimal expansion.
    const std::pair<float, const char*> cases[] = {
        {6, "6"}, {0.99f, "0.99"}, {30.5f, "30.5"}, {648, "648"}, {0.1f, "0.1"}};
    for (const auto& [price, text] : cases) EXPECT_EQ(IAPProductManager::PriceText(price), text);
}

TEST_F(IAPTest, ThePayOrderCarriesTheProductThePlayerAndTheBuild) {
    EnablePurchases();
    auto& profile = UserProfile::inst();
    profile.ProfileImported();
    // These values must come back in the order as Role_Id, Role_Name and Role_Balance.
    RPCModelServer::ImportUserData(Json{{"id", 42}, {"UserAlias", "Ace"}, {"Gold", 150}});
    IAPManager::inst().PurchaseProduct("p.1", 2);
    ASSERT_EQ(pay->orders.size(), 1u);
    // The order is a sequence of pairs, so position counts as well as content. The price is that
    // of one piece, 30.5, although the count is 2. EXT joins game symbol, platform and version
    // from the settings: VN, Official and 1.2.3.
    const PayPlugin::Order expected = {
        {"Product_Id", "p.1"},
        {"Product_Price", "30.5"},
        {"Product_Name", pay->orders[0][2].second},
        {"Product_Count", "2"},
        {"Coin_Name", "\xE9\x92\xBB\xE7\x9F\xB3"},
        {"Coin_Rate", "1"},
        {"Role_Id", "42"},
        {"Role_Name", "Ace"},
        {"Role_Grade", std::to_string(profile.Level())},
        {"Role_Balance", "150"},
        {"Vip_Level", "0"},
        {"Party_Name", "0"},
        {"Server_Id", "1"},
        {"Server_Name", "VN"},
        {"EXT", "VN_Official_1.2.3"},
    };
    EXPECT_EQ(pay->orders[0], expected);
    // The expected name was copied from the order itself, so the comparison above cannot fail on
    // it; this is the actual check of the name.
    EXPECT_FALSE(pay->orders[0][2].second.empty());
    EXPECT_EQ(pay->extras[0], "");
    // The plug-in never reports back, so no end state follows.
    EXPECT_EQ(states, std::vector<IAPPurchaseState>{IAPPurchaseState::PurchaseStarted});
    EXPECT_EQ(Logged(LogKind::Info, "productIdentifier : p.1"), 1);
}

// The front's refusals and the back end's: what the shop hears and what is paid.
TEST_F(IAPTest, PurchasesRefusedOrUnknownAreNeverPaidFor) {
    using S = IAPPurchaseState;
    struct Case {
        const char* name;
        bool enabled;
        bool billing;
        const char* product;
        const char* dialog;  // none when empty
        std::vector<S> states;
    };
    // The first two rows are refused before the purchase starts: a dialog and no state. The other
    // two start, then fail and end without a dialog, because the product cannot be found.
    const Case cases[] = {
        {"switched off", false, true, "g.1", "IAPFunctionClosed", {}},
        {"no billing", true, false, "g.1", "BillingNotSupported", {}},
        {"unknown product", true, true, "g.404", "", {S::PurchaseStarted, S::PurchaseFailed, S::PurchaseEnd}},
        {"weekend product", true, true, "w.1", "", {S::PurchaseStarted, S::PurchaseFailed, S::PurchaseEnd}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        states.clear();
        DialogFront::shown->clear();
        // Both switches are set for each row, since they keep their value: the second row leaves
        // billing off and the third needs it on.
        RPCModelServer::ImportGameData(Json{{"IAPEnable", c.enabled}});
        IAPManagerAnySDK::inst()->billingSupported = c.billing;
        IAPManager::inst().PurchaseProduct(c.product, 1);
        EXPECT_TRUE(pay->orders.empty());
        EXPECT_EQ(states, c.states);
        if (*c.dialog) {
            ASSERT_EQ(DialogFront::shown->size(), 1u);
            EXPECT_EQ(DialogFront::shown->front().title, "Info");
            EXPECT_EQ(DialogFront::shown->front().message, c.dialog);
            EXPECT_EQ(DialogFront::shown->front().buttons.size(), 1u);
        } else {
            EXPECT_TRUE(DialogFront::shown->empty());
        }
    }
    // The table runs g.404 once; the message names the product, so the weekend row does not count
    // here.
    EXPECT_EQ(Logged(LogKind::Error, "no product g.404 to buy"), 1);
}

TEST_F(IAPTest, TheResetChannelClearsThePayStateFirst) {
    EnablePurchases();
    engine::Platform::SetChannelId(IAPManagerAnySDK::kResetPayChannel);
    IAPManager::inst().PurchaseProduct("g.1", 1);
    EXPECT_EQ(pay->calls, (std::vector<std::string>{"reset", "pay"}));
}

// Whatever the plug-in says, the purchase ends and the gold is asked for a second later.
TEST_F(IAPTest, EveryPayCallbackEndsThePurchaseAndAsksForTheGoldASecondLater) {
    // Calls the plug-in's entry point directly, with no purchase begun, so PurchaseEnd is the only
    // state expected.
    IAPManagerAnySDK::inst()->IAPExternalCall("code=1&msg=cancelled");
    EXPECT_EQ(states, std::vector<IAPPurchaseState>{IAPPurchaseState::PurchaseEnd});
    EXPECT_EQ(Logged(LogKind::Info, "IAPExternalCall(code=1&msg=cancelled)"), 1);
    // Nothing may be asked after 27 frames and exactly one request must exist after 33, which
    // leaves three frames of slack on either side of thirty.
    Frames(27);
    EXPECT_EQ(GetGoldRequests(), 0);
    Frames(6);
    ASSERT_EQ(GetGoldRequests(), 1);
    EXPECT_FALSE(Client::StoredRequests().back().withMask);
}

TEST_F(IAPTest, VerificationSuccessImportsShowsTheDialogAndNamesNewUnits) {
    std::vector<std::vector<std::string>> unlocked;
    Messenger<std::vector<std::string>>::AddListener(
        "MSG_UnlockNewUinit", Callback<std::vector<std::string>>(
                                  [&](const std::vector<std::string>& u) { unlocked.push_back(u); }));
    UserProfile::inst().ProfileImported();
    struct Case {
        const char* name;
        Json reply;
        bool dialog;
        std::vector<std::vector<std::string>> unlocked;
    };
    // A shared base for the first two replies. PurchasedUnits is added as JSON text, not as an
    // array. The Gold values differ from row to row, so each import shows as a change.
    const Json verified = {{"ProductId", "p.1"}, {"ReceiptId", "r1"}, {"Test", "True"}};
    Json pack = verified;
    pack["PurchasedUnits"] = R"(["J1"])";
    pack["Gold"] = 2000;
    Json gold = verified;
    gold["Gold"] = 2600;
    // Without a ReceiptId the gold is still imported, but no success dialog appears.
    Json noReceipt = {{"ProductId", "p.1"}, {"Test", "True"}, {"Gold", 3000}};
    const Case cases[] = {
        {"a pack", pack, true, {{"J1"}}},
        {"gold only", gold, true, {}},
        {"no receipt", noReceipt, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        unlocked.clear();
        DialogFront::shown->clear();
        ASSERT_TRUE(RPCModelServer::Call("VerificationSuccess", c.reply));
        EXPECT_EQ(UserProfile::inst().Gold(), c.reply["Gold"].get<int>());
        EXPECT_EQ(unlocked, c.unlocked);
        if (c.dialog) {
            ASSERT_EQ(DialogFront::shown->size(), 1u);
            EXPECT_EQ(DialogFront::shown->front().title, "BUY_SUCCESS");
            EXPECT_EQ(DialogFront::shown->front().message, "BUY_SUCCESS");
        } else {
            EXPECT_TRUE(DialogFront::shown->empty());
        }
    }
}

TEST_F(IAPTest, TheOfferWallShowsUntilAnUpdateHidesIt) {
    EXPECT_TRUE(IAPProductManager::pointWallVisible());
    EXPECT_FALSE(IAPManager::IAPEnable());
    // Both switches start from opposite defaults, shown above, and each is flipped here. The
    // values are texts, "False" and "True", not JSON booleans.
    RPCModelServer::ImportGameData(Json{{"PointsWallVisible", "False"}, {"IAPEnable", "True"}});
    EXPECT_FALSE(IAPProductManager::pointWallVisible());
    EXPECT_TRUE(IAPManager::IAPEnable());
}

TEST_F(IAPTest, ThePayUrlSitsBesideTheBatchPath) {
    // The path is dropped and scheme, host and port are kept. The slashes after the scheme must
    // not be taken for the start of a path, which the last case, with no path at all, also covers.
    EXPECT_EQ(LocalPayPlugin::PayUrl("http://127.0.0.1:4711/VN/index.php"), "http://127.0.0.1:4711/pay");
    EXPECT_EQ(LocalPayPlugin::PayUrl("https://game.example/"), "https://game.example/pay");
    EXPECT_EQ(LocalPayPlugin::PayUrl("http://h:1"), "http://h:1/pay");
}

}  // namespace
