/*
 * Runs the settings page, the language page with its rows, and a further page that shows a sign-in
 * status. The settings page copies the stored values into its bound properties at each bring-in,
 * and its switches write to the store first and then show what the store holds. The language page
 * names each row after its language when created; a tap sends that name back up to the page, which
 * parses it and asks before changing the language. Moving between these pages hides the current
 * one before the next is shown.
 */
#include "game/frontend/settings/SettingPage.h"

#include "engine/gui/UILabel.h"
#include "engine/gui/UISprite.h"
#include "engine/scene/SceneObject.h"
#include "game/core/base/MyDebug.h"
#include "game/data/local/LocalSettingManager.h"
#include "game/data/records/UserProfile.h"
#include "game/data/seams/PageController.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/data/texts/LanguageManager.h"
#include "game/data/texts/LocalizeUtils.h"
#include "game/frontend/gates/GameFuncMgr.h"
#include "game/frontend/startup/SceneChain.h"
#include "game/online/accounts/SDKInit.h"
#include "game/online/accounts/SocialManager.h"

SK_REGISTER(SettingPage) {}
WEFT_REGISTER(SettingPage);
SK_REGISTER(SettingLangPage) {
    t.Field("container", &SettingLangPage::container);
}
WEFT_REGISTER(SettingLangPage);
SK_REGISTER(SettingLangItem) {
    t.Message("OnClick", &SettingLangItem::OnClick);
}
SK_REGISTER(Setting1Page) {}
WEFT_REGISTER(Setting1Page);

namespace {
// Decides both whether the switch-account button shows and what a tap on it does, so the two can't
// disagree.
bool OnLogoutChannel() {
    return ChannelManager::inst()->GetChannelId() == SettingPage::LogoutChannel;
}
}  // namespace

// The channel is checked once, at creation, while the values in UpdatePage are read again at each
// bring-in.
void SettingPage::OnCreate(const PageDataPtr&) {
    IsSwitchAccountVisible(OnLogoutChannel());
}

void SettingPage::OnBringIn(const PageDataPtr& data) {
    BasePage::OnBringIn(data);
    UpdatePage();
}

// Has to run at each bring-in because the language may have been changed on another page since the
// last one.
void SettingPage::UpdatePage() {
    LocalSettingManager* settings = LocalSettingManager::inst();
    IsSoundOn(settings->SoundOn());
    IsMusicOn(settings->MusicOn());
    langbtnText(LocalizeUtils::GetLanguangeName(LanguageManager::inst()->Language()));
    CheckIsAssioDeviceVisible();
}

// The device link shows on the three listed store platforms; any other value, a newly added one
// too, hides it.
void SettingPage::CheckIsAssioDeviceVisible() {
    switch (GameConfigManager::Config()->currentPlatform) {
        case Platform::AppStore:
        case Platform::GooglePlay:
        case Platform::Amazon:
            IsAssioDeviceVisible(true);
            break;
        default:
            IsAssioDeviceVisible(false);
    }
}

// The property is set from the store after the write, so the switch shows the value actually kept.
// The sound switch works the same way.
void SettingPage::OnTapMusicSet() {
    LocalSettingManager* settings = LocalSettingManager::inst();
    settings->MusicOn(!settings->MusicOn());
    IsMusicOn(settings->MusicOn());
}

void SettingPage::OnTapSoundSet() {
    LocalSettingManager* settings = LocalSettingManager::inst();
    settings->SoundOn(!settings->SoundOn());
    IsSoundOn(settings->SoundOn());
}

void SettingPage::OnTapSelLang() {
    Hide();
    PageController::ShowPopPage(SettingLangPage::Name);
}

// Two gates in order: first the feature must be open for the player, then the alias record must
// allow a change. Each has its own message, and the settings page stays open in either case.
void SettingPage::OnTapRename() {
    if (!GameFuncMgr::IsChangeNameOpened()) {
        // The message names the level, so the dialog gets texts rather than keys.
        DialogFront::Show(LanguageManager::Text("CanNotChangeAliasTitle"),
                          LanguageManager::Text("UnlockAtPlayerLevel", {GameFuncMgr::ChangeNameLimit()}),
                          LanguageManager::Text("OK"), nullptr);
        return;
    }
    if (UserAliasRecordMgr::inst().CanUserAliasChange())
        PageController::ShowPopPage("Rename_Page");
    else
        DialogFront::Show("CanNotChangeAliasTitle", "CanNotChangeAliasMsg", "Ok", nullptr);
}

void SettingPage::OnTapAssioDevice() {
    MyDebug::Debug::Log("点击关联设备按钮");
    Hide();
    PageController::ShowPopPage("DeviceLinkPage");
}

void SettingPage::OnTapAuthor() {
    // An almost clear mask: the settings stay visible behind the credits.
    PageController::ShowPopPage("CreditPage", Json{{"alpha", 0.00390625}});
}

// On the logout channel the sign-out runs only from the dialog's "Ok" callback, so cancelling
// changes nothing. Elsewhere the account switch starts at once, without a question.
void SettingPage::OnTapChangeAccount() {
    if (OnLogoutChannel()) {
        DialogFront::Show("ChangeAccount", "ChangeAccountMsg", "Cancel", nullptr, "Ok",
                          [] { SocialManager::inst().Logout(); });
        return;
    }
    SocialManager::switchAccount(std::nullopt);
}

void SettingPage::ClickClose() {
    Hide();
}
void SettingPage::OnTapClose() {
    Hide();
}

