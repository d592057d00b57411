// The achievement page's rows, the receive tap, the unlock pop-up and the badge, on the shipped
// templates.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/gui/UITweener.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneObject.h"
#include "game/core/events/Messenger.h"
#include "game/data/records/ProfileEvents.h"
#include "game/data/seams/AchievementManager.h"
#include "game/data/texts/LanguageManager.h"
#include "game/frontend/achievements/AchievementPages.h"
#include "game/frontend/startup/SceneChain.h"
#include "game/online/client/Client.h"
#include "game/ui/pages/PageController.h"
#include "tests/game/data/tables/support/TablesTestSupport.h"

namespace {

// Player level (JingYFF): tiers "4", "5", "6" at 5, 10, 20; medals (ZhanZYX): one tier, "13", at
// 100; sub-tasks (KuLouSJZ): one tier "25" at 0.
constexpr const char* kTable = R"({
  "4": {"type": "JingYFF", "condition": 5, "reward": 100, "gold": 200},
  "5": {"type": "JingYFF", "condition": 10, "reward": 200, "gold": 400},
  "6": {"type": "JingYFF", "condition": 20, "reward": 300, "gold": 600},
  "13": {"type": "ZhanZYX", "condition": 100, "reward": 250, "gold": 50},
  "25": {"type": "KuLouSJZ", "condition": 0, "reward": 1, "gold": 1}
})";

// Runs the real page templates over a small achievement table. The tests change two inputs: the
// record, which says what is unlocked or received, and the counters, which say how far the player
// has come. They then read the page's rows, the pop-up or the badge.
class Achievements : public tables_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path shipped = fs::path(SK_SOURCE_DIR) / "content" / "resources";
        const fs::path own = dir_ / "content" / "resources";
        // The content path will point at the test's own folder, so the templates and the skin they
        // use have to be copied there first.
        for (const char* file :
             {"UIs/Achieve_Page.json", "UIs/AchievementPop.json", "UIs/PromptMsgPage.json",
              "Prefab/GUI/Achievement/AchievementItem.json", "Atlas/Skin.json", "Atlas/Skin.svg"}) {
            fs::create_directories((own / file).parent_path());
            fs::copy_file(shipped / file, own / file, fs::copy_options::overwrite_existing);
        }
        engine::Resources::SetContentDir((dir_ / "content").string());
        Package({{"achievementData", kTable}});
        engine::World::CreationScope scope;
        // The texts are loaded while the creation scope is still open. {0} in the description is
        // filled with the tier's condition, so tier "4" reads "Reach 5".
        world_->CreateObject("Language")
            ->AddComponent<LanguageManager>()
            ->LoadLanguage(
                R"({"AchievementCompleted": "Done", "AchiName_JingYFF": "Veteran", "AchiName_ZhanZYX": "Hero",
                "AchiDesc_JingYFF": "Reach {0}", "RewardMsg": "+{0} exp +{1} gold"})");
        Client::Install();
        // Reading through operator[] makes a kind that no test has set count as 0.
        AchievementManager::counter.Install([this](AchievementUnlockType k) { return counters[k]; });
        AchievementPopPage::Install();
        // Drops what setup has logged, so it is not counted against a test.
        TakeErrors();
    }
    void TearDown() override {
        TablesTest::TearDown();
        // The content path is static, so it must not keep pointing at this test's folder.
        engine::Resources::SetContentDir("content");
    }
    // Steps the world at 30 frames a second, so 3 frames are a tenth of a second.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world_->Frame(1.0 / 30.0);
    }
    static AchievementManager& M() { return AchievementManager::inst(); }
    static Pages::PageController& Controller() { return *Pages::PageController::inst(); }
    // Returns null if the page did not open, so callers assert the result before using it. The
    // three frames give the page time to start and fill its rows.
    AchievePage* OpenPage() {
        Controller().ShowPopPage(AchievePage::Name);
        Frames(3);
        engine::SceneObject* o = Controller().GetActivePage(AchievePage::Name);
        return o ? o->GetComponent<AchievePage>() : nullptr;
    }
    // Returns null while the pop-up is not active. No frame is run here, so a test that calls it
    // right after an unlock also checks that the pop-up opens at once.
    AchievementPopPage* Pop() {
        engine::SceneObject* o = Controller().GetActivePage(AchievementPopPage::Name);
        return o ? o->GetComponent<AchievementPopPage>() : nullptr;
    }

    // What the installed counter reports for each kind; a test sets it before the page or the
    // manager reads it.
    std::map<AchievementUnlockType, int> counters;
};

