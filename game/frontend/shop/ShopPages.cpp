/*
 * Fills the gold shop, the single pack page and the free diamond page from the product and advert
 * services. Card models are reused from one refresh to the next, so each refresh overwrites what
 * an earlier one left. A tap on a card either opens the free diamond page or buys the card's
 * product. Advert availability comes by callback, which the gold page follows from creation to
 * destruction and the free diamond page only while enabled. The pack page keeps a product id and
 * looks the product up again at each refresh.
 */
#include "game/frontend/shop/ShopPages.h"

#include <cstdio>

#include "game/core/base/Callback.h"
#include "game/core/base/MyDebug.h"
#include "game/core/base/NumberParse.h"
#include "game/core/events/Messenger.h"
#include "game/core/text/StringExtensions.h"
#include "game/data/records/ProfileEvents.h"
#include "game/data/records/UnitRecords.h"
#include "game/data/texts/LanguageManager.h"
#include "game/data/texts/LocalizeUtils.h"
#include "game/frontend/menu/MainMenuHooks.h"
#include "game/online/ads/Adverts.h"
#include "game/online/iap/IAPManager.h"
#include "game/online/iap/IAPProduct.h"
#include "game/ui/data/UIDataUtils.h"
#include "game/ui/data/UIUtils.h"
#include "game/ui/pages/PageController.h"

SK_REGISTER(GetGoldPage) {}
SK_REGISTER(PackPage) {}
SK_REGISTER(FreeDiamondPage) {}
WEFT_REGISTER(GoldCardModel);
WEFT_REGISTER(GetGoldPage);
WEFT_REGISTER(PackPage);
WEFT_REGISTER(FreeDiamondPage);

namespace {
// The red notice the shop pages show when an advert offer is missing.
void NoOfferNotice(const char* key) {
    // The key is looked up here, so callers pass a text key and not a finished sentence.
    Pages::PageController::inst()->ShowPopPage(
        "PromptMsgPage", PageData::Hash("text", LanguageManager::Text(key), "color",
                                        UIDataUtils::RED_TXT_COLOR, "keepDepthIfExist", false, "sustain", 3));
}

// Counts as false while there is no language manager.
bool SimplifiedChinese() {
    return LanguageManager::Exist() &&
           LanguageManager::inst()->Language() == SupportedLanguage::Simplified_Chinese;
}

// Subscribes or unsubscribes a page's handler on both advert services, each only while it exists
// when unsubscribing.
void AdSubscription(bool on, const Callback<>& handler) {
    if (on) {
        VideoAd::inst()->onAdAvailabilityChange.add(handler);
        PointsWall::inst()->onAdAvailabilityChange.add(handler);
        return;
    }
    if (VideoAd::Exist()) VideoAd::inst()->onAdAvailabilityChange.remove(handler);
    if (PointsWall::Exist()) PointsWall::inst()->onAdAvailabilityChange.remove(handler);
}
}  // namespace

// The free flag is tested first because a reused card may still carry the ProductId of a product
// it showed before. A card with neither does nothing.
void GoldCardModel::OnTapSelf() {
    if (IsFreeDiamond()) {
        if (onTapFreeDiamond) onTapFreeDiamond();
        return;
    }
    if (!ProductId.empty()) IAPManager::inst().PurchaseProduct(ProductId, 1);
}

// Keyed by product id, plus "Free" for the advert card. Refresh reads "Free" with at(), which
// throws if the entry is missing, while an unknown product id is allowed.
const std::map<std::string, engine::Vector3>& GetGoldPage::iconPosDic() {
    static const std::map<std::string, engine::Vector3> positions = {
        {"Free", {20, 20, 0}}, {"1", {20, 20, 0}}, {"2", {25, 20, 0}},
        {"3", {22, 20, 0}},    {"4", {25, 20, 0}}, {"5", {32, 20, 0}},
    };
    return positions;
}

// Subscribed for the page's whole life, so availability is followed while the page is hidden as
// well.
void GetGoldPage::OnCreate(const PageDataPtr&) {
    AdSubscription(true, ::Callback<>(this, &GetGoldPage::onAdAvailabilityChange));
    subscribed_ = true;
}

void GetGoldPage::OnDestroy() {
    // A page destroyed before OnCreate ran has nothing to remove.
    if (subscribed_) AdSubscription(false, ::Callback<>(this, &GetGoldPage::onAdAvailabilityChange));
    BasePage::OnDestroy();
}

