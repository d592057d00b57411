// The settings page's entries and switches, its rename gate, the language page's rows and switch,
// and the older sign-in status page.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/gui/UILabel.h"
#include "engine/gui/UISprite.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/core/base/Callback.h"
#include "game/core/events/EventName.h"
#include "game/core/events/Messenger.h"
#include "game/data/local/LocalSettingManager.h"
#include "game/data/records/UserProfile.h"
#include "game/data/seams/PageController.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/data/tables/EtcDataMgr.h"
#include "game/data/tables/ExpDataMgr.h"
#include "game/data/texts/LanguageManager.h"
#include "game/frontend/settings/SettingPage.h"
#include "game/online/accounts/SocialManager.h"
#include "tests/game/data/records/RecordsTestSupport.h"
#include "tests/game/online/support/FakeSocial.h"

namespace {

// Fixture for the settings pages: a fake social service, three texts of its own and English as the
// language, set on top of the record fixture's world_ and dir_. Keys outside those three texts,
// such as "ChangeAccount" or "Ok", are expected back as the key itself, so an assertion tells a
// looked-up text from a bare key.
class Settings : public records_test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // The manager is given the address of the fixture's own member, so a test resets and reads
        // the logout count on the same object the page reaches.
        SocialManager::inst().Use(&social);
        // The key "OK" has a text and the key "Ok" has none. The rename test depends on that
        // difference in case: one of its dialogs ends in "Fine", the other in "Ok".
        LanguageManager::inst()->LoadLanguage(
            R"({"CanNotChangeAliasTitle": "Name", "UnlockAtPlayerLevel": "Opens at level {0}", "OK": "Fine"})");
        LanguageManager::inst()->Language(SupportedLanguage::English);
    }
    void TearDown() override {
        engine::Platform::Reset();
        RecordsTest::TearDown();
    }
    // Makes the given platform the current one by writing a config that holds just that platform,
    // pointing the manager at it and dropping the manager already loaded, so that the next access
    // reads the new file. Call it before the page is made.
    void UsePlatform(const std::string& platform) {
        const auto path = dir_ / ("GameConfig-" + platform + ".json");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything reads it.
        std::ofstream(path) << R"({"platformConfigs": [{"platform": ")" << platform
                            << R"("}], "currentPlatform": ")" << platform << R"("})";
        GameConfigManager::AssetPath(path.string());
        // The old manager has to go at once and not at the end of a frame, because the platform
        // loop opens its next page without running a frame in between.
        if (GameConfigManager::Exist())
            engine::World::DestroyImmediate(GameConfigManager::inst()->gameObject());
    }
    // Makes a new object and component on each call, so whatever a page settles at its creation is
    // settled afresh. Pages from earlier calls are left in the world.
    SettingPage* OpenSettings() {
        auto* page = world_->CreateObject(SettingPage::Name)->AddComponent<SettingPage>();
        page->Show(SettingPage::Name, 10, nullptr);
        return page;
    }
    // Names of the pages asked for, in order, taken from the controller's record. The record grows
    // over a whole test, so loops clear it before each case.
    static std::vector<std::string> Opened() {
        std::vector<std::string> out;
        for (const auto& p : *PageController::shown) out.push_back(p.pageName);
        return out;
    }
    online_test::FakeSocial social;
};

TEST_F(Settings, TheDeviceLinkEntryShowsOnStoreBuildsOnly) {
    // The three stores expect the entry, "Official" and "China" do not. Both outcomes alternate in
    // the list, so a page that kept the previous platform's answer would fail on a later row.
    const std::pair<const char*, bool> cases[] = {
        {"Official", false}, {"AppStore", true}, {"GooglePlay", true}, {"China", false}, {"Amazon", true}};
    for (const auto& [platform, visible] : cases) {
        SCOPED_TRACE(platform);
        UsePlatform(platform);
        EXPECT_EQ(OpenSettings()->IsAssioDeviceVisible(), visible);
    }
}