// Pairs the languages, in the dictionary's order, with the container's child rows. Rows beyond the
// last language are left untouched.
void SettingLangPage::OnCreate(const PageDataPtr&) {
    engine::Transform* rows = container ? container->transform() : nullptr;
    int r = 0;
    for (const auto& [language, name] : LocalizeUtils::GetLangDic()) {
        // Null when there is no container or the rows have run out; the lookups below pass that
        // null on, so one test covers a missing row, child or component.
        engine::SceneObject* row = rows && r < rows->childCount() ? rows->GetChild(r)->gameObject() : nullptr;
        engine::Transform* mark = row ? row->transform()->Find("Sprite") : nullptr;
        engine::Transform* label = row ? row->transform()->Find("Label_Text") : nullptr;
        engine::UISprite* sprite = mark ? mark->gameObject()->GetComponent<engine::UISprite>() : nullptr;
        engine::UILabel* text = label ? label->gameObject()->GetComponent<engine::UILabel>() : nullptr;
        if (!sprite || !text) {
            // The next language tries the same row.
            MyDebug::Debug::Log("language row " + std::to_string(r) + " lacks its mark or label: " + name);
            continue;
        }
        // The object's name is what a tap later hands to ParseSupportedLanguage, so it must be the
        // ToString form and not the native name shown in the label. The same string is the key in
        // spriteDic.
        row->name(ToString(language));
        spriteDic[ToString(language)] = sprite;
        text->text(name);
        ++r;
    }
}

void SettingLangPage::OnBringIn(const PageDataPtr& data) {
    BasePage::OnBringIn(data);
    Init();
}

// Sets every mark on or off, so exactly the current language is ticked whatever was shown before.
// Marks whose sprite has gone are skipped.
void SettingLangPage::Init() {
    const std::string current = ToString(LanguageManager::inst()->Language());
    for (const auto& [name, mark] : spriteDic)
        if (mark) mark->gameObject()->SetActive(name == current);
}

// A name that doesn't parse to a supported language is ignored, such as that of a row OnCreate
// never renamed.
void SettingLangPage::OnTapSelLanguage(const std::string& name) {
    if (auto language = ParseSupportedLanguage(name)) SwitchLanguage(*language);
}

// Choosing the current language does nothing and asks nothing.
void SettingLangPage::SwitchLanguage(SupportedLanguage language) {
    if (language == LanguageManager::inst()->Language()) return;
    // The dialog's callback may run after this page is gone, so it holds a Ref and tests it. The
    // language change itself doesn't depend on the page.
    engine::Ref<SettingLangPage> self(this);
    DialogFront::Show("ChangeLanguageTitle", "ChangeLanguageMsg", "Cancel", nullptr, "Ok", [self, language] {
        KV::SceneSwitch::ChangeLanguage(language);
        if (self) self->SetLanguageSpriteActive(ToString(language), true);
    });
}

// An unknown name or a sprite that has gone is passed over silently.
void SettingLangPage::SetLanguageSpriteActive(const std::string& languageName, bool active) {
    auto it = spriteDic.find(languageName);
    if (it != spriteDic.end() && it->second) it->second->gameObject()->SetActive(active);
}

// Returns to the settings, whose bring-in then reads the language again; the two close commands
// only hide.
void SettingLangPage::OnTapBack() {
    Hide();
    PageController::ShowPopPage(SettingPage::Name);
}
void SettingLangPage::ClickClose() {
    Hide();
}
void SettingLangPage::OnTapClose() {
    Hide();
}

// The row knows nothing of languages: it passes on its object's name, which OnCreate of the page
// has set. Outside such a page a tap does nothing.
void SettingLangItem::OnClick() {
    if (auto* page = gameObject()->GetComponentInParent<SettingLangPage>())
        page->OnTapSelLanguage(gameObject()->name());
}

void Setting1Page::ShowUIByStatus() {
    switch (loginStatus()) {
        case LoginStatus::None:
            SetLoginstatusVisible(false);
            break;
        case LoginStatus::Login_GameCenter:
            SetLoginstatusVisible(true);
            iconSprite("Icon_GameC");
            break;
        case LoginStatus::Login_Twitter:
            SetLoginstatusVisible(true);
            iconSprite("Icon_Twitter");
            break;
        // Loading changes no widget, so whatever the previous status showed stays up.
        case LoginStatus::Login_Loading:
            break;
    }
}

// The login buttons and the status with its logout button exclude each other.
void Setting1Page::SetLoginstatusVisible(bool isLogin) {
    gamecenterbtnVisible(!isLogin);
    twitterbtnVisible(!isLogin);
    loginstatusVisible(isLogin);
    logoutbtnVisible(isLogin);
    // Set for both cases first; a signed-in status replaces it at the end.
    loginhintText("如果要登录, 点击一项");
    if (!isLogin) return;
    playernameText(UserProfile::inst().UserAlias());
    loginhintText("您已登录");
}

void Setting1Page::OnTapGameCenter() {
    MyDebug::Debug::Log("you will login with GameCenter!!!");
    // The shared status is written before the redraw, because ShowUIByStatus reads nothing else to
    // choose what to show.
    loginStatus() = LoginStatus::Login_GameCenter;
    ShowUIByStatus();
}
void Setting1Page::OnTapTwitter() {
    MyDebug::Debug::Log("you will login with Twitter");
    loginStatus() = LoginStatus::Login_Twitter;
    ShowUIByStatus();
}
void Setting1Page::OnTapLogout() {
    MyDebug::Debug::Log("you will logout!!!");
    loginStatus() = LoginStatus::None;
    ShowUIByStatus();
}
void Setting1Page::OnTapDataTransfer() {
    MyDebug::Debug::Log("you click the data transfer Button!!!");
    Hide();
    PageController::ShowPopPage("Setting2_Page");
}
void Setting1Page::OnTapBack() {
    Hide();
    PageController::ShowPopPage(SettingPage::Name);
}
void Setting1Page::OnTapClose() {
    Hide();
}
void Setting1Page::ClickClose() {
    Hide();
}
