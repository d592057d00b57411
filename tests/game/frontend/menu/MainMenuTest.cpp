// The main page's refreshes and marks, the alias check, the update notice, the back key's gate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "game/battle/field/teams/Teams.h"
#include "game/battle/port/BattleScreen.h"
#include "game/core/base/Callback.h"
#include "game/core/events/Messenger.h"
#include "game/core/pools/ObbManager.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/ProfileEvents.h"
#include "game/data/records/UnitRecords.h"
#include "game/data/records/UserProfile.h"
#include "game/data/texts/LanguageManager.h"
#include "game/frontend/menu/Level2.h"
#include "game/frontend/menu/MainMenuHooks.h"
#include "game/frontend/menu/MainPage.h"
#include "game/frontend/startup/SceneChain.h"
#include "game/online/client/Client.h"
#include "game/ui/data/UIUtils.h"
#include "tests/game/core/support/ContentFixture.h"

namespace {

// Fixture with the main page added and one frame run, but not yet shown. A test that needs the
// filled panel or its listeners calls BringIn first; the others work on the page or on other menu
// objects directly.
class MainMenu : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        // Comes before the page and Level2 objects, as the alias check sends its request through
        // the client and the test reads it back from there.
        Client::Install();
        page = world->CreateObject("MainPage")->AddComponent<MainPage>();
        Frame();
    }
    // Goes through Show with empty page data, the way that fills the panel and starts its
    // listening.
    void BringIn() { page->Show(MainPage::Name, 0, std::make_shared<PageData>()); }
    // Lists the product ids in button order, so the comparisons below check the order as well as
    // the set.
    std::vector<std::string> PackIds() {
        std::vector<std::string> out;
        for (int i = 0; i < page->FixedPacks().Count(); ++i)
            out.push_back(page->FixedPacks().GetItem(i)->productId());
        return out;
    }
    MainPage* page = nullptr;
};

