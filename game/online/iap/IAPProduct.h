#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/core/base/Json.h"
#include "game/core/json/KVUtils.h"
#include "game/core/singletons/DataMgrSingleton.h"

enum class IAPType { Disposable = 0, FixedPack = 1, Monthly = 2, Weekend = 3 };

template <>
struct KV::EnumMembers<IAPType> {
    static constexpr std::pair<std::string_view, IAPType> members[] = {
        {"Disposable", IAPType::Disposable},
        {"FixedPack", IAPType::FixedPack},
        {"Monthly", IAPType::Monthly},
        {"Weekend", IAPType::Weekend},
    };
};

struct IAPProduct {
    IAPType type = IAPType::Disposable;
    std::string id;  // the entry's key
    std::string productId;
    std::string price;
    float price_GA = 0;
    float price_CN = 0;
    std::string tag;
    int index = 0;
    int gold = 0;
    int exGold = 0;
    std::string scale;
    std::optional<std::vector<std::string>> units;
};

// The product table "iapData": the section of the channel, else of the settings' platform, else
// "Default". An entry that lacks a required field is skipped with an error.
class IAPProductManager : public DataMgrSingleton<IAPProductManager> {
public:
    void LoadConfig() override;
    // The first product of that store id among the one-off products, the monthly ones, then the
    // fixed packs; weekend products are never found.
    const IAPProduct* GetProduct(const std::string& productId) const;
    // Every price becomes "￥" and the China price in its shortest decimal form.
    void UpdateProductPriceCN();
    // Whether the gold shop shows the offer wall: as the last profile update set it, true before.
    static bool pointWallVisible();
    // The shortest decimal text of a price: 6, 0.99, 12.5.
    static std::string PriceText(float price);

    std::vector<IAPProduct> productOfIAP;
    std::vector<IAPProduct> productOfMonthly;
    std::vector<IAPProduct> fixedPack;
    std::vector<IAPProduct> allProducts;
    std::vector<std::string> allProductIds;

private:
    static std::optional<IAPProduct> ReadProduct(const std::string& key, const Json& entry);
};
