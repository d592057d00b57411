/*
 * Checks how the battle UI root brings up its HUD and how it closes a battle, along with the gold
 * relay and the depths of the battle screen's prefabs. The fixture puts a recorder in place of the
 * result page and listens for the HUD's close message, so both land in one list whose order can be
 * compared. A test makes a root with Root(), asks BattleScreen::Current() to finish the game,
 * steps frames and reads the list. The last test needs no world and walks the prefab JSON on disk.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "engine/time/Time.h"
#include "game/battle/field/scene/BattleSceneModules.h"
#include "game/battle/hud/panel/BattleUIPanel.h"
#include "game/battle/hud/panel/BattlefieldTempMgr.h"
#include "game/battle/hud/panel/HudEvents.h"
#include "game/battle/hud/root/BattlefieldScreen.h"
#include "game/battle/hud/root/BattlefieldUIMgr.h"
#include "game/ui/data/UIUtils.h"
#include "game/ui/pages/PageController.h"
#include "tests/game/battle/field/teams/TeamsFixture.h"

namespace {

using Hud::BattlefieldUIMgr;

// The battle UI root of a scene with the battle manager, the real screen installed, the result page
// and the HUD's closing recorded.
class RootTest : public teams_test::TeamsFixture {
protected:
    void SetUp() override {
        TeamsFixture::SetUp();
        BattlefieldScreen::Install();
        UIUtils::popupGameResPage.Install([this] { events.push_back("result page"); });
        // Both values of the flag are recorded, so a message that shows the HUD where it should
        // close it breaks the comparison instead of passing unseen.
        Messenger<bool>::AddListener(HudEvents::ShouldCloseBattleUIPanel, Callback<bool>([this](bool show) {
                                         events.push_back(show ? "show HUD" : "close HUD");
                                     }));
        manager = world_->CreateObject("Battle")->AddComponent<BattleManager>();
    }
    // The object stays inactive while the component is added and its template set, so the root has
    // battleUIPanelTemplate in place by the time it is activated. With an empty path the reference
    // holds null, for tests that need no HUD.
    BattlefieldUIMgr* Root(const std::string& hudPath = "") {
        engine::SceneObject* o = world_->CreateObject("BattlefieldUIMgr");
        o->SetActive(false);
        auto* root = o->AddComponent<BattlefieldUIMgr>();
        root->battleUIPanelTemplate = engine::TemplateRef(hudPath, nullptr);
        if (!hudPath.empty())
            root->battleUIPanelTemplate =
                engine::TemplateRef(hudPath, engine::Resources::Load<engine::Template>(hudPath));
        o->SetActive(true);
        return root;
    }
    // Adding 0.5 before the cast rounds to the nearest frame at thirty a second: 1.9 s gives 57
    // frames and 0.2 s gives 6.
    void RealSeconds(double s) { Frames(static_cast<int>(s * 30 + 0.5)); }
    std::vector<std::string> events;
    BattleManager* manager = nullptr;
};

TEST_F(RootTest, BringsUpTheHudUnderItselfAndGoesOnWithoutTheMessagePage) {
    // The position and scale are deliberately not neutral: the zero and one expected below can
    // then only come from the root resetting them.
    WriteFile("UIs/Hud", R"({"name": "Hud", "position": [5, 7, 0], "scale": [2, 2, 2],
                             "components": [{"type": "BattleUIPanel"}]})");
    BattlefieldUIMgr* root = Root("UIs/Hud");
    BattleUIPanel* hud = BattleUIPanel::Inst();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->transform()->parent(), root->transform());
    EXPECT_EQ(hud->transform()->localPosition(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(hud->transform()->localScale(), engine::Vector3::One());
    // The missing message page costs one warning and no error, and the HUD still comes up.
    EXPECT_EQ(Logged(engine::LogKind::Warning, "no page Prefab/GUI/Battlefield/GameMsgTxtPage"), 1);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
}

TEST_F(RootTest, ANoOrNegativeDelayClosesTheHudAndOpensTheResultPageAtOnce) {
    for (GameMode mode : {GameMode::Train, GameMode::Normal, GameMode::Zombie}) {
        for (float delay : {0.0f, -2.0f}) {
            Root();
            events.clear();
            BattleScreen::Current().FinishGameInTime(mode, BattleResult::Win, delay);
            // No frame is run between the call and this check, so both events have to happen
            // inside FinishGameInTime itself, the HUD closing first.
            EXPECT_EQ(events, (std::vector<std::string>{"close HUD", "result page"})) << delay;
            // The old root is destroyed and a frame run, so the next round starts with its own
            // root alone.
            engine::World::Destroy(Hud::BattlefieldUIMgr::inst()->gameObject());
            Frames(1);
        }
    }
}

TEST_F(RootTest, TheResultPageWaitsRealTimeThroughAPausedGame) {
    Root();
    // At this scale two real seconds are 0.00002 s of game time, so a delay counted in game time
    // would not end within the test.
    engine::Time::timeScale(0.00001f);
    BattleScreen::Current().FinishGameInTime(GameMode::Normal, BattleResult::Lose, 2);
    RealSeconds(1.9);
    EXPECT_EQ(events, std::vector<std::string>{});
    RealSeconds(0.2);
    EXPECT_EQ(events, (std::vector<std::string>{"close HUD", "result page"}));
    // The page is asked for about 2 s in. The three checks fall roughly 0.1, 0.9 and 1.2 s after
    // that, on both sides of the one second wait.
    EXPECT_FALSE(manager->OverPageReady());
    RealSeconds(0.8);
    EXPECT_FALSE(manager->OverPageReady());
    RealSeconds(0.3);
    EXPECT_TRUE(manager->OverPageReady()) << "a second of real time after the page was asked for";
    // The scale is set through a static call and not through the fixture's objects, so the test
    // puts it back itself.
    engine::Time::timeScale(1);
}

TEST_F(RootTest, WithoutARootTheEndOfABattleOpensNothing) {
    BattleScreen::Current().FinishGameInTime(GameMode::Normal, BattleResult::Win, 0);
    RealSeconds(2);
    EXPECT_EQ(events, std::vector<std::string>{});
}

TEST_F(RootTest, TheGoldRelayDropsItsNoticeWithNobodyListening) {
    auto* temp = world_->CreateObject("Temp")->AddComponent<BattlefieldTempMgr>();
    temp->RefreshGoldText();
    int heard = 0;
    Messenger<>::AddListener(HudEvents::RefreshGoldInBattlefield, Callback<>([&heard] { ++heard; }));
    temp->RefreshGoldText();
    // The count is 1, not 2: the notice sent before the listener was added is lost, not kept for
    // later.
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
}

// The pause and result pages, and the training's finger hints, are pop pages over the battle: every
// part of the battle screen draws below the first pop depth.
TEST(BattleScreenParts, DrawBelowThePopPages) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(SK_SOURCE_DIR) / "content/resources/Prefab/GUI/Battlefield";
    int panels = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        const engine::Json doc = engine::Json::parse(in);
        // Walks the object tree with a stack of its own. The pointers lead into doc, which is not
        // changed and outlives the walk.
        std::vector<const engine::Json*> open{&doc};
        while (!open.empty()) {
            const engine::Json& o = *open.back();
            open.pop_back();
            if (!o.is_object()) continue;
            for (const auto& c : o.value("components", engine::Json::array()))
                if (c.is_object() && c.value("type", "") == "UIPanel") {
                    ++panels;
                    // A panel that gives no depth counts as depth 0.
                    EXPECT_LT(c.value("depth", 0), Pages::PageController::depthInterval)
                        << entry.path().filename() << " " << o.value("name", "");
                }
            if (const auto kids = o.find("children"); kids != o.end() && kids->is_array())
                for (const auto& child : *kids) open.push_back(&child);
        }
    }
    // Without this floor the test would pass even if the walk found no panel at all.
    EXPECT_GE(panels, 6);
}

}  // namespace