TEST_F(MainMenu, OnePackButtonPerFixedPackNotYetBought) {
    struct Row {
        const char* name;
        std::vector<MainMenuHooks::FixedPack> packs;
        std::string bought;  // the bought-packs record
        std::vector<std::string> shown;
    };
    // The first name is the product id, the second the key in the bought-packs record: {"Pack2":
    // 1} takes away the button of p2.
    const std::vector<MainMenuHooks::FixedPack> three{{"p1", "Pack1"}, {"p2", "Pack2"}, {"p3", "Pack3"}};
    const Row rows[] = {
        {"second bought", three, R"({"Pack2": 1})", {"p1", "p3"}},
        {"none bought", three, "{}", {"p1", "p2", "p3"}},
        {"no products", {}, "{}", {}},
        {"all bought", three, R"({"Pack1": 1, "Pack2": 1, "Pack3": 1})", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Set before the refresh, which asks the hook for the packs. The lambda refers to the row
        // itself and is replaced before that row goes away.
        MainMenuHooks::Get().fixedPacks = [&r] { return r.packs; };
        FixedPackDataRecordMgr::inst().LoadRecord(r.bought);
        page->RefreshFixedIap();
        EXPECT_EQ(PackIds(), r.shown);
    }
    // A purchase while the page is up takes its button away.
    MainMenuHooks::Get().fixedPacks = [&three] { return three; };
    // Loaded before the page is brought in, so the first list already lacks p2.
    FixedPackDataRecordMgr::inst().LoadRecord(R"({"Pack2": 1})");
    BringIn();
    EXPECT_EQ(PackIds(), (std::vector<std::string>{"p1", "p3"}));
    // No refresh is called here: loading the record while the page is up is enough to drop the
    // button of p1.
    FixedPackDataRecordMgr::inst().LoadRecord(R"({"Pack2": 1, "Pack1": 1})");
    EXPECT_EQ(PackIds(), (std::vector<std::string>{"p3"}));
    // The sprite goes by the record's name, not by the product id.
    EXPECT_EQ(page->FixedPacks().GetItem(0)->SpriteName(), UIUtils::GetFixedIapBtnSprite("Pack3"));
}

TEST_F(MainMenu, ArmyButtonMarkGivesWayWhenItIsTheOnlyNewItem) {
    LocalUserProfile* local = LocalUserProfile::inst();
    // Starts with the army button as the sole entry of the list, the case in which bringing the
    // page in removes its mark.
    local->Add2VisitList(MainPage::ArmyMgrBtn);
    ASSERT_EQ(local->GetItemListCount(), 1);
    BringIn();
    EXPECT_FALSE(local->IsVisible(MainPage::ArmyMgrBtn));
    EXPECT_FALSE(page->armybtntipVisible());  // no free slot without slot tables
    // Unlocking a unit marks the button; alone it does not light the tip ...
    Messenger<>::Broadcast(ProfileEvents::UpdateTipStatus);
    EXPECT_TRUE(local->IsVisible(MainPage::ArmyMgrBtn));
    EXPECT_FALSE(page->armybtntipVisible());
    // ... together with another new item it does.
    local->Add2VisitList("T1");
    Messenger<>::Broadcast(ProfileEvents::UpdateTipStatus);
    EXPECT_TRUE(page->armybtntipVisible());
}

TEST_F(MainMenu, BringInFillsThePanelAndListensUntilDismissed) {
    // Set before the page comes in, since the name label is filled from the profile at that point.
    UserProfile::inst().UserAlias("Ann");
    std::vector<bool> map;
    // Gathers what the page announces: true when it comes in and false when it is dismissed,
    // compared as one list at the end.
    Messenger<bool>::AddListener(MenuEvents::EnterMapUIPage,
                                 Callback<bool>(page, [&map](bool v) { map.push_back(v); }));
    MainMenuHooks::Get().hasDailyBonus = [] { return true; };
    BringIn();
    EXPECT_EQ(page->Players(), &PlayerInfo::Instance());
    EXPECT_EQ(PlayerInfo::Instance().playernameText(), "Ann");
    EXPECT_TRUE(page->dailyRewardVisible());
    EXPECT_TRUE(page->IsContentVisible());
    Messenger<bool>::Broadcast(MenuEvents::MainPageContentVisible, false);
    EXPECT_FALSE(page->IsContentVisible());
    // The hook still answers true, so the mark goes out because of the message and not because the
    // hook was asked again.
    Messenger<>::Broadcast(MenuEvents::UpdateDailyBonusVisible);
    EXPECT_FALSE(page->dailyRewardVisible());
    page->Hide();
    // Gives the dismissal a second to finish before the test looks for leftover listening.
    Frame(30);
    // The content was left hidden above, so a page that still listened would turn it visible here.
    Messenger<bool>::Broadcast(MenuEvents::MainPageContentVisible, true);
    EXPECT_FALSE(page->IsContentVisible());  // no longer listening
    EXPECT_EQ(map, (std::vector<bool>{true, false}));
}

TEST_F(MainMenu, AliasThatTheFiltersChangeIsSentChangedAfterOneSecond) {
    struct Row {
        const char* name;
        std::string alias;
        std::vector<std::string> sent;
    };
    // The limit is 24 characters: 30 letters are cut to 24 and sent, while 24 letters and an empty
    // alias come through unchanged and cause no request.
    const Row rows[] = {
        {"30 permitted letters", std::string(30, 'a'), {std::string(24, 'a')}},
        {"24 letters", std::string(24, 'b'), {}},
        {"empty", "", {}},
    };
    // The page fills the name label that is read below, so it has to be up before the check runs.
    BringIn();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Drops the requests of the row before, which would otherwise be counted again.
        Client::ClearStored();
        UserProfile::inst().UserAlias(r.alias);
        Level2* level = world->CreateObject("Level2")->AddComponent<Level2>();
        engine::TaskHandle check = level->StartTask(level->CheckUserAlias());
        // 29 frames are just short of the one-second wait, so nothing may be stored yet; the two
        // frames after it pass the mark.
        Frame(29);
        EXPECT_TRUE(Client::StoredRequests().empty());
        Frame(2);
        std::vector<std::string> sent;
        // Other requests may be stored as well, so only those of the alias method count; their
        // first parameter is the alias sent.
        for (const auto& q : Client::StoredRequests())
            if (q.method == "ChangeAliasAuto") sent.push_back(q.params.at(0).get<std::string>());
        EXPECT_EQ(sent, r.sent);
        // The name label follows the alias set on the device at once.
        if (!r.sent.empty()) {
            EXPECT_EQ(PlayerInfo::Instance().playernameText(), r.sent.front());
        }
        engine::World::Destroy(level->gameObject());
    }
}