// Purchase record updates matter only while the page is enabled, since OnBringIn refreshes anyway.
// Disabling undoes the steps in reverse order, with the base last.
void GetGoldPage::OnEnable() {
    BasePage::OnEnable();
    Messenger<>::AddListener(ProfileEvents::FixedIapPackUpdated, ::Callback<>(this, &GetGoldPage::Refresh));
}

void GetGoldPage::OnDisable() {
    Messenger<>::RemoveListener(ProfileEvents::FixedIapPackUpdated,
                                ::Callback<>(this, &GetGoldPage::Refresh));
    BasePage::OnDisable();
}

void GetGoldPage::OnBringIn(const PageDataPtr& data) {
    BasePage::OnBringIn(data);
    Refresh();
}

// The advert card, when visible, takes index 0 and moves the products up by one. With 5 products
// the cards are 0 for the advert and 1-5 for the products, and 6 are kept; without the advert they
// are 0-4, and 5 are kept.
void GetGoldPage::Refresh() {
    int offset = 0;
    if (IAPProductManager::pointWallVisible()) {
        auto card = UIDataUtils::GetWeftCollectionItem<GoldCardModel>(goldcardList(), 0);
        card->iconSprite("Iap_Free");
        card->iconPos(iconPosDic().at("Free"));
        card->priceText("");
        card->titleText(LanguageManager::Text("FREE_GOLD"));
        card->IsFreeDiamond(true);
        // The callback holds the page's plain pointer; the card sits in the page's own collection.
        card->onTapFreeDiamond = [this] { onTapFreeDiamond(); };
        offset = 1;
    }
    const std::vector<IAPProduct>& products = IAPProductManager::Inst().productOfIAP;
    for (size_t i = 0; i < products.size(); ++i) {
        const IAPProduct& p = products[i];
        auto card =
            UIDataUtils::GetWeftCollectionItem<GoldCardModel>(goldcardList(), static_cast<int>(i) + offset);
        // A product is bought by productId, pictured and placed by id, and looked up in the
        // purchase record by tag; the three are not interchangeable.
        card->ProductId = p.productId;
        card->titleText(StringExtensions::GroupThousands(p.gold) + " " + LanguageManager::Text("Gold"));
        card->iconSprite("Iap_" + p.id);
        // A key without a place keeps the card's centre.
        auto pos = iconPosDic().find(p.id);
        card->iconPos(pos == iconPosDic().end() ? engine::Vector3{} : pos->second);
        card->priceText(p.price);
        // Must be reset: the card at index 0 was the advert card if the wall was visible at the
        // last refresh.
        card->IsFreeDiamond(false);
        card->IsNeverPurchase(!FixedPackDataRecordMgr::inst().IsIapPurchased(p.tag));
        if (card->IsNeverPurchase()) {
            card->ExtraGold(LanguageManager::Text("ExtraBonusForFirstPurchase", {p.exGold}));
            card->ShowGiftIcon(SimplifiedChinese());
        }
        card->onTapFreeDiamond = nullptr;
    }
    // Without this, cards from an earlier, longer list would stay behind the current ones.
    UIDataUtils::PruneWeftCollection(goldcardList(), static_cast<int>(products.size()) + offset);
}

// An available video alone is not enough: the flag stays false while the points wall is not to be
// shown.
void GetGoldPage::SetFreeDiamond(bool hasFreeDiamond) {
    HasFreeDiamond(hasFreeDiamond && IAPProductManager::pointWallVisible());
}

// Either source will do, and the points wall is asked only when there is no video.
void GetGoldPage::onAdAvailabilityChange() {
    if (VideoAd::inst()->VideoAvailable())
        SetFreeDiamond(true);
    else
        SetFreeDiamond(PointsWall::inst()->PointsWallAvailable());
}

void GetGoldPage::onTapFreeDiamond() {
    if (HasFreeDiamond()) {
        Pages::PageController::inst()->ShowPopPage(FreeDiamondPage::Name, PageData::Hash("block", false));
        return;
    }
    NoOfferNotice("NoOfferMsg");
}

void PackPage::OnBringIn(const PageDataPtr& data) {
    BasePage::OnBringIn(data);
    // No data or no "ProductId" gives an empty id, and Refresh then looks that up like any other.
    productId = data ? data->GetOr<std::string>("ProductId", "") : std::string();
    Refresh();
}

