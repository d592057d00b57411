/*
 * Starting the scene connects the sign-in facade to its back end in Awake, then starts the channel
 * SDK from a task launched in Start. The SDK takes its start values from a component that outlives
 * scene loads. Channel names are a separate lookup over a JSON map set in the scene.
 */
#include "game/online/accounts/SDKInit.h"

#include "engine/platform/ChannelSdk.h"
#include "engine/resources/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "game/core/base/MyDebug.h"
#include "game/data/settings/GameConfig.h"
#include "game/online/accounts/SocialManager.h"

SK_REGISTER(SDKInit) {}
SK_REGISTER(AnySDKInit) {}
SK_REGISTER(ChannelManager) {
    t.Field("channel_json", &ChannelManager::channel_json);
}

void SDKInit::Awake() {
    SocialManager::inst().InitSocial();
}

void SDKInit::Start() {
    StartTask(StartSdk(), "StartSdk");
}

engine::Task SDKInit::StartSdk() {
    co_await engine::EndOfFrame();
    AnySDKInit::inst()->Init();
    // This says that Init has been called, not that the SDK has reported its start; that report
    // sets the separate flag in AnySDKSocialManager.
    inited = true;
    MyDebug::Debug::Log("SDK Init");
}

AnySDKInit::AnySDKInit()
    : appKey("5D1C7E0A-3B42-4F96-A8E1-0C9B2D6F4A73"),
      appSecret("9fc003397a2b80ac5183b2382a3833cc"),
      privateKey("B3C4A59B853BEF7D80586A5BFA8A50A6"),
      oauthLoginServer("http://global.skirmish.invalid/VN/AnySDKLogin.php") {}

void AnySDKInit::Awake() {
    ComponentSingleton::Awake();
    engine::World::DontDestroyOnLoad(gameObject());
}

void AnySDKInit::Init() {
    engine::ChannelSdk::Current().Init(appKey, appSecret, privateKey, oauthLoginServer);
}

void ChannelManager::Init() {
    // With exceptions switched off, malformed text gives a discarded value. That is no object, so
    // it ends like an array or a number would: with no map.
    const Json doc = Json::parse(channel_json, nullptr, false);
    if (doc.is_object())
        channelNameMap = doc;
    else
        channelNameMap.reset();
}

std::string ChannelManager::GetChannelId() const {
    return engine::ChannelSdk::Current().GetChannelId();
}

std::string ChannelManager::GetChannelName() const {
    const std::string id = GetChannelId();
    // The id itself is the fallback name. With {"7": "Shop", "8": 12}, channel 7 gives "Shop", 8
    // gives the JSON text of 12, and 9 gives "9".
    if (!channelNameMap) return id;
    auto it = channelNameMap->find(id);
    if (it == channelNameMap->end()) return id;
    return it->is_string() ? it->get<std::string>() : JsonText(*it);
}