TEST_F(Achievements, EachRowShowsTheFirstTierThatIsLockedOrWaits) {
    struct Case {
        const char* what;
        // Maps a tier id to its state: "1" is received, "0" is unlocked with its reward waiting,
        // and an id left out is still locked. The record decides this and not the counter, which
        // is why 7/5 with an empty record offers no reward.
        const char* record;
        int level, medals;
        int row;  // kind - 1
        const char* id;
        // Three stars stand for the last tier of a kind, so the single medal tier shows 3 as soon
        // as it is unlocked. In a kind with three tiers, a waiting second tier shows 2.
        int stars;
        // Counter divided by condition, capped at 1: 3/5 gives 0.6 and 12/10 gives 1, while the
        // text keeps the uncapped numbers. A condition of 0 gives 1 instead of a division by zero.
        float progress;
        const char* text;
        // The flags follow the tier's state: receive is true while its reward waits,
        // progressVisible while it is locked, and completed once no tier is left. The reward is
        // displayed until then.
        bool receive, progressVisible, reward, completed;
    };
    const Case cases[] = {
        {"first received, second waiting", R"({"4":"1","5":"0"})", 12, 0, 1, "5", 2, 1, "12/10", true, false,
         true, false},
        {"nothing unlocked", "{}", 3, 0, 1, "4", 0, 0.6f, "3/5", false, true, true, false},
        {"a counter past a tier not yet unlocked", "{}", 7, 0, 1, "4", 0, 1, "7/5", false, true, true, false},
        {"every tier received", R"({"4":"1","5":"1","6":"1"})", 30, 0, 1, "6", 3, 1, "Done", false, false,
         false, true},
        {"medals against their condition", "{}", 1, 40, 4, "13", 0, 0.4f, "40/100", false, true, true, false},
        {"a single tier waiting", R"({"13":"0"})", 1, 120, 4, "13", 3, 1, "120/100", true, false, true,
         false},
        {"a single tier received", R"({"13":"1"})", 1, 120, 4, "13", 3, 1, "Done", false, false, false, true},
        {"a condition of 0", "{}", 1, 0, 8, "25", 0, 1, "0/0", false, true, true, false},
    };
    AchievePage* page = OpenPage();
    ASSERT_NE(page, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the state of the case before, so ids from its record cannot leak into this one.
        M().Clear();
        M().LoadAchievements(c.record);
        counters[AchievementUnlockType::JingYFF] = c.level;
        counters[AchievementUnlockType::ZhanZYX] = c.medals;
        // The open page rebuilds its rows on this event, so the record and both counters must be
        // set before it.
        Messenger<>::Broadcast(ProfileEvents::UserProfileUpdate);
        Frames(3);
        // An assertion and not an expectation, because the row index below relies on the table
        // being full.
        ASSERT_EQ(page->model.Table().Count(), AchievementManager::KindCount);
        const AchievementModelItem& r = *page->model.Table().GetItem(c.row);
        EXPECT_EQ(r.AchievementId, c.id);
        EXPECT_EQ(r.StartNum(), c.stars);
        EXPECT_FLOAT_EQ(r.Progress(), c.progress);
        EXPECT_EQ(r.ProgressText(), c.text);
        EXPECT_EQ(r.CanReceiveReward(), c.receive);
        EXPECT_EQ(r.ProgressVisible(), c.progressVisible);
        EXPECT_EQ(r.IsDisplayReward(), c.reward);
        EXPECT_EQ(r.AchievementCompleted(), c.completed);
    }
    // The last case left an empty record, so the level row is back at tier "4" and shows that
    // tier's condition, reward and gold.
    const AchievementModelItem& level = *page->model.Table().GetItem(1);
    EXPECT_EQ(level.ItemName(), "Veteran");
    EXPECT_EQ(level.Desc(), "Reach 5");
    EXPECT_EQ(level.Reward(), 100);
    EXPECT_EQ(level.Gold(), 200);
}

