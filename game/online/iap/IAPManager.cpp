/*
 * Runs a purchase from the shop's request to the server's confirmation. The front checks the
 * switch and billing support, broadcasts the start and passes the product to the back end, which
 * builds an order for the current pay plug-in. The plug-in answers through a listener; the back
 * end then broadcasts the end and, after a delay, asks the server for gold. A verification reply
 * takes its own path through the registered handler, which imports the profile and announces newly
 * unlocked units, so Install must run before such a reply is dispatched.
 */
#include "game/online/iap/IAPManager.h"

#include <algorithm>

#include "engine/net/Http.h"
#include "engine/platform/ChannelSdk.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "game/core/base/MyDebug.h"
#include "game/core/json/KVUtils.h"
#include "game/data/records/UnitRecords.h"
#include "game/data/records/UserProfile.h"
#include "game/data/seams/PageController.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/data/texts/LocalizeUtils.h"
#include "game/online/client/Client.h"
#include "game/online/dispatch/RPCModelServer.h"
#include "game/online/iap/IAPProduct.h"

SK_REGISTER(IAPManagerAnySDK) {}

namespace {

constexpr double kPayTimeoutSeconds = 60;

void Broadcast(IAPPurchaseState state) {
    Messenger<IAPPurchaseState>::Broadcast(IAPManager::MSG_IAPPurchaseState, state);
}

void InfoDialog(const std::string& message) {
    DialogFront::Show("Info", message, "Ok", nullptr);
}

std::vector<std::string> UnlockedUnits() {
    auto& units = UnitRecordMgr::inst();
    std::vector<std::string> all = units.GetAllUnlockArmy(-1);
    const std::vector<std::string> weapons = units.GetAllUnlockWeapon(-1);
    all.insert(all.end(), weapons.begin(), weapons.end());
    return all;
}

// The search restarts at the front after each erase, so a mark formed by the joined halves goes
// too. The mark must not be empty: it would be found at 0 every time and the loop would not end.
std::string Without(std::string text, const std::string& mark) {
    for (size_t at; (at = text.find(mark)) != std::string::npos;) text.erase(at, mark.size());
    return text;
}

}  // namespace

// --- the front

void IAPManager::Install() {
    RPCModelServer::Register("VerificationSuccess", &VerificationSuccessReply);
    // inst() is resolved when a failure arrives, not when the hook is installed.
    RPCModelServer::verificationFailed.Install([](const std::string& id) { inst().VerificationFailed(id); });
}

bool IAPManager::IAPEnable() {
    return RPCModelServer::Switches().iapEnable;
}

void IAPManager::InitIAP() {
    iap = IAPManagerAnySDK::inst();
}

// The front reaches its back end through here, so its calls work even if InitIAP has not been
// called before.
IIAP& IAPManager::Backend() {
    if (!iap) InitIAP();
    return *iap;
}

void IAPManager::PurchaseProduct(const std::string& productIdentifier, int quantity) {
    // Both refusals return before anything is broadcast, so listeners never hear of a start that
    // has no end.
    if (!IAPEnable()) {
        InfoDialog("IAPFunctionClosed");
        return;
    }
    IIAP& backend = Backend();
    if (!backend.BillingSupported()) {
        InfoDialog("BillingNotSupported");
        return;
    }
    MyDebug::Debug::Log("productIdentifier : " + productIdentifier);
    // Must precede the hand-over: the back end can refuse an unknown product within the call, and
    // listeners would then hear the failure and the end before the start.
    Broadcast(IAPPurchaseState::PurchaseStarted);
    backend.PurchaseProduct(productIdentifier, quantity);
}

void IAPManager::RequestProductData(const std::vector<std::string>& productIds) {
    Backend().RequestProductData(productIds);
}

void IAPManager::VerificationSuccess(const std::string& receiptId, const std::string& productId, bool test) {
    Backend().VerificationSuccess(receiptId, productId, test);
}

void IAPManager::VerificationFailed(const std::string& id) {
    Backend().VerificationFailed(id);
}

void VerificationSuccessReply(const Json& obj) {
    // Taken before the import, because the import can change what counts as unlocked.
    const std::vector<std::string> before = UnlockedUnits();
    RPCModelServer::UpdateProfile(obj);
    // The profile is imported even when these fields are missing; the confirmation and the unlock
    // message need all three.
    if (!obj.is_object() || !obj.contains("ProductId") || !obj.contains("ReceiptId") || !obj.contains("Test"))
        return;
    IAPManager::inst().VerificationSuccess(KV::Utils::TextOf(obj["ReceiptId"]),
                                           KV::Utils::TextOf(obj["ProductId"]),
                                           KV::Utils::ToBool(Json(KV::Utils::TextOf(obj["Test"]))));
    DialogFront::Show("BUY_SUCCESS", "BUY_SUCCESS", "Ok", nullptr);
    std::vector<std::string> fresh;
    // With A and B unlocked before and A, B and C now, fresh holds just C. When nothing is new, no
    // message goes out.
    for (const std::string& unit : UnlockedUnits())
        if (std::find(before.begin(), before.end(), unit) == before.end()) fresh.push_back(unit);
    if (!fresh.empty()) Messenger<std::vector<std::string>>::Broadcast("MSG_UnlockNewUinit", fresh);
}

// --- the pay plug-in