TEST_F(Settings, OnlyTheLogoutChannelSignsOutTheOthersSwitchToTheDevice) {
    // Holds what each switch was called with. The optional keeps "no id given" apart from an empty
    // id, and the test expects the former.
    std::vector<std::optional<std::string>> switched;
    SocialManager::switchAccount.Install(
        [&](const std::optional<std::string>& id) { switched.push_back(id); });
    // The counts are totals after the whole round, including the Cancel and Ok presses where a
    // dialog is expected.
    struct Case {
        const char* channel;
        bool entry;
        int logouts;
        size_t switches;
    };
    // "1601360" begins with the logout channel's id but must behave like any other channel, so the
    // comparison has to be on the whole string and not on a prefix.
    const Case cases[] = {{"", false, 0, 1}, {"160136", true, 1, 0}, {"1601360", false, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        engine::Platform::SetChannelId(c.channel);
        social.logouts = 0;
        switched.clear();
        DialogFront::shown->clear();
        SettingPage* page = OpenSettings();
        EXPECT_EQ(page->IsSwitchAccountVisible(), c.entry);
        // Called even where the entry is hidden: the handler itself chooses between the
        // confirmation dialog and the direct switch, without relying on the entry's visibility.
        page->OnTapChangeAccount();
        if (c.entry) {
            ASSERT_EQ(DialogFront::shown->size(), 1u);
            const auto& d = DialogFront::shown->back();
            EXPECT_EQ(d.title, "ChangeAccount");
            EXPECT_EQ(d.message, "ChangeAccountMsg");
            ASSERT_EQ(d.buttons.size(), 2u);
            EXPECT_EQ(d.buttons[0].text, "Cancel");
            EXPECT_EQ(d.buttons[1].text, "Ok");
            // Cancel and Ok are pressed on the same recorded dialog. The count must still be 0
            // after Cancel, so the 1 expected below can come from Ok alone.
            DialogFront::Press(0);
            EXPECT_EQ(social.logouts, 0);
            DialogFront::Press(1);
        }
        EXPECT_EQ(social.logouts, c.logouts);
        // Asserted and not just expected, because the next block reads the first element.
        ASSERT_EQ(switched.size(), c.switches);
        if (c.switches) {
            EXPECT_EQ(switched[0], std::nullopt);
        }
    }
    // The entry is fixed when the page is made: a later channel change does not move it.
    engine::Platform::SetChannelId("160136");
    auto* page = world_->CreateObject("Later")->AddComponent<SettingPage>();
    page->Show(SettingPage::Name, 10, nullptr);
    // A page made under an empty channel hides the entry, as the first row above shows. Staying
    // visible through Hide and Show therefore proves that a bring-in does not ask for the channel
    // again.
    engine::Platform::SetChannelId("");
    page->Hide();
    page->Show(SettingPage::Name, 10, nullptr);
    EXPECT_TRUE(page->IsSwitchAccountVisible());
}

TEST_F(Settings, MusicAndSoundSwitchesFollowEachTapAndAreStored) {
    std::vector<bool> music;
    // Kept in a variable because the same callback is handed to RemoveListener at the end. It
    // refers to the local vector, so it must be off the messenger before the test returns.
    Callback<bool> heard([&](bool on) { music.push_back(on); });
    Messenger<bool>::AddListener(CoreEvents::SwitchMusic, heard);
    SettingPage* page = OpenSettings();
    ASSERT_TRUE(page->IsMusicOn());
    ASSERT_TRUE(page->IsSoundOn());
    page->OnTapMusicSet();
    EXPECT_FALSE(page->IsMusicOn());
    // The default passed in is the opposite of the expected value here and in the reads below. A
    // choice that was never stored would give the default back and fail.
    EXPECT_FALSE(LocalSettingManager::GetBool("MusicOn", true));
    page->OnTapMusicSet();
    EXPECT_TRUE(page->IsMusicOn());
    EXPECT_TRUE(LocalSettingManager::GetBool("MusicOn", false));
    // The broadcast carries the new state and not the old one: the first tap turns music off and
    // sends false, the second sends true.
    EXPECT_EQ(music, (std::vector<bool>{false, true}));

    page->OnTapSoundSet();
    EXPECT_FALSE(page->IsSoundOn());
    EXPECT_FALSE(LocalSettingManager::GetBool("SoundOn", true));
    EXPECT_EQ(music.size(), 2u);  // sound broadcasts nothing
    // A bring-in reads the stored choices again.
    page->Hide();
    // The page last showed sound as off. The store is changed while the page is hidden, so the
    // true read after Show can only have come from the store.
    LocalSettingManager::inst()->SoundOn(true);
    page->Show(SettingPage::Name, 10, nullptr);
    EXPECT_TRUE(page->IsSoundOn());
    EXPECT_EQ(page->langbtnText(), "English");
    Messenger<bool>::RemoveListener(CoreEvents::SwitchMusic, heard);
}

TEST_F(Settings, TheRenameEntryOpensOnlyAtTheLevelAndOnlyOnce) {
    // Level 2 starts at 10 experience and level 3 at 20, while the rename limit is level 3. One
    // row can thus sit just below the limit and the others exactly on it.
    Package({{"expData", R"({"1": {"exp": 0}, "2": {"exp": 10}, "3": {"exp": 20}})"},
             {"etcData", R"({"ChangeNameLimit": {"type": "int", "value": 3}})"}});
    // The table is read again because the package was replaced after the base set-up; otherwise
    // the limit of 3 might not be the one in force.
    EtcDataMgr::ManualReload();
    // An empty list of pages or of dialog texts means that none may appear, so each row also
    // checks that the other outcome stayed away.
    struct Case {
        const char* what;
        int level;
        int changes;
        std::vector<std::string> pages;
        std::vector<std::string> dialog;  // title, message, button
    };
    // In the first row the title key gives "Name", "{0}" becomes the limit 3 and "OK" gives
    // "Fine". The third row expects bare keys, even for the title that has a text, so the two
    // dialogs hand over their texts differently.
    const Case cases[] = {
        {"below the level: the level named", 2, 0, {}, {"Name", "Opens at level 3", "Fine"}},
        {"at the level, never renamed", 3, 0, {"Rename_Page"}, {}},
        {"at the level, renamed once", 3, 1, {}, {"CanNotChangeAliasTitle", "CanNotChangeAliasMsg", "Ok"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserProfile::inst().Exp(ExpDataMgr::Inst().GetMinExp(c.level));
        // Despite its name this field is given a number of renames, 0 or 1, and not a point in
        // time.
        UserAliasRecordMgr::inst().changeTime = c.changes;
        PageController::shown->clear();
        DialogFront::shown->clear();
        OpenSettings()->OnTapRename();
        EXPECT_EQ(Opened(), c.pages);
        std::vector<std::string> dialog;
        // Takes the texts of the last dialog recorded. at(0) throws on a dialog without buttons,
        // which fails the test instead of reading past the end.
        for (const auto& d : *DialogFront::shown) dialog = {d.title, d.message, d.buttons.at(0).text};
        EXPECT_EQ(dialog, c.dialog);
    }
}

TEST_F(Settings, EntriesOpenTheirPagesByName) {
    // The member pointer lets one loop drive handlers that differ only in page, data and whether
    // the settings page stays up.
    struct Case {
        const char* page;
        void (SettingPage::*tap)();
        Json data;
        bool staysOpen;
    };
    // The credit page alone gets data and leaves the settings open behind it; the other two expect
    // null data and a hidden settings page. 0.00390625 is 1/256, which float and double both hold
    // exactly, so the comparison below needs no tolerance.
    const Case cases[] = {
        {"SettingLangPage", &SettingPage::OnTapSelLang, nullptr, false},
        {"DeviceLinkPage", &SettingPage::OnTapAssioDevice, nullptr, false},
        {"CreditPage", &SettingPage::OnTapAuthor, Json{{"alpha", 0.00390625}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        PageController::shown->clear();
        SettingPage* page = OpenSettings();
        (page->*c.tap)();
        // Stops the test when nothing was opened, since back() on an empty record is undefined.
        ASSERT_EQ(Opened(), std::vector<std::string>{c.page});
        EXPECT_EQ(PageController::shown->back().data, c.data);
        EXPECT_EQ(page->shown, c.staysOpen);
    }
}

// Builds the language page by hand: a root with a container, whose children are the rows, each
// with a "Sprite" mark and a "Label_Text" label. The page finds both parts by these names, and so
// do the helpers below.
class LanguagePage : public Settings {
protected:
    // Rows under a container; a row listed in `broken` lacks its label.
    SettingLangPage* Make(int rows, const std::vector<int>& broken) {
        engine::SceneObject* root = world_->CreateObject(SettingLangPage::Name);
        engine::SceneObject* container = world_->CreateObject("Rows");
        container->transform()->SetParent(root->transform());
        for (int r = 0; r < rows; ++r) {
            engine::SceneObject* row = world_->CreateObject("Row" + std::to_string(r));
            // Rows are attached in counting order, so child r of the container is row r. The tests
            // index languages by that position.
            row->transform()->SetParent(container->transform());
            engine::SceneObject* mark = world_->CreateObject("Sprite");
            mark->AddComponent<engine::UISprite>();
            mark->transform()->SetParent(row->transform());
            // Skips the label only after the mark has been attached, so a broken row is missing
            // exactly one part.
            if (std::find(broken.begin(), broken.end(), r) != broken.end()) continue;
            engine::SceneObject* label = world_->CreateObject("Label_Text");
            label->AddComponent<engine::UILabel>();
            label->transform()->SetParent(row->transform());
        }
        auto* page = root->AddComponent<SettingLangPage>();
        // The container must be set before Show, which is when the rows are expected to be filled
        // and marked.
        page->container = container;
        page->Show(SettingLangPage::Name, 10, nullptr);
        return page;
    }
    // Follows the child and the component without a null check, so call it just for rows that were
    // built with a label.
    static std::string Label(engine::SceneObject* row) {
        return row->transform()->Find("Label_Text")->gameObject()->GetComponent<engine::UILabel>()->text();
    }
    static bool Marked(engine::SceneObject* row) {
        return row->transform()->Find("Sprite")->gameObject()->activeSelf();
    }
};

TEST_F(LanguagePage, RowsTakeTheLanguagesInOrderAndABrokenRowStopsTheOnesAfterIt) {
    // The order matters beyond this test: the others rely on Korean being row 3, Japanese row 4
    // and German row 6.
    const std::vector<std::string> all = {"English",
                                          "Simplified_Chinese",
                                          "Traditional_Chinese",
                                          "Korean",
                                          "Japanese",
                                          "French",
                                          "German",
                                          "Spanish",
                                          "Italian",
                                          "Portuguese",
                                          "Russian"};
    struct Case {
        const char* what;
        int rows;
        std::vector<int> broken;
        std::vector<std::string> names;  // of the rows, in order
    };
    const Case cases[] = {
        {"one row per language", 11, {}, all},
        {"too few rows: the languages left over have none",
         3,
         {},
         {"English", "Simplified_Chinese", "Traditional_Chinese"}},
        // Each later language tries the broken row again, so none of them gets a row.
        {"a row without its label", 4, {1}, {"English", "Row1", "Row2", "Row3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingLangPage* page = Make(c.rows, c.broken);
        engine::Transform* rows = page->container->transform();
        std::vector<std::string> names;
        for (int r = 0; r < rows->childCount(); ++r) names.push_back(rows->GetChild(r)->gameObject()->name());
        EXPECT_EQ(names, c.names);
        // Counts the rows whose name is a key of the dictionary. Equal sizes then mean that no
        // language without a row left an entry: 11 in the first case, 3 in the second, and 1 in
        // the third, where only "English" got a row.
        size_t named = 0;
        for (const std::string& n : names) named += page->spriteDic.contains(n) ? 1 : 0;
        EXPECT_EQ(page->spriteDic.size(), named);
        engine::World::DestroyImmediate(page->gameObject());
    }
    // The labels show the native names.
    SettingLangPage* page = Make(11, {});
    // Same order as `all`: a row's object carries the language's name in the code, while its label
    // shows the name in the language itself.
    const std::vector<std::string> native = {"English",  "简体中文",  "繁體中文", "한국어",
                                             "日本語",   "Français",  "Deutsch",  "Español",
                                             "Italiano", "Português", "Русский"};
    for (int r = 0; r < 11; ++r)
        EXPECT_EQ(Label(page->container->transform()->GetChild(r)->gameObject()), native[r]);
}

TEST_F(LanguagePage, OnlyTheCurrentLanguageIsMarkedAtEachBringIn) {
    LanguageManager::inst()->Language(SupportedLanguage::Korean);
    SettingLangPage* page = Make(11, {});
    engine::Transform* rows = page->container->transform();
    for (int r = 0; r < 11; ++r) EXPECT_EQ(Marked(rows->GetChild(r)->gameObject()), r == 3) << r;
    page->Hide();
    // Changed while the page is hidden, so the mark has to be worked out again at Show: it leaves
    // row 3 and appears on row 6.
    LanguageManager::inst()->Language(SupportedLanguage::German);
    page->Show(SettingLangPage::Name, 10, nullptr);
    EXPECT_FALSE(Marked(rows->GetChild(3)->gameObject()));
    EXPECT_TRUE(Marked(rows->GetChild(6)->gameObject()));
}

TEST_F(LanguagePage, AnotherLanguageAfterTheConfirmationRestartsFromTheSignInScene) {
    bool signIn = false;
    // The flag is raised when the scene is built, which takes a frame after the request. The
    // cancelled round below runs a frame too, so that a load asked for by mistake would be
    // noticed.
    world_->RegisterScene("Level1", [&](engine::World&) { signIn = true; });
    SettingLangPage* page = Make(11, {});
    // The current language, or a name that is none: nothing.
    page->OnTapSelLanguage("English");
    page->OnTapSelLanguage("Klingon");
    EXPECT_TRUE(DialogFront::shown->empty());
    // Cancel leaves everything as it was.
    page->OnTapSelLanguage("Japanese");
    ASSERT_EQ(DialogFront::shown->size(), 1u);
    EXPECT_EQ(DialogFront::shown->back().title, "ChangeLanguageTitle");
    EXPECT_EQ(DialogFront::shown->back().message, "ChangeLanguageMsg");
    DialogFront::Press(0);
    Frames(1);
    EXPECT_EQ(LanguageManager::inst()->Language(), SupportedLanguage::English);
    EXPECT_FALSE(signIn);
    // Ok switches, stores, marks the row and loads the sign-in scene.
    page->OnTapSelLanguage("Japanese");
    DialogFront::Press(1);
    // The language, the stored choice and the mark are checked before a frame has run, so all
    // three must change within the press itself. Only the scene load may wait.
    EXPECT_EQ(LanguageManager::inst()->Language(), SupportedLanguage::Japanese);
    // What is stored is the language's name in the code, not the native name the row shows.
    EXPECT_EQ(LocalSettingManager::inst()->Language(), "Japanese");
    EXPECT_TRUE(Marked(page->container->transform()->GetChild(4)->gameObject()));
    Frames(1);
    EXPECT_TRUE(signIn);
    EXPECT_EQ(world_->activeScene(), "Level1");
}

TEST_F(LanguagePage, BackReturnsToTheSettings) {
    SettingLangPage* page = Make(11, {});
    page->OnTapBack();
    EXPECT_FALSE(page->shown);
    // The controller here records requests, so the check is that the page hides itself and asks
    // for the settings by name.
    EXPECT_EQ(Opened(), std::vector<std::string>{SettingPage::Name});
}

// Uses no fixture, so the world is local to the test while the profile and the sign-in status are
// shared by the process. The status is therefore assigned outright before the second page reads
// it.
TEST(OlderSettingsPage, TheShownStatusFollowsTheTapsOnly) {
    engine::World world;
    UserProfile::inst().UserAlias("Ann");
    auto* page = world.CreateObject("Setting1Page")->AddComponent<Setting1Page>();
    struct Step {
        void (Setting1Page::*tap)();
        bool signedIn;
        const char* icon;
    };
    // The steps run on one page and build on each other. Logout turns the buttons back but leaves
    // the icon alone, so the last row still expects the one from the step before.
    const Step steps[] = {{&Setting1Page::OnTapTwitter, true, "Icon_Twitter"},
                          {&Setting1Page::OnTapGameCenter, true, "Icon_GameC"},
                          {&Setting1Page::OnTapLogout, false, "Icon_GameC"}};
    for (const Step& s : steps) {
        (page->*s.tap)();
        // The status and the logout button go together, and the two sign-in buttons are their
        // opposite, so at each step exactly one of the pairs is visible.
        EXPECT_EQ(page->loginstatusVisible(), s.signedIn);
        EXPECT_EQ(page->logoutbtnVisible(), s.signedIn);
        EXPECT_EQ(page->gamecenterbtnVisible(), !s.signedIn);
        EXPECT_EQ(page->twitterbtnVisible(), !s.signedIn);
        EXPECT_EQ(page->iconSprite(), s.icon);
        // The hint is fixed Chinese text, not a looked-up key: "you are signed in" or "to sign in,
        // tap one of the entries".
        EXPECT_EQ(page->loginhintText(), s.signedIn ? "您已登录" : "如果要登录, 点击一项");
    }
    EXPECT_EQ(page->playernameText(), "Ann");
    // The status is the run's: a new page starts from it, and "loading" changes nothing shown.
    Setting1Page::loginStatus() = Setting1Page::LoginStatus::Login_Twitter;
    auto* second = world.CreateObject("Again")->AddComponent<Setting1Page>();
    second->ShowUIByStatus();
    EXPECT_EQ(second->iconSprite(), "Icon_Twitter");
    // A status that draws nothing new: the page keeps the signed-in display left by the Twitter
    // status before it.
    Setting1Page::loginStatus() = Setting1Page::LoginStatus::Login_Loading;
    second->ShowUIByStatus();
    EXPECT_TRUE(second->loginstatusVisible());
}

}  // namespace
