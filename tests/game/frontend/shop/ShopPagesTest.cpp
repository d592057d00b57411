// The gold shop's cards, the pack page and the free-gold page, opened through the page controller
// over templates of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/resources/Resources.h"
#include "game/core/events/Messenger.h"
#include "game/data/records/ProfileEvents.h"
#include "game/data/records/UnitRecords.h"
#include "game/data/texts/LanguageManager.h"
#include "game/frontend/menu/MainMenuHooks.h"
#include "game/frontend/menu/MainPage.h"
#include "game/frontend/shop/ShopPages.h"
#include "game/online/ads/Adverts.h"
#include "game/online/client/Client.h"
#include "game/online/dispatch/RPCModelServer.h"
#include "game/online/iap/IAPManager.h"
#include "game/online/iap/IAPProduct.h"
#include "game/ui/data/UIDataUtils.h"
#include "game/ui/pages/PageController.h"
#include "tests/game/data/records/RecordsTestSupport.h"

// Stands in for the notice page: keeps the bag it was shown with.
class ProbePage : public BasePage {
    SK_COMPONENT(ProbePage, BasePage)
protected:
    // Nothing has to be built: Notice() reads the bag through the page's data.
    void OnCreate(const PageDataPtr&) override {}
};
// Registered because the template written for the notice names its component by this string.
SK_REGISTER(ProbePage) {}

namespace {

// Prices show in yuan.
const std::string kYuan = "\xEF\xBF\xA5";

// The plain products become gold cards and the fixed packs become pack pages. Except for g.9 the
// price_GA column differs from the other two, so taking the price from it would show. The four
// scales are two that read as numbers, an empty one and one that is not a number.
const char* kGold = R"({"Default": {
    "1": {"type": "Disposable", "productId": "g.1", "price": "6", "price_GA": "1", "price_CN": "6", "tag": "G1",
          "gold": 600, "exGold": 60},
    "2": {"type": "Disposable", "productId": "g.2", "price": "98", "price_GA": "1", "price_CN": "98", "tag": "G2",
          "gold": 12500, "exGold": 1250},
    "9": {"type": "Disposable", "productId": "g.9", "price": "1", "price_GA": "1", "price_CN": "1", "tag": "G9",
          "gold": 5, "exGold": 0},
    "p1": {"type": "FixedPack", "productId": "p.1", "price": "30", "price_GA": "1", "price_CN": "30",
           "tag": "Starter", "scale": "0.5"},
    "p2": {"type": "FixedPack", "productId": "p.2", "price": "68", "price_GA": "1", "price_CN": "68",
           "tag": "Elite", "scale": "0.3"},
    "p3": {"type": "FixedPack", "productId": "p.3", "price": "12", "price_GA": "1", "price_CN": "12",
           "tag": "LevelUp", "scale": ""},
    "p4": {"type": "FixedPack", "productId": "p.4", "price": "8", "price_GA": "1", "price_CN": "8",
           "tag": "Evil", "scale": "half"}}})";

// Stands in for the payment service: it never answers, it just notes which product each order was
// for.
class FakePay : public PayPlugin {
public:
    void setListener(Listener) override {}
    void payForProduct(const Order& info, const std::string&) override {
        // An order is a list of key and value pairs; only the product id matters to these tests.
        for (const auto& [key, value] : info)
            if (key == "Product_Id") paid.push_back(value);
    }
    void resetPayState() override {}
    std::vector<std::string> paid;
};

