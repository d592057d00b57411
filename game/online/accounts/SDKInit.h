#pragma once
#include <map>
#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/time/Task.h"
#include "game/core/base/Json.h"
#include "game/core/singletons/ComponentSingleton.h"
#include "game/core/singletons/ServiceSingleton.h"

// The sign-in scene's start of the channel SDK; the scene waits for `inited`.
class SDKInit : public engine::Behaviour {
    SK_COMPONENT(SDKInit, engine::Behaviour)
public:
    static bool Inited() { return inited; }
    void Awake() override;
    void Start() override;

    // Tests: the flag of a fresh process.
    static void ResetForTests() { inited = false; }

private:
    engine::Task StartSdk();
    static inline bool inited = false;  // once true, true for the run
};

// The SDK's start values, issued for the game by the SDK's operator. Survives scene loads.
class AnySDKInit : public ComponentSingleton<AnySDKInit> {
    SK_COMPONENT(AnySDKInit, ComponentSingleton<AnySDKInit>)
public:
    AnySDKInit();
    void Awake() override;
    void Init();
    void Release() override {}

    std::string appKey;
    std::string appSecret;
    std::string privateKey;
    std::string oauthLoginServer;
};

// The channel the build runs on, with display names from the scene's map.
class ChannelManager : public ServiceSingleton<ChannelManager> {
    SK_COMPONENT(ChannelManager, ServiceSingleton<ChannelManager>)
public:
    static constexpr const char* kAppStoreChina = "AppStore_China";

    void Init() override;
    void Release() override {}

    std::string GetChannelId() const;
    std::string GetChannelName() const;
    bool IsChinaChannel() const { return true; }
    bool IsAppStoreChina() const { return GetChannelId() == kAppStoreChina; }

    std::string channel_json;  // a JSON object of channel ids to names, set in the scene
    std::optional<Json> channelNameMap;
};
