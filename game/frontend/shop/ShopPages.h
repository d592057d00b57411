#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Vector3.h"
#include "game/core/util/ColorChannels.h"
#include "game/ui/binding/Collection.h"
#include "game/ui/pages/BasePage.h"

// One card of the gold shop: a gold product, or the free-gold card in front of them.
class GoldCardModel : public Weft::Context {
    WEFT_CONTEXT(GoldCardModel, Weft::Context)
    WEFT_PROPERTY(iconSprite, std::string)
    WEFT_PROPERTY(iconPos, engine::Vector3)
    WEFT_PROPERTY(titleText, std::string)
    WEFT_PROPERTY(priceText, std::string)
    WEFT_PROPERTY(ExtraGold, std::string)
    WEFT_PROPERTY(IsNeverPurchase, bool, false)
    WEFT_PROPERTY(ShowGiftIcon, bool, false)
    WEFT_PROPERTY(IsFreeDiamond, bool, false)
public:
    std::string ProductId;
    std::function<void()> onTapFreeDiamond;

    void OnTapSelf();
    WEFT_COMMAND(OnTapSelf)
};

// The gold shop: a card per gold product, the free-gold card first when the server allows it.
class GetGoldPage : public BasePage {
    SK_COMPONENT(GetGoldPage, BasePage)
    WEFT_CONTEXT(GetGoldPage, BasePage)
    WEFT_COLLECTION(goldcardList, GoldCardModel)
    WEFT_PROPERTY(HasFreeDiamond, bool, false)
public:
    static constexpr const char* Name = "GetGold_Page";
    // Where a card's icon sits, by the product's key.
    static const std::map<std::string, engine::Vector3>& iconPosDic();

    void Refresh();
    void SetFreeDiamond(bool hasFreeDiamond);
    void onAdAvailabilityChange();
    void onTapFreeDiamond();
    void ClickClose() { Hide(); }
    void OnTapClose() { Hide(); }
    WEFT_COMMAND(ClickClose)
    WEFT_COMMAND(OnTapClose)

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    void OnCreate(const PageDataPtr& data) override;
    void OnBringIn(const PageDataPtr& data) override;

private:
    bool subscribed_ = false;
};

// One purchase pack: its title, discount badge, description, price and cover, and its purchase.
class PackPage : public BasePage {
    SK_COMPONENT(PackPage, BasePage)
    WEFT_CONTEXT(PackPage, BasePage)
    WEFT_PROPERTY(titleText, std::string)
    WEFT_PROPERTY(discountText, std::string)
    WEFT_PROPERTY(descText, std::string)
    WEFT_PROPERTY(priceText, std::string)
    WEFT_PROPERTY(coverTexture, std::string)
public:
    static constexpr const char* Name = "Pack_Page";
    std::string productId;

    void Refresh();
    void OnTapPurchase();
    void OnTapClose() { Hide(); }
    void ClickClose() { Hide(); }
    WEFT_COMMAND(OnTapPurchase)
    WEFT_COMMAND(OnTapClose)
    WEFT_COMMAND(ClickClose)

    // "0.5" gives the key "50%OFF"; a scale that does not read gives "00%OFF" and an error.
    static std::string DiscountText(const std::string& scale);
    // The main menu's fixed-pack buttons read the product table's packs.
    static void InstallMenuHooks();

protected:
    void OnCreate(const PageDataPtr&) override {}
    void OnBringIn(const PageDataPtr& data) override;

private:
    bool known_ = false;  // the product id names a product
};

// Free gold through a rewarded video or the offer wall, each button lit while its offer is there.
class FreeDiamondPage : public BasePage {
    SK_COMPONENT(FreeDiamondPage, BasePage)
    WEFT_CONTEXT(FreeDiamondPage, BasePage)
    WEFT_PROPERTY(Title, std::string)
    WEFT_PROPERTY(VideoAvailable, bool, false)
    WEFT_PROPERTY(OfferAvailable, bool, false)
    WEFT_PROPERTY(VideoTxtColor, engine::Color)
    WEFT_PROPERTY(OffersTxtColor, engine::Color)
public:
    static constexpr const char* Name = "FreeDiamondPage";
    static constexpr engine::Color Grey = ColorChannels::ConvertColor(153, 153, 153, 255);

    void onAdAvailabilityChange();
    void ShowVideo();
    void ShowOffer();
    void ClickClose() { Hide(); }
    WEFT_COMMAND(ShowVideo)
    WEFT_COMMAND(ShowOffer)
    WEFT_COMMAND(ClickClose)

    void OnEnable() override;
    void OnDisable() override;

protected:
    void OnCreate(const PageDataPtr& data) override;
    void OnBringIn(const PageDataPtr& data) override;

private:
    void Subscribe(bool on);
    bool subscribed_ = false;
};