TEST_F(Achievements, ReceivingSendsOneRequestAndOneToast) {
    M().LoadAchievements(R"({"4":"0"})");
    // 6 is past tier "4" at 5 but short of tier "5" at 10, so one reward waits and the next tier
    // is still locked.
    counters[AchievementUnlockType::JingYFF] = 6;
    AchievePage* page = OpenPage();
    ASSERT_NE(page, nullptr);
    AchievementModelItem& row = *page->model.Table().GetItem(1);
    ASSERT_TRUE(row.CanReceiveReward());
    // Forgets requests made while the page opened, so the count below covers the two taps alone.
    Client::ClearStored();
    row.ClickReceive();
    // The second tap comes before any answer, while the first request is still queued, and must
    // add nothing.
    row.ClickReceive();
    ASSERT_EQ(Client::StoredRequests().size(), 1u);
    EXPECT_EQ(Client::StoredRequests()[0].method, "ReceiveAchievmentReward");
    EXPECT_EQ(Client::StoredRequests()[0].params[0], "4");
    EXPECT_FALSE(Client::StoredRequests()[0].withMask);
    EXPECT_EQ(Client::QueuedCount("ReceiveAchievmentReward"), 1);
    EXPECT_TRUE(Controller().IsPopPageActive("PromptMsgPage"));
    EXPECT_TRUE(M().CanReceivedAchievement("4")) << "the device grants nothing itself";
    // The server's answer re-reads the record; the row moves on to the next tier.
    M().LoadAchievements(R"({"4":"1"})");
    Messenger<>::Broadcast(ProfileEvents::UserProfileUpdate);
    Frames(3);
    // The reference was taken before the update, so this also shows that the row is refreshed in
    // place. Tier "5" is still locked, which leaves the one star earned by tier "4".
    EXPECT_EQ(row.AchievementId, "5");
    EXPECT_EQ(row.StartNum(), 1);
}

TEST_F(Achievements, ThePopUpPlaysEachNewIdInTurnWithItsStars) {
    // The pop-up depends on the current level; a later test shows that it stays away in "Level1"
    // and "Level3".
    LevelManager::SetCurrentLevel("Level2");
    M().LoadAchievements("{}");
    // 12 passes the conditions 5 and 10 but not 20, so a single unlock call brings two new ids,
    // "4" and "5".
    counters[AchievementUnlockType::JingYFF] = 12;
    M().UnlockAchievement(AchievementUnlockType::JingYFF);
    AchievementPopPage* pop = Pop();
    ASSERT_NE(pop, nullptr);
    // Frame by frame: which banner shows, and how many stars are lit.
    std::vector<std::pair<int, int>> shown;  // (stars of the id, stars active)
    std::vector<double> starts;
    int lastIndex = -1;
    // Ends when the pop-up hides, or after 360 frames (12 s) if it never does, in which case the
    // expectation after the loop fails.
    for (int f = 0; f < 30 * 12 && Controller().IsPopPageActive(AchievementPopPage::Name); ++f) {
        Frames(1);
        // A change of index marks the start of another banner, and f / 30.0 turns its frame into
        // seconds.
        if (pop->index != lastIndex) {
            lastIndex = pop->index;
            starts.push_back(f / 30.0);
        }
        int active = 0;
        for (const auto& star : pop->animations) active += star && star->gameObject()->activeSelf();
        // Most frames repeat the one before, so a pair is stored only when the banner or its
        // number of lit stars changes.
        if (shown.empty() || shown.back() != std::make_pair(pop->index, active))
            shown.emplace_back(pop->index, active);
    }
    EXPECT_FALSE(Controller().IsPopPageActive(AchievementPopPage::Name)) << "hidden once the queue is empty";
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_GT(starts[1] - starts[0], 2.0) << "the second banner waits for the first to leave, then 1 s";
    // The search allows for other star counts seen on the way, as long as each banner reaches its
    // full number.
    EXPECT_NE(std::ranges::find(shown, std::make_pair(1, 1)), shown.end()) << "tier 1: one star";
    EXPECT_NE(std::ranges::find(shown, std::make_pair(2, 2)), shown.end()) << "tier 2: two stars";
    EXPECT_EQ(pop->AchievementName(), "Veteran");
}