// Runs the shop pages through the real page controller, over page templates, product tables and
// texts written for the test. A page is thus found, built and shown as in the game, while payment
// and the notice page are replaced.
class Shop : public records_test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        own = dir_ / "content";
        // The content directory is a setting of the whole process, which is why TearDown puts
        // "content" back.
        engine::Resources::SetContentDir(own.string());
        // The notice page keeps its name but gets the probe as its component, so a shown notice
        // can be read back.
        WritePage("PromptMsgPage", "ProbePage");
        WritePage(GetGoldPage::Name, "GetGoldPage");
        WritePage(PackPage::Name, "PackPage");
        WritePage(FreeDiamondPage::Name, "FreeDiamondPage");
        Client::Install();
        IAPManager::Install();
        auto plugin = std::make_unique<FakePay>();
        // The raw pointer is taken before the move, since the payment plugin owns the object
        // afterwards.
        pay = plugin.get();
        PayPlugin::Install(std::move(plugin));
        RPCModelServer::ImportGameData(Json{{"IAPEnable", true}});
        Products(kGold);
        // "50%OFF" is the one discount key with a text, so the other discounts are expected to
        // show as their key.
        LanguageManager::inst()->LoadLanguage(
            R"({"Gold": "Gold", "FREE_GOLD": "Free gold", "ExtraBonusForFirstPurchase": "+{0} first",
                "NoOfferMsg": "No offer", "NoVideoMsg": "No video", "50%OFF": "Half price"})");
    }
    void TearDown() override {
        engine::Resources::SetContentDir("content");
        RecordsTest::TearDown();
    }
    // Writes the smallest template the controller can open: a name and one component, in a file
    // called after the page. The stream closes at the end of the statement, so the page can be
    // opened right away.
    void WritePage(const std::string& name, const std::string& component) {
        std::filesystem::create_directories(own / "resources" / "UIs");
        std::ofstream(own / "resources" / "UIs" / (name + ".json"))
            << Json{{"name", name}, {"components", Json::array({Json{{"type", component}}})}}.dump();
    }
    // Replaces the product table. The package is built from a copy of the base tables plus this
    // one, so the other tables stay available, and the product manager is then told to read again.
    void Products(const std::string& iap) {
        tables_test::Tables t = records_test::kTables;
        t.emplace_back("iapData", iap);
        Package(t);
        IAPProductManager::ManualReload();
    }
    template <typename T>
    T* Open(const std::string& name, PageDataPtr bag = nullptr) {
        Pages::PageController::inst()->ShowPopPage(name, std::move(bag));
        return Shown<T>(name);
    }
    template <typename T>
    T* Shown(const std::string& name) {
        // Looks among the active pages, so a hidden page gives null. The tests use that to check
        // that a page has closed.
        engine::SceneObject* o = Pages::PageController::inst()->GetActivePage(name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    // The notice shown last: its text, or none.
    std::string Notice() {
        ProbePage* p = Shown<ProbePage>("PromptMsgPage");
        if (!p) return "";
        EXPECT_EQ(p->data->Get<engine::Color>("color"), UIDataUtils::RED_TXT_COLOR);
        EXPECT_EQ(p->data->GetFloat("sustain"), 3.0f);
        EXPECT_FALSE(p->data->Get<bool>("keepDepthIfExist"));
        const std::string text = p->data->Get<std::string>("text");
        // Hidden once read, so the next call returns an empty string unless another notice has
        // been shown since. The tests use that to prove that a tap raised no notice.
        Pages::PageController::inst()->HidePage("PromptMsgPage");
        return text;
    }
    // Flattens each card into one string so that a whole page compares in a single step, for
    // example "600 Gold", the price, "Iap_1", "new" and "+60 first" joined by bars. A gift icon
    // adds a last part.
    static std::vector<std::string> Cards(GetGoldPage* page) {
        std::vector<std::string> out;
        for (int i = 0; i < page->goldcardList().Count(); ++i) {
            const GoldCardModel* c = page->goldcardList().GetItem(i);
            // The free-gold card has no purchase state and no bonus line, so its string ends
            // early.
            if (c->IsFreeDiamond()) {
                out.push_back(c->titleText() + "|" + c->priceText() + "|" + c->iconSprite() + "|free");
                continue;
            }
            out.push_back(c->titleText() + "|" + c->priceText() + "|" + c->iconSprite() + "|" +
                          (c->IsNeverPurchase() ? "new" : "bought") + "|" + c->ExtraGold() +
                          (c->ShowGiftIcon() ? "|gift" : ""));
        }
        return out;
    }

    std::filesystem::path own;
    // Not owned here; it points into the plugin installed by SetUp.
    FakePay* pay = nullptr;
};

TEST_F(Shop, GoldCardsFollowTheProductsTheOfferWallAndThePurchaseRecord) {
    struct Row {
        const char* name;
        bool wall;
        std::string bought;
        std::vector<std::string> cards;
    };
    const std::string y = "|" + kYuan;
    // The amount in the title is grouped and the bonus is not: 12500 gives "12,500 Gold" but 1250
    // gives "+1250". A bonus of 0 still has its line. The record names a bought product by its
    // tag, "G2", and not by its product id.
    const Row rows[] = {
        {"offer wall first, without price",
         true,
         "{}",
         {"Free gold||Iap_Free|free", "600 Gold" + y + "6|Iap_1|new|+60 first",
          "12,500 Gold" + y + "98|Iap_2|new|+1250 first", "5 Gold" + y + "1|Iap_9|new|+0 first"}},
        {"no offer wall",
         false,
         "{}",
         {"600 Gold" + y + "6|Iap_1|new|+60 first", "12,500 Gold" + y + "98|Iap_2|new|+1250 first",
          "5 Gold" + y + "1|Iap_9|new|+0 first"}},
        // A bought product keeps the bonus line it had.
        {"second bought",
         false,
         R"({"G2": 1})",
         {"600 Gold" + y + "6|Iap_1|new|+60 first", "12,500 Gold" + y + "98|Iap_2|bought|+1250 first",
          "5 Gold" + y + "1|Iap_9|new|+0 first"}},
    };
    GetGoldPage* page = Open<GetGoldPage>(GetGoldPage::Name);
    ASSERT_NE(page, nullptr);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The flag has to be in place before the record is loaded, because the page redraws on
        // that load and reads the flag then.
        RPCModelServer::ImportGameData(Json{{"PointsWallVisible", r.wall}});
        // The record's reload refreshes the open page.
        FixedPackDataRecordMgr::inst().LoadRecord(r.bought);
        EXPECT_EQ(Cards(page), r.cards);
    }
    // The last row had no offer wall, so no free card shifts the list: index 1 is product "2" and
    // index 2 is product "9".
    const GoldCardModel* second = page->goldcardList().GetItem(1);
    EXPECT_EQ(second->iconPos(), (engine::Vector3{25, 20, 0}));
    EXPECT_EQ(page->goldcardList().GetItem(2)->iconPos(), engine::Vector3{});  // a key without a place

    // Fewer products: the last cards go.
    Products(R"({"Default": {"1": {"type": "Disposable", "productId": "g.1", "price": "6", "price_GA": "1",
                                    "price_CN": "6", "tag": "G1", "gold": 600}}})");
    page->Refresh();
    // The new table leaves out exGold, which counts as 0. The record still names just G2, so G1 is
    // shown as never bought.
    EXPECT_EQ(Cards(page), (std::vector<std::string>{"600 Gold" + y + "6|Iap_1|new|+0 first"}));
    // The gift marks never-bought cards in Simplified Chinese only.
    LanguageManager::inst()->Language(SupportedLanguage::Simplified_Chinese);
    page->Refresh();
    EXPECT_EQ(Cards(page), (std::vector<std::string>{"600 Gold" + y + "6|Iap_1|new|+0 first|gift"}));
}

