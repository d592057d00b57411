#pragma once
#include <string>

#include "game/core/base/Hook.h"
#include "game/core/base/Json.h"
#include "game/core/singletons/ComponentSingleton.h"

// The account check, once per run on the store builds with a platform account: a signed-in social
// id other than the one the profile is bound to goes to the server ("CheckAccount").
class SocialAccountChecker : public ComponentSingleton<SocialAccountChecker> {
    SK_COMPONENT(SocialAccountChecker, ComponentSingleton<SocialAccountChecker>)
public:
    static inline bool isChecked = false;  // for the whole process, like the run it stands for
    // Whether a UI tutorial stage runs (TutorialMgr.IsWork); none above: no tutorial.
    static inline Hook<bool()> tutorialWorking{"TutorialMgr.IsWork", [] { return false; }};

    void Start() override;
    void Check();
    void Release() override {}
};

// The game server's account replies: the binding recommendation and result, the profile bound
// elsewhere, the switch. Registered with RPCModelServer by Install.
class AccountReplies {
public:
    static inline const std::string BindingSuccessEvent = "BindingSuccess";

    static void Install();
    static void RecommendToBinding(const Json& obj);
    static void BindingSuccess(const Json& obj);
    static void SwitchBindingData(const Json& obj);
    static void SwitchAccountSuccess(const Json& obj);
    // The member name of the current platform ("GooglePlay"), which the dialog keys are built from.
    static std::string PlatformName();
};
