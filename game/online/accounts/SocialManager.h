#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/time/Task.h"
#include "game/core/base/Hook.h"
#include "game/core/singletons/ComponentSingleton.h"
#include "game/core/singletons/Singleton.h"

// Sign-in as the rest of the game sees it.
class ISocial {
public:
    using SignCallback = std::function<void(bool success, const std::string& text)>;
    using FriendsCallback = std::function<void(bool, const std::vector<std::string>&)>;
    virtual ~ISocial() = default;
    virtual void Authenticate(SignCallback callback) = 0;
    virtual void Logout() = 0;
    virtual bool Authed() = 0;
    virtual std::string GetUserId() = 0;
    virtual void LoadFriends(FriendsCallback callback) = 0;
    virtual void ShowAchievement() = 0;
    virtual void ReportAchievement(const std::string& achievementId, float percent) = 0;
};

// The sign-in facade over its one back end, the channel SDK's.
class SocialManager : public Singleton<SocialManager> {
public:
    void InitSocial();
    void Authenticate(ISocial::SignCallback callback);
    void Logout();
    bool Authed();
    std::string GetUserId();
    void LoadFriends(ISocial::FriendsCallback callback);
    void ShowAchievement();
    void ReportAchievement(const std::string& achievementId, float percent);
    // Another back end in place of the SDK's (tests; a build without the SDK).
    void Use(ISocial* backEnd) { social = backEnd; }

    // The account switch (a null id forgets the stored user); installed by the accounts work
    // that owns it.
    static inline Hook<void(const std::optional<std::string>&)> switchAccount{"KV.Utils.SwitchAccount"};

private:
    // The back end, made on first use.
    ISocial* Social();
    ISocial* social = nullptr;
};

// The channel SDK's user plug-in as an ISocial: its messages ("code", "msg") become the sign-in
// result, the account switch and the quit. Survives scene loads.
class AnySDKSocialManager : public ComponentSingleton<AnySDKSocialManager>, public ISocial {
    SK_COMPONENT(AnySDKSocialManager, ComponentSingleton<AnySDKSocialManager>)
public:
    static constexpr const char* kIgnoreFailuresChannel = "000003";

    void Awake() override;
    void Update() override;
    void Release() override;

    void Authenticate(SignCallback callback) override;
    void Logout() override;
    bool Authed() override;
    std::string GetUserId() override;
    void LoadFriends(FriendsCallback) override {}
    void ShowAchievement() override {}
    void ReportAchievement(const std::string&, float) override {}
    void ShowLeaderboards() {}
    void ReportLeaderboard(const std::string&, long long) {}

    void UserExternalCall(const std::string& msg);
    void ShareExternalCall(const std::string& msg);

    bool inited = false;

private:
    engine::Task SignIn();
    void SignInSucceeded();
    void SignInFailed(const std::string& text);

    SignCallback signCallback;
    FriendsCallback loadFriendsCallback;
};

// Hands the player's role data to the SDK once per player level.
struct RoleDataManager {
    static void SubmitUserData();
    static inline int level = 0;  // the level last handed over; lives as long as the process
};