TEST_F(Shop, ACardTapBuysItsProductOrLeadsToFreeGold) {
    RPCModelServer::ImportGameData(Json{{"PointsWallVisible", true}});
    GetGoldPage* page = Open<GetGoldPage>(GetGoldPage::Name);
    ASSERT_NE(page, nullptr);
    // The free-gold card takes index 0 while the offer wall is on, which moves product "2" to
    // index 2.
    page->goldcardList().GetItem(2)->OnTapSelf();
    EXPECT_EQ(pay->paid, std::vector<std::string>{"g.2"});
    EXPECT_TRUE(Shown<GetGoldPage>(GetGoldPage::Name));  // the shop stays open

    GoldCardModel* free = page->goldcardList().GetItem(0);
    free->OnTapSelf();
    EXPECT_EQ(Notice(), "No offer");
    // No advert service has an offer, so an availability change leaves free gold off.
    page->SetFreeDiamond(true);
    VideoAd::inst()->onAdAvailabilityChange.raise();
    EXPECT_FALSE(page->HasFreeDiamond());
    page->SetFreeDiamond(true);
    // The same card as before now opens the free-gold page, and the empty notice below shows that
    // it does so without the "No offer" message.
    free->OnTapSelf();
    EXPECT_NE(Shown<FreeDiamondPage>(FreeDiamondPage::Name), nullptr);
    EXPECT_EQ(Notice(), "");
    // Without the offer wall there is no free gold whatever the adverts say.
    RPCModelServer::ImportGameData(Json{{"PointsWallVisible", false}});
    page->SetFreeDiamond(true);
    EXPECT_FALSE(page->HasFreeDiamond());
    // A card without a product id does nothing.
    GoldCardModel blank;
    blank.OnTapSelf();
    // Still the one purchase made at the start of the test.
    EXPECT_EQ(pay->paid.size(), 1u);
}