// Turns a factor into a percentage used as a text key: "0.8" gives "80%OFF" and "0.125" gives
// "12.5%OFF". Seven significant digits hide rounding noise, so 0.29 * 100, slightly below 29 as a
// double, still prints 29. A factor that can't be parsed gives the fixed text without a lookup.
std::string PackPage::DiscountText(const std::string& scale) {
    const auto parsed = KV::NumberParse::Double(scale);
    if (!parsed.ok()) {
        MyDebug::Debug::LogError("折扣数据解析错误");
        return "00%OFF";
    }
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.7g", parsed.value * 100);
    return LanguageManager::Text(std::string(digits) + "%OFF");
}

void PackPage::Refresh() {
    const IAPProduct* product = IAPProductManager::Inst().GetProduct(productId);
    // Set at each refresh, so OnTapPurchase follows the latest lookup and not an earlier product.
    known_ = product != nullptr;
    if (!product) {
        // Nothing to sell: empty texts, and the purchase button only closes the page.
        MyDebug::Debug::LogError("Pack_Page: no product " + productId);
        titleText("");
        discountText("");
        descText("");
        priceText("");
        coverTexture("");
        return;
    }
    titleText(LocalizeUtils::GetIAPName(product->tag));
    discountText(DiscountText(product->scale));
    descText(LocalizeUtils::GetIAPDesc(product->tag));
    priceText(product->price);
    coverTexture("Texture/PackageCover/" + UIUtils::GetFixedIapBannerSprite(product->tag));
}

// Hides in both cases and doesn't wait for the purchase to finish.
void PackPage::OnTapPurchase() {
    if (known_) IAPManager::inst().PurchaseProduct(productId, 1);
    Hide();
}

// The hook builds its list when called, so the menu sees the packs as they are then and not as
// they were at installation. It captures no page and works without one open.
void PackPage::InstallMenuHooks() {
    MainMenuHooks::Get().fixedPacks = [] {
        std::vector<MainMenuHooks::FixedPack> packs;
        for (const IAPProduct& p : IAPProductManager::Inst().fixedPack) packs.push_back({p.productId, p.tag});
        return packs;
    };
}

void FreeDiamondPage::OnCreate(const PageDataPtr&) {
    Title(LanguageManager::Text("FREE_GOLD"));
}

// Reads the availability at once, as a callback would come only with a later change.
void FreeDiamondPage::OnBringIn(const PageDataPtr& data) {
    BasePage::OnBringIn(data);
    onAdAvailabilityChange();
}

// The flag keeps a repeated enable or disable from adding or removing the handler twice.
void FreeDiamondPage::Subscribe(bool on) {
    if (on == subscribed_) return;
    subscribed_ = on;
    AdSubscription(on, ::Callback<>(this, &FreeDiamondPage::onAdAvailabilityChange));
}

void FreeDiamondPage::OnEnable() {
    BasePage::OnEnable();
    Subscribe(true);
}

void FreeDiamondPage::OnDisable() {
    Subscribe(false);
    BasePage::OnDisable();
}

void FreeDiamondPage::onAdAvailabilityChange() {
    // The flags are stored before the colours are chosen, because the colours, and later the taps,
    // go by the stored values.
    VideoAvailable(VideoAd::inst()->VideoAvailable());
    OfferAvailable(PointsWall::inst()->PointsWallAvailable());
    MyDebug::Debug::LogError(std::string("VideoAvailable = ") + (VideoAvailable() ? "True" : "False") +
                             "  OfferAvailable = " + (OfferAvailable() ? "True" : "False"));
    VideoTxtColor(VideoAvailable() ? engine::Color::White() : Grey);
    OffersTxtColor(OfferAvailable() ? engine::Color::White() : Grey);
}

// Goes by the flag from the latest update and doesn't ask the service again.
void FreeDiamondPage::ShowVideo() {
    if (VideoAvailable()) {
        VideoAd::inst()->ShowVideoAd();
        return;
    }
    NoOfferNotice("NoVideoMsg");
}

// Unlike in ShowVideo, the flag here decides only whether the notice appears as well.
void FreeDiamondPage::ShowOffer() {
    PointsWall::inst()->ShowPointsWall();
    if (!OfferAvailable()) NoOfferNotice("NoOfferMsg");
}
