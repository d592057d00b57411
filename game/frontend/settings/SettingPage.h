#pragma once
#include <map>
#include <string>

#include "engine/scene/PerWorld.h"
#include "engine/scene/Ref.h"
#include "game/data/texts/SupportedLanguage.h"
#include "game/ui/pages/BasePage.h"

namespace engine {
class UISprite;
}

// The settings: music and sound switches, the current language, and the ways to the language,
// rename, device link and credits pages and (on one channel) to a sign-out.
class SettingPage : public BasePage {
    SK_COMPONENT(SettingPage, BasePage)
    WEFT_CONTEXT(SettingPage, BasePage)
    WEFT_PROPERTY(IsMusicOn, bool, true)
    WEFT_PROPERTY(IsSoundOn, bool, true)
    WEFT_PROPERTY(langbtnText, std::string)
    WEFT_PROPERTY(IsAssioDeviceVisible, bool, false)
    WEFT_PROPERTY(IsSwitchAccountVisible, bool, false)
public:
    static constexpr const char* Name = "Setting_Page";
    // The one channel whose players sign out to change accounts.
    static constexpr const char* LogoutChannel = "160136";

    void UpdatePage();
    void CheckIsAssioDeviceVisible();

    void OnTapMusicSet();
    void OnTapSoundSet();
    void OnTapSelLang();
    void OnTapRename();
    void OnTapAssioDevice();
    void OnTapAuthor();
    void OnTapChangeAccount();
    void ClickClose();
    void OnTapClose();
    WEFT_COMMAND(OnTapMusicSet)
    WEFT_COMMAND(OnTapSoundSet)
    WEFT_COMMAND(OnTapSelLang)
    WEFT_COMMAND(OnTapRename)
    WEFT_COMMAND(OnTapAssioDevice)
    WEFT_COMMAND(OnTapAuthor)
    WEFT_COMMAND(OnTapChangeAccount)
    WEFT_COMMAND(ClickClose)
    WEFT_COMMAND(OnTapClose)

protected:
    void OnCreate(const PageDataPtr& data) override;
    void OnBringIn(const PageDataPtr& data) override;
    void OnFinishBringIn(const PageDataPtr& data) override { BasePage::OnFinishBringIn(data); }
};

// The eleven display languages by their native names; a confirmed choice restarts the game from the
// sign-in scene in the new language.
class SettingLangPage : public BasePage {
    SK_COMPONENT(SettingLangPage, BasePage)
    WEFT_CONTEXT(SettingLangPage, BasePage)
public:
    static constexpr const char* Name = "SettingLangPage";

    // The parent of the rows: each row has a child "Sprite" (the mark) and "Label_Text" (the name).
    engine::Ref<engine::SceneObject> container;
    // A language's member name to its row's mark.
    std::map<std::string, engine::Ref<engine::UISprite>> spriteDic;

    void Init();
    void OnTapSelLanguage(const std::string& name);
    void SwitchLanguage(SupportedLanguage language);
    void SetLanguageSpriteActive(const std::string& languageName, bool active);

    void OnTapBack();
    void ClickClose();
    void OnTapClose();
    WEFT_COMMAND(OnTapBack)
    WEFT_COMMAND(ClickClose)
    WEFT_COMMAND(OnTapClose)

protected:
    void OnCreate(const PageDataPtr& data) override;
    void OnBringIn(const PageDataPtr& data) override;
};

// A language row's tap: the page above it hears the row's name.
class SettingLangItem : public engine::Behaviour {
    SK_COMPONENT(SettingLangItem, engine::Behaviour)
public:
    void OnClick();
};

// An older settings page with a sign-in status for two social services; nothing signs in, only the
// shown status changes. No other page opens it.
class Setting1Page : public BasePage {
    SK_COMPONENT(Setting1Page, BasePage)
    WEFT_CONTEXT(Setting1Page, BasePage)
    WEFT_PROPERTY(loginhintText, std::string)
    WEFT_PROPERTY(gamecenterbtnVisible, bool, false)
    WEFT_PROPERTY(twitterbtnVisible, bool, false)
    WEFT_PROPERTY(loginstatusVisible, bool, false)
    WEFT_PROPERTY(playernameText, std::string)
    WEFT_PROPERTY(iconSprite, std::string)
    WEFT_PROPERTY(logoutbtnVisible, bool, false)
public:
    enum class LoginStatus { None = 0, Login_GameCenter = 1, Login_Twitter = 2, Login_Loading = 3 };
    // Kept for the run, shared by every instance.
    static LoginStatus& loginStatus() { return *loginStatus_; }

    void ShowUIByStatus();
    void SetLoginstatusVisible(bool isLogin);
    void OnTapGameCenter();
    void OnTapTwitter();
    void OnTapLogout();
    void OnTapDataTransfer();
    void OnTapBack();
    void OnTapClose();
    void ClickClose();
    WEFT_COMMAND(OnTapGameCenter)
    WEFT_COMMAND(OnTapTwitter)
    WEFT_COMMAND(OnTapLogout)
    WEFT_COMMAND(OnTapDataTransfer)
    WEFT_COMMAND(OnTapBack)
    WEFT_COMMAND(OnTapClose)
    WEFT_COMMAND(ClickClose)

    void Start() override { ShowUIByStatus(); }

protected:
    void OnCreate(const PageDataPtr&) override {}

private:
    static inline engine::PerWorld<LoginStatus> loginStatus_;
};
