#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/PerWorld.h"
#include "game/core/base/Json.h"
#include "game/core/events/Messenger.h"
#include "game/core/singletons/ComponentSingleton.h"
#include "game/core/singletons/Singleton.h"

enum class IAPPurchaseState {
    PurchaseStarted = 0,
    PurchaseFailed = 1,
    PurchaseCanceled = 2,
    PurchaseSuccessful = 3,
    PurchaseEnd = 4
};

// A payment back end.
class IIAP {
public:
    virtual ~IIAP() = default;
    virtual bool BillingSupported() = 0;
    virtual void PurchaseProduct(const std::string& productIdentifier, int quantity) = 0;
    virtual void RequestProductData(const std::vector<std::string>& productIds) = 0;
    virtual void VerificationSuccess(const std::string& receiptId, const std::string& productId,
                                     bool test) = 0;
    virtual void VerificationFailed(const std::string& productId) = 0;
};

// The purchase front of the shop pages: checks that purchases are on and hands the product to
// the back end.
class IAPManager : public Singleton<IAPManager> {
public:
    static inline const EventName<IAPPurchaseState> MSG_IAPPurchaseState{"IAPPurchaseState"};

    // The reply handler "VerificationSuccess" and the server's failed verification.
    static void Install();

    void PurchaseProduct(const std::string& productIdentifier, int quantity);
    void RequestProductData(const std::vector<std::string>& productIds);
    void VerificationSuccess(const std::string& receiptId, const std::string& productId, bool test);
    void VerificationFailed(const std::string& id);
    // Always the channel SDK's back end.
    void InitIAP();
    // As the last profile update set it.
    static bool IAPEnable();

    IIAP* iap = nullptr;

private:
    friend class Singleton<IAPManager>;
    IAPManager() = default;
    IIAP& Backend();
};

// The channel SDK's pay plug-in. The SDK reports each payment's end to its listener as a message.
class PayPlugin {
public:
    using Order = std::vector<std::pair<std::string, std::string>>;  // in the SDK's order
    using Listener = std::function<void(const std::string& msg)>;
    virtual ~PayPlugin() = default;
    virtual void setListener(Listener listener) = 0;
    virtual void payForProduct(const Order& info, const std::string& extra) = 0;
    virtual void resetPayState() = 0;

    // This World's plug-in; the local one until another is installed.
    static PayPlugin& Current();
    static void Install(std::unique_ptr<PayPlugin> plugin);

private:
    static inline engine::PerWorld<std::unique_ptr<PayPlugin>> current;
};

// The local pay plug-in: the order goes to the game server's stand-in pay provider beside the
// batch address, and its answer (or the transport's failure) is the message.
class LocalPayPlugin : public PayPlugin {
public:
    void setListener(Listener listener) override { listener_ = std::move(listener); }
    void payForProduct(const Order& info, const std::string& extra) override;
    void resetPayState() override {}
    // Scheme and host of the batch address with the provider's path.
    static std::string PayUrl(const std::string& serverUrl);

private:
    Listener listener_;
};

// The back end over the channel SDK's pay plug-in. Whatever the plug-in reports, the player's gold
// is asked of the server a second later; the server decides what the purchase gave.
class IAPManagerAnySDK : public ComponentSingleton<IAPManagerAnySDK>, public IIAP {
    SK_COMPONENT(IAPManagerAnySDK, ComponentSingleton<IAPManagerAnySDK>)
public:
    static constexpr const char* kResetPayChannel = "000084";

    void Awake() override;
    void Release() override {}

    bool BillingSupported() override { return billingSupported; }
    void PurchaseProduct(const std::string& productIdentifier, int quantity) override;
    void RequestProductData(const std::vector<std::string>& productIds) override;
    void VerificationSuccess(const std::string&, const std::string&, bool) override {}
    void VerificationFailed(const std::string&) override {}

    void IAPExternalCall(const std::string& msg);
    void GetGold();
    // The pay order of a product the table knows.
    PayPlugin::Order PayOrder(const std::string& productIdentifier, int quantity) const;

    bool billingSupported = true;
    std::string serverId = "1";  // the channel's server id
};

// The purchase reply: the profile update, then the confirmation and the newly unlocked units.
void VerificationSuccessReply(const Json& obj);