TEST_F(Achievements, IdsArrivingWhileThePopUpPlaysJoinItsQueue) {
    LevelManager::SetCurrentLevel("Level2");
    // The empty record comes first as the starting point, so that "4" in the next one counts as
    // newly unlocked.
    M().LoadAchievements("{}");
    M().LoadAchievements(R"({"4":"0"})");
    AchievementPopPage* pop = Pop();
    ASSERT_NE(pop, nullptr);
    Frames(2);
    M().LoadAchievements(R"({"13":"0","5":"0"})");
    // "4" is not in the queue any more, because its banner is already playing; the two new ids
    // wait behind it.
    EXPECT_EQ(pop->newUnlockedAchievementIds, (std::deque<std::string>{"13", "5"}));
    EXPECT_TRUE(M().NewUnlockedAchievementIds().empty()) << "the pop-up took them";
    Frames(3);
    EXPECT_EQ(pop->index, 1) << "the first banner goes on";
}

TEST_F(Achievements, UnlocksOutsideTheMenuAndBattlesNeverPopUp) {
    for (const char* scene : {"Level1", "Level3"}) {
        SCOPED_TRACE(scene);
        LevelManager::SetCurrentLevel(scene);
        M().LoadAchievements("{}");
        // The sixth character of the scene name picks the id: "Level1" loads {"4":"0"} and
        // "Level3" loads {"5":"0"}. Each pass thus brings an id not loaded before, and a missing
        // pop-up cannot be put down to a repeated one.
        M().LoadAchievements(std::string(R"({")") + (scene[5] == '1' ? "4" : "5") + R"(":"0"})");
        Frames(2);
        EXPECT_FALSE(Controller().IsPopPageActive(AchievementPopPage::Name));
    }
    LevelManager::SetCurrentLevel("Level2");
    // "4" was first loaded in "Level1", where nothing popped up. It still counts as seen here,
    // although an empty record has been loaded since.
    M().LoadAchievements(R"({"4":"0"})");
    Frames(2);
    EXPECT_FALSE(Controller().IsPopPageActive(AchievementPopPage::Name)) << "seen ids do not come back";
}

TEST_F(Achievements, TheBadgeShowsItsDotWhileRewardsWait) {
    engine::SceneObject* dot = nullptr;
    Badge_ReceiveAchi* bare = nullptr;
    {
        engine::World::CreationScope scope;
        engine::SceneObject* button = world_->CreateObject("BtnAchiev");
        dot = world_->CreateObject("RedDot");
        dot->transform()->SetParent(button->transform(), false);
        // The widget is set while the scope is open, so the badge has it before it starts.
        button->AddComponent<Badge_ReceiveAchi>()->relativeWidget = dot;
        bare = world_->CreateObject("Other")->AddComponent<Badge_ReceiveAchi>();
    }
    // Set before the first frame, so the badge has to pick up a count that was there before it
    // started.
    M().AchievementBadge(2);
    Frames(1);
    EXPECT_TRUE(dot->activeSelf()) << "the count at start";
    const struct {
        int count;
        bool shown;
    } cases[] = {{0, false}, {1, true}, {5, true}, {0, false}, {-1, false}};
    // No frame runs between the call and the check, so the dot must follow the count at once. Only
    // counts above 0 show it; -1 hides it just as 0 does.
    for (const auto& c : cases) {
        M().AchievementBadge(c.count);
        EXPECT_EQ(dot->activeSelf(), c.shown) << c.count;
    }
    bare->OnBadgeUpdated(3);  // no widget: nothing to show
}

}  // namespace
