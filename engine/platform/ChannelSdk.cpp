/*
 * Holds one process-wide channel back end and implements the local one, which needs no outside
 * service. Login and the named functions change the sign-in state at once but only queue their
 * answer as JSON text, which Pump later hands to the user listener. Between the two, IsLogined is
 * therefore ahead of what the listener has been told.
 */
#include "engine/platform/ChannelSdk.h"

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace {

std::unique_ptr<ChannelSdk>& Slot() {
    static std::unique_ptr<ChannelSdk> sdk;
    return sdk;
}

}  // namespace

std::map<std::string, std::string> ChannelSdk::ParseMessage(const std::string& message) {
    std::map<std::string, std::string> out;
    // With exceptions off, malformed text parses to a discarded value, which is no object and so
    // gives the empty map.
    const Json doc = Json::parse(message, nullptr, false);
    if (!doc.is_object()) return out;
    for (const auto& [key, value] : doc.items())
        out[key] = value.is_string() ? value.get<std::string>() : value.dump();
    return out;
}

ChannelSdk& ChannelSdk::Current() {
    // Refills the slot after Install(nullptr) as well as on first use. The reference lasts only
    // until Use or Install replaces the back end.
    if (!Slot()) Slot() = std::make_unique<LocalChannelSdk>();
    return *Slot();
}

bool ChannelSdk::Use(const std::string& name) {
    if (name != "local") return false;
    Slot() = std::make_unique<LocalChannelSdk>();
    return true;
}

void ChannelSdk::Install(std::unique_ptr<ChannelSdk> sdk) {
    Slot() = std::move(sdk);
}

void LocalChannelSdk::Say(int code, const std::string& msg) {
    inbox_.push_back(Json{{"code", std::to_string(code)}, {"msg", msg}}.dump());
}

void LocalChannelSdk::Init(const std::string&, const std::string&, const std::string&, const std::string&) {
    Say(0, "init success");
}

void LocalChannelSdk::Login() {
    logined_ = true;
    Say(2, "login success");
}

std::string LocalChannelSdk::GetUserID() const {
    if (!logined_) return {};
    const std::string device = Platform::DeviceUniqueIdentifier();
    return "guest-" + (device.empty() ? std::string("device") : device);
}

bool LocalChannelSdk::IsFunctionSupported(const std::string& name) const {
    return name == "logout" || name == "exit" || name == "accountSwitch" || name == "submitLoginGameRole";
}

void LocalChannelSdk::CallFuncWithParam(const std::string& name) {
    if (name == "logout") {
        logined_ = false;
        Say(7, "logout success");
    } else if (name == "exit") {
        Say(12, "exit");
    } else if (name == "accountSwitch") {
        logined_ = false;
        Say(15, "account switched");
    }
}

void LocalChannelSdk::CallFuncWithParam(const std::string&, int) {}

void LocalChannelSdk::CallFuncWithParam(const std::string& name, const Pairs& param) {
    if (name == "submitLoginGameRole") role_ = param;
}

std::string LocalChannelSdk::GetChannelId() const {
    return Platform::ChannelId();
}

void LocalChannelSdk::Pump() {
    // A listener may call back into the SDK and queue more; those wait for the next frame.
    std::deque<std::string> now;
    // Without a user listener the messages taken here are dropped, not kept for a later one.
    now.swap(inbox_);
    for (const std::string& message : now)
        if (user_) user_(message);
}

}  // namespace engine