TEST_F(Shop, APackPageShowsItsProductAndBuysIt) {
    // Scale "0.5" leads to the key "50%OFF", which has a text, and "0.3" to "30%OFF", which shows
    // as the key. A scale that does not read gives "00%OFF" and one logged error, while the pack
    // stays on sale. The cover goes with the tag and not with the order of the products: Elite,
    // the second pack, has Package04.
    struct Row {
        const char* name;
        std::string productId;
        std::string title, discount, desc, price, cover;
        int errors;
    };
    const std::string covers = "Texture/PackageCover/";
    const Row rows[] = {
        {"half price", "p.1", "Pack_Starter", "Half price", "PACK_INFO_Starter", kYuan + "30",
         covers + "Package01", 0},
        {"a key without a text", "p.2", "Pack_Elite", "30%OFF", "PACK_INFO_Elite", kYuan + "68",
         covers + "Package04", 0},
        {"empty scale", "p.3", "Pack_LevelUp", "00%OFF", "PACK_INFO_LevelUp", kYuan + "12",
         covers + "Package02", 1},
        {"unreadable scale", "p.4", "Pack_Evil", "00%OFF", "PACK_INFO_Evil", kYuan + "8",
         covers + "Package03", 1},
        {"no such product", "p.404", "", "", "", "", "", 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Errors logged by the row before are taken out first, so that each row counts its own.
        TakeErrors();
        pay->paid.clear();
        PackPage* page = Open<PackPage>(PackPage::Name, PageData::Hash("ProductId", r.productId));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->titleText(), r.title);
        EXPECT_EQ(page->discountText(), r.discount);
        EXPECT_EQ(page->descText(), r.desc);
        EXPECT_EQ(page->priceText(), r.price);
        EXPECT_EQ(page->coverTexture(), r.cover);
        // The page's own errors: the discount that does not read, the product that is not there.
        EXPECT_EQ(Logged(engine::LogKind::Error, "折扣数据解析错误") +
                      Logged(engine::LogKind::Error, "Pack_Page: "),
                  r.errors);
        page->OnTapPurchase();
        // An unknown product leaves the page blank and its button buys nothing. The page closes
        // after the tap in both cases.
        EXPECT_EQ(pay->paid,
                  r.title.empty() ? std::vector<std::string>{} : std::vector<std::string>{r.productId});
        EXPECT_EQ(Shown<PackPage>(PackPage::Name), nullptr);
    }
}

TEST_F(Shop, MainMenuPackButtonsOpenTheirPackPage) {
    // Connects the main menu to the pack page; the list of packs and the button's tap below both
    // go through these hooks.
    PackPage::InstallMenuHooks();
    std::vector<std::string> packs;
    for (const MainMenuHooks::FixedPack& p : MainMenuHooks::Get().FixedPacks())
        packs.push_back(p.productId + ":" + p.tag);
    // The gold products are left out and the packs keep the order of the table.
    EXPECT_EQ(packs, (std::vector<std::string>{"p.1:Starter", "p.2:Elite", "p.3:LevelUp", "p.4:Evil"}));
    // A button with no page around it: the product id alone must be enough to open the right pack.
    FixedIapPackModel button;
    button.productId("p.2");
    button.OnClickIap();
    PackPage* page = Shown<PackPage>(PackPage::Name);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->productId, "p.2");
    EXPECT_EQ(page->titleText(), "Pack_Elite");
}

TEST_F(Shop, FreeGoldButtonsAreGreyWithoutOffersAndSayWhy) {
    FreeDiamondPage* page = Open<FreeDiamondPage>(FreeDiamondPage::Name);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Title(), "Free gold");
    EXPECT_FALSE(page->VideoAvailable());
    EXPECT_FALSE(page->OfferAvailable());
    EXPECT_EQ(page->VideoTxtColor(), FreeDiamondPage::Grey);
    EXPECT_EQ(page->OffersTxtColor(), FreeDiamondPage::Grey);
    // Opening the page logs both availabilities in one line, exactly once.
    EXPECT_EQ(Logged(engine::LogKind::Error, "VideoAvailable = False  OfferAvailable = False"), 1);
    page->ShowVideo();
    EXPECT_EQ(Notice(), "No video");
    page->ShowOffer();
    EXPECT_EQ(Notice(), "No offer");
    // An availability change recolours while the page is shown, and no longer once it is hidden.
    page->VideoTxtColor(engine::Color::White());
    PointsWall::inst()->onAdAvailabilityChange.raise();
    EXPECT_EQ(page->VideoTxtColor(), FreeDiamondPage::Grey);
    // Compared with the count before closing and not with 0, so listeners belonging to others do
    // not matter.
    const size_t subscribed = VideoAd::inst()->onAdAvailabilityChange.count();
    page->ClickClose();
    // A frame of a whole second passes before the count, so the page may unsubscribe while it
    // closes and need not do so within the click.
    world_->Frame(1.0);
    EXPECT_LT(VideoAd::inst()->onAdAvailabilityChange.count(), subscribed);
}

}  // namespace