PayPlugin& PayPlugin::Current() {
    auto& slot = *current;
    // Made on first use. A reference from here must not be held across Install, which destroys the
    // plug-in it replaces.
    if (!slot) slot = std::make_unique<LocalPayPlugin>();
    return *slot;
}

void PayPlugin::Install(std::unique_ptr<PayPlugin> plugin) {
    *current = std::move(plugin);
}

std::string LocalPayPlugin::PayUrl(const std::string& serverUrl) {
    const size_t scheme = serverUrl.find("://");
    // The search starts 3 characters past the scheme's colon, beyond both slashes, so it finds the
    // first slash after the host: with the colon at 4 it starts at 7. With no path, npos makes
    // substr take the whole address.
    const size_t path = serverUrl.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    return serverUrl.substr(0, path) + "/pay";
}

void LocalPayPlugin::payForProduct(const Order& info, const std::string&) {
    auto config = GameConfigManager::Config();
    const std::string url = config ? PayUrl(config->CurrentConfig().URL()) : std::string();
    auto request = engine::Http::Post(url, info, kPayTimeoutSeconds);
    // The listener of the moment the answer comes: a scene switch may have brought another.
    request->OnDone([this](engine::HttpRequest& r) {
        // A transport failure is given the form of a message with code=1, so the listener is told
        // of it in the same way as of an answer.
        const std::string msg = r.Succeeded() ? r.Text() : "code=1&msg=" + r.Error();
        if (listener_) listener_(msg);
    });
}

// --- the channel SDK's back end

void IAPManagerAnySDK::Awake() {
    ComponentSingleton::Awake();
    // A duplicate component stops here, so only the one inst() returns sets the listener and
    // outlives scene changes.
    if (inst() != this) return;
    // The listener captures nothing and asks Exist() at each message, so one that arrives after
    // the component is gone is dropped.
    PayPlugin::Current().setListener([](const std::string& msg) {
        if (Exist()) inst()->IAPExternalCall(msg);
    });
    engine::World::DontDestroyOnLoad(gameObject());
}

PayPlugin::Order IAPManagerAnySDK::PayOrder(const std::string& productIdentifier, int quantity) const {
    // An unknown product would yield an empty price and name; PurchaseProduct refuses it before
    // asking for an order.
    const IAPProduct* product = IAPProductManager::Inst().GetProduct(productIdentifier);
    const UserProfile& profile = UserProfile::inst();
    auto config = GameConfigManager::Config();
    const std::string symbol = config ? config->gameSymbol : std::string();
    // Joins symbol, platform and version with underscores. Without settings the symbol is empty,
    // and so is this.
    const std::string ext =
        config ? symbol + "_" + ToString(config->currentPlatform) + "_" + config->CurrentConfig().version
               : symbol;
    // Numbers travel as text, and the rows keep this order on their way to the plug-in.
    return {
        {"Product_Id", productIdentifier},
        {"Product_Price", Without(product ? product->price : std::string(), "\xEF\xBF\xA5")},
        {"Product_Name", product ? LocalizeUtils::GetIAPName(product->tag) : std::string()},
        {"Product_Count", std::to_string(quantity)},
        {"Coin_Name", "\xE9\x92\xBB\xE7\x9F\xB3"},
        {"Coin_Rate", "1"},
        {"Role_Id", std::to_string(profile.id())},
        {"Role_Name", profile.UserAlias()},
        {"Role_Grade", std::to_string(profile.Level())},
        {"Role_Balance", std::to_string(profile.Gold())},
        {"Vip_Level", "0"},
        {"Party_Name", "0"},
        {"Server_Id", serverId},
        {"Server_Name", symbol},
        {"EXT", ext},
    };
}

void IAPManagerAnySDK::PurchaseProduct(const std::string& productIdentifier, int quantity) {
    // A product the table does not know is never paid for: the shop hears it failed and ended.
    if (!IAPProductManager::Inst().GetProduct(productIdentifier)) {
        MyDebug::Debug::LogError("no product " + productIdentifier + " to buy");
        Broadcast(IAPPurchaseState::PurchaseFailed);
        // The front has already announced the start, and no plug-in message will come for this
        // product, so the end has to be sent here.
        Broadcast(IAPPurchaseState::PurchaseEnd);
        return;
    }
    PayPlugin& pay = PayPlugin::Current();
    // The reset goes before payForProduct so that it cannot touch the payment about to begin.
    if (engine::ChannelSdk::Current().GetChannelId() == kResetPayChannel) pay.resetPayState();
    pay.payForProduct(PayOrder(productIdentifier, quantity), "");
}

// The ids are not used: the price update takes no argument.
void IAPManagerAnySDK::RequestProductData(const std::vector<std::string>&) {
    billingSupported = true;
    IAPProductManager::Inst().UpdateProductPriceCN();
}

// The message is logged but not parsed, so a success and a code=1 failure lead to the same steps.
void IAPManagerAnySDK::IAPExternalCall(const std::string& msg) {
    Broadcast(IAPPurchaseState::PurchaseEnd);
    MyDebug::Debug::Log("IAPExternalCall(" + msg + ")");
    Invoke("GetGold", 1.0f, [this] { GetGold(); });
}

void IAPManagerAnySDK::GetGold() {
    // Sent with an empty parameter list; nothing here reads the answer.
    Client::RequestWithoutMask("GetGold", Json::array());
}