TEST_F(MainMenu, UpdateNoticeOffersTheTrainingBattleForItsOneKey) {
    // An empty scene is enough for the switch to the loader that the tutorial key sets off.
    world->RegisterScene(KV::SceneSwitch::Level3, [](engine::World&) {});
    for (const std::string& key :
         {std::string(UpgradeVersionPage::TutorialKey), std::string("Upgrade_2.0.0")}) {
        SCOPED_TRACE(key);
        // Emptied for each key, so that a name found after the click can only come from that
        // click.
        KV::SceneSwitch::NextLevel("");
        // A Ref and not a plain pointer, because the scene switch may destroy the notice and the
        // test then asks whether it still exists.
        engine::Ref<UpgradeVersionPage> notice(
            world->CreateObject("UpgradeVersion_Page")->AddComponent<UpgradeVersionPage>());
        auto data = std::make_shared<PageData>();
        data->Set("msg", key);
        notice->Show(UpgradeVersionPage::Name, 10, data);
        const bool tutorial = key == UpgradeVersionPage::TutorialKey;
        EXPECT_EQ(notice->enterTutorial, tutorial);
        EXPECT_EQ(notice->BtnText(), LanguageManager::Text(tutorial ? "Tutorial" : "Ok"));
        notice->ClickOk();
        // The click names the next scene at once, before any frame runs; the plain notice leaves
        // it empty.
        EXPECT_EQ(KV::SceneSwitch::NextLevel().empty(), !tutorial);
        if (tutorial) {
            // The profile's battle scene and the loader's target have to agree.
            EXPECT_EQ(LocalUserProfile::inst()->BattleScene, KV::SceneSwitch::NextLevel());
        }
        Frame(30);
        EXPECT_EQ(static_cast<bool>(notice), !tutorial);  // the way to the battle switched scenes
        // Only the plain notice is still there; it is removed so that the next round starts
        // without it.
        if (notice) engine::World::Destroy(notice->gameObject());
        Frame();
    }
}

TEST_F(MainMenu, BackKeyWaitsForTheResultPageInABattle) {
    struct Row {
        const char* name;
        bool obbLoaded, inBattle, resultShown, acts;
    };
    // The key acts when the package is loaded and there is either no battle or a finished one. The
    // row with the result page stands last because the loop does not clear that flag; a battle row
    // after it would still find it set.
    const Row rows[] = {
        {"menu", true, false, false, true},
        {"package not loaded", false, false, false, false},
        {"battle running", true, true, false, false},
        {"result page up", true, true, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ObbManager::ObbLoaded(r.obbLoaded);
        // A battle is represented by a team object alone, made just for the rows that need it.
        engine::SceneObject* team = r.inBattle ? world->CreateObject("TeamA") : nullptr;
        if (team) team->AddComponent<TeamA>();
        if (r.resultShown) BattleScreen::FinishPageCompleted();
        EXPECT_EQ(Back::Acts(), r.acts);
        // Removed at once, as no frame runs between the rows and a lingering team would make the
        // next one a battle.
        if (team) engine::World::DestroyImmediate(team);
    }
    // The flag outlives the test's world, so it is cleared for the tests that follow.
    BattleScreen::ResetFinishPage();
}

}  // namespace
