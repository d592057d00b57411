/*
 * Turns the "iapData" table into typed products and sorts them by type into lists. LoadConfig
 * picks one section of the table, has ReadProduct convert its entries, and hands the collected
 * store ids to IAPManager. The lists hold separate copies of a product, so a change such as the
 * price texts of UpdateProductPriceCN has to be made in each of them. A later LoadConfig rebuilds
 * the lists, which drops those price texts and leaves pointers from GetProduct dangling.
 */
#include "game/online/iap/IAPProduct.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "engine/platform/ChannelSdk.h"
#include "game/core/base/MyDebug.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/data/store/ConfigDataHelper.h"
#include "game/data/store/ConfigReloadList.h"
#include "game/online/dispatch/RPCModelServer.h"
#include "game/online/iap/IAPManager.h"

namespace {

const ConfigReloadList::Entry<IAPProductManager> reload(ConfigReloadOrder::IAPProductManager,
                                                        "IAPProductManager");

// A null value counts as missing. The exception carries the key's name to the catch in
// ReadProduct, so a bad entry costs itself and not the whole table.
const Json& Required(const Json& entry, const char* key) {
    auto it = entry.find(key);
    if (it == entry.end() || it->is_null()) throw std::invalid_argument(std::string("no \"") + key + "\"");
    return *it;
}

// Optional numbers read as 0 when absent or not a number.
int Optional(const Json& entry, const char* key) {
    auto it = entry.find(key);
    if (it == entry.end()) return 0;
    try {
        // value_or covers a conversion that yields nothing, the catch one that throws; both end as
        // 0.
        return KV::Utils::ReadType<int>(*it).value_or(0);
    } catch (const std::exception&) {
        return 0;
    }
}

// The channel manager's answer, without needing its scene object.
std::string ChannelId() {
    return engine::ChannelSdk::Current().GetChannelId();
}

// The first key present wins even when its value is no object: LoadConfig then gives up instead of
// trying the next key. The result points into the table, which must outlive it.
const Json* Section(const Json& table) {
    if (auto it = table.find(ChannelId()); it != table.end()) return &*it;
    if (auto config = GameConfigManager::Config())
        if (auto it = table.find(ToString(config->currentPlatform)); it != table.end()) return &*it;
    if (auto it = table.find("Default"); it != table.end()) return &*it;
    return nullptr;
}

}  // namespace

std::optional<IAPProduct> IAPProductManager::ReadProduct(const std::string& key, const Json& entry) {
    try {
        if (!entry.is_object()) throw std::invalid_argument("no object");
        IAPProduct p;
        p.id = key;
        p.type = *KV::Utils::ReadType<IAPType>(Required(entry, "type"));
        p.productId = KV::Utils::TextOf(Required(entry, "productId"));
        p.price = KV::Utils::TextOf(Required(entry, "price"));
        p.price_GA = *KV::Utils::ReadType<float>(Required(entry, "price_GA"));
        p.price_CN = *KV::Utils::ReadType<float>(Required(entry, "price_CN"));
        p.tag = KV::Utils::TextOf(Required(entry, "tag"));
        p.index = Optional(entry, "index");
        p.gold = Optional(entry, "gold");
        p.exGold = Optional(entry, "exGold");
        p.scale = entry.contains("scale") ? KV::Utils::TextOf(entry["scale"]) : std::string();
        // "a,b" gives two units and "a,,b" three with an empty one in the middle, while a trailing
        // comma adds none. Spaces are kept. An empty text gives an empty list, which still differs
        // from the unset value of an entry without "units".
        if (entry.contains("units")) {
            std::vector<std::string> units;
            std::stringstream in(KV::Utils::TextOf(entry["units"]));
            for (std::string code; std::getline(in, code, ',');) units.push_back(code);
            p.units = std::move(units);
        }
        return p;
    } catch (const std::exception& e) {
        MyDebug::Debug::LogError("iapData: product " + key + " skipped: " + e.what());
        return std::nullopt;
    }
}

void IAPProductManager::LoadConfig() {
    const std::optional<std::string> text = ConfigDataHelper::ReadFileContent("iapData");
    const Json table = text ? Json::parse(*text, nullptr, false) : Json();
    const Json* section = table.is_object() ? Section(table) : nullptr;
    // A missing file, text that does not parse and a table without a usable section end here,
    // before the clears, so the products of an earlier load stay.
    if (!section || !section->is_object()) return;
    productOfIAP.clear();
    productOfMonthly.clear();
    fixedPack.clear();
    allProducts.clear();
    allProductIds.clear();
    for (const auto& [key, entry] : section->items()) {
        std::optional<IAPProduct> p = ReadProduct(key, entry);
        if (!p) continue;
        allProductIds.push_back(p->productId);
        allProducts.push_back(*p);
        switch (p->type) {
            case IAPType::Monthly:
                productOfMonthly.push_back(*p);
                break;
            case IAPType::FixedPack:
                fixedPack.push_back(*p);
                break;
            case IAPType::Disposable:
                productOfIAP.push_back(*p);
                break;
            // Weekend products stay in allProducts and allProductIds, so their ids are still
            // requested below although GetProduct does not search them.
            case IAPType::Weekend:
                break;
        }
    }
    IAPManager::inst().RequestProductData(allProductIds);
}

bool IAPProductManager::pointWallVisible() {
    return RPCModelServer::Switches().pointWallVisible;
}

const IAPProduct* IAPProductManager::GetProduct(const std::string& productId) const {
    for (const auto* list : {&productOfIAP, &productOfMonthly, &fixedPack})
        for (const IAPProduct& p : *list)
            if (p.productId == productId) return &p;
    return nullptr;
}

std::string IAPProductManager::PriceText(float price) {
    // The fewest decimals that read back as the same float: 0.99f is "0.99", not 0.9900000095.
    char text[64];
    // For 0.99f the tries are "1", "1.0" and "0.99", and the third reads back equal. If none does,
    // the text with nine decimals stays. The buffer has room for the largest float, 39 digits
    // before the point.
    for (int decimals = 0; decimals <= 9; ++decimals) {
        std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(price));
        if (std::strtof(text, nullptr) == price) break;
    }
    return text;
}

void IAPProductManager::UpdateProductPriceCN() {
    // The text is built from price_CN and not from the old price, so a second call changes
    // nothing.
    for (auto* list : {&productOfIAP, &productOfMonthly, &fixedPack, &allProducts})
        for (IAPProduct& p : *list) p.price = "\xEF\xBF\xA5" + PriceText(p.price_CN);
}
