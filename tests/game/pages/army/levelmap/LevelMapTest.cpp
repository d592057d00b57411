// The map's nodes (looks, taps, the dare node, the fly-ins) and the map camera (centring, clamping,
// zooming onto a node and back).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/UIButton.h"
#include "engine/gui/UIEvents.h"
#include "engine/gui/UIGrid.h"
#include "engine/gui/UILabel.h"
#include "engine/gui/UISprite.h"
#include "engine/render/Screen.h"
#include "game/core/base/Callback.h"
#include "game/core/blackboard/SGData.h"
#include "game/core/events/Messenger.h"
#include "game/core/time/TimeManager.h"
#include "game/data/records/LevelRecords.h"
#include "game/data/tables/ActivityModeLimitDataMgr.h"
#include "game/pages/army/levelmap/LevelItem.h"
#include "game/pages/army/levelmap/MapCamera.h"
#include "game/ui/widgets/UIAnimations.h"
#include "tests/game/pages/army/support/ArmyPagesFixture.h"

namespace {

using engine::Vector3;
using MapHooks::Gate;

// Builds the JSON of one scene object holding a single component. Keys in extra are merged into
// the component, not into the object, so children have to be set on the returned value, as SetUp
// does for Stars.
Json Widget(const std::string& name, const std::string& type, Json extra = Json::object()) {
    Json c = {{"type", type}};
    c.update(extra);
    return {{"name", name}, {"components", Json::array({c})}};
}

// Each test sets the clock, gates and records first and then calls MakeMap, because the checks
// read the nodes' state straight after the build. A test that goes through several cases calls
// DestroyMap before it builds the next map.
class LevelMap : public army_test::ArmyPagesFixture {
protected:
    void SetUp() override {
        ArmyPagesFixture::SetUp();
        // The view size enters the camera limits: with the 3840 x 2160 background the camera may
        // move (3840 - 1920) / 2 = 960 to either side and (2160 - 1080) / 2 = 540 up or down.
        engine::Screen::SetSize(1920, 1080);
        Json stars = Widget("Stars", "UIGrid");
        stars["children"] =
            Json::array({Widget("S1", "UISprite"), Widget("S2", "UISprite"), Widget("S3", "UISprite")});
        WriteResource("Widgets/LevelItemChild.json",
                      {{"name", "LevelItemChild"},
                       {"children", Json::array({Widget("Sprite_Bg", "UISprite"),
                                                 Widget("Label_Text", "UILabel"), stars})}});
        WriteResource("Widgets/Glow.json", Widget("Glow", "UISprite"));
        WriteResource("Widgets/Fly.json",
                      {{"name", "Fly"}, {"components", Json::array({Json{{"type", "UICollectResAnim"}}})}});
        // Level 1 has three sub-tasks, one for each star sprite of the child template. The dare
        // table has two stages, so a record of stage 2 means that none is left to play.
        Package({{"levelRewardData", R"({"1": {"1": {"Cond": "Win", "Val": 0, "Rew1": 1, "Rew2": 1},
                                              "2": {"Cond": "KillCnt", "Val": 9, "Rew1": 1, "Rew2": 1},
                                              "3": {"Cond": "DestroyMT", "Val": 0, "Rew1": 1, "Rew2": 1}}})"},
                 {"dareModeData", R"({"1": {"itlg": 1, "sub": []}, "2": {"itlg": 2, "sub": []}})"},
                 {"activityModeLimit", kDareWindow}});
        // The clock is in seconds: 39600 is 11:00, an hour before the dare window closes at 12:00.
        // Tests that need another time call At again before MakeMap.
        At(11 * 3600);
        Texts(
            R"({"MISSION": "M", "ONLINE": "On", "CHALLENGE": "Dare", "ENDLESS": "End", "Dare_Stage": "Stage {0}",
                  "DareModeTimingHint": "Left {0}", "UNLOCK_NEED": "Need {0}", "UNLOCK_NEED_2": "Now {0}",
                  "s": "s", "m": "m", "h": "h", "d": "d"})");
        // Collects the broadcast values in order, so a test can check both how many there were and
        // which came first.
        Messenger<bool>::AddListener(MapEvents::MainPageContentVisible,
                                     Callback<bool>([this](bool v) { contentVisible.push_back(v); }));
    }

    // A map of 3840 x 2160 units round (0, 0), its camera at rest at (0, 0), and the nodes named.
    void MakeMap(const std::vector<std::pair<std::string, GameMode>>& nodes) {
        // Stays open until the end of the function, since the components get their references
        // (rig, labels, templates, mapCamera) only after AddComponent and need them set before
        // they start work.
        engine::World::CreationScope scope;
        page = world_->CreateObject("MapPage");
        engine::SceneObject* lens = world_->CreateObject("Lens");
        // Lens hangs under the page, and the rig and the map under Lens, so destroying the page
        // takes the nodes and the camera with it.
        lens->transform()->SetParent(page->transform(), false);
        engine::SceneObject* rig = world_->CreateObject("Rig");
        engine::SceneObject* map = world_->CreateObject("Map");
        rig->transform()->SetParent(lens->transform(), false);
        map->transform()->SetParent(lens->transform(), false);
        auto* bg = world_->CreateObject("Bg")->AddComponent<engine::UISprite>();
        bg->width(3840);
        bg->height(2160);
        camera = lens->AddComponent<MapCamera>();
        camera->rig = rig->transform();
        int i = 0;
        for (const auto& [name, mode] : nodes) {
            engine::SceneObject* node = world_->CreateObject(name);
            node->transform()->SetParent(map->transform(), false);
            // Nodes stand in a row in the order given: the first at x = -1600, the second at
            // -1200, the third at -800. The camera tests calculate with these positions.
            node->transform()->localPosition({-1600.0f + 400 * i++, -800, 0});
            node->AddComponent<engine::UICollider>();
            node->AddComponent<engine::UIButton>();
            // Special nodes get their background and the two labels here in the scene. A normal
            // node gets a glow template instead, and its visible part is the separate child object
            // that the tests reach through item->child.
            if (mode != GameMode::Normal) {
                node->AddComponent<engine::UISprite>();
                world_->CreateObject("Sprite_Bg")->transform()->SetParent(node->transform(), false);
                auto* time = world_->CreateObject("Time")->AddComponent<engine::UILabel>();
                auto* stage = world_->CreateObject("Stage")->AddComponent<engine::UILabel>();
                time->transform()->SetParent(node->transform(), false);
                stage->transform()->SetParent(node->transform(), false);
                auto* item = node->AddComponent<LevelItem>();
                item->levelType = mode;
                item->labelTimeLeft = time;
                item->labelStage = stage;
            } else {
                auto* item = node->AddComponent<LevelItem>();
                item->glowTemplate = engine::TemplateRef(
                    "Widgets/Glow", engine::Resources::Load<engine::Template>("Widgets/Glow"));
            }
        }
        // The background joins the map after the nodes and so is its last child. On a map without
        // nodes it is child 0, which MoveClampsEachAxisToTheMap relies on.
        bg->transform()->SetParent(map->transform(), false);
        // The controller sits on the rig, the same transform the camera refers to, so
        // controller->transform() in the tests is the camera's position on the map.
        controller = rig->AddComponent<MapCameraController>();
        controller->mapCamera = camera;
        controller->transMap = map->transform();
        {
            engine::SceneObject* fly = world_->CreateObject("Flies");
            flies = fly->AddComponent<CollectResAnimMgr>();
            flies->animTemplate =
                engine::TemplateRef("Widgets/Fly", engine::Resources::Load<engine::Template>("Widgets/Fly"));
        }
    }
    // Flies has no parent and would outlive the page, so it is destroyed separately. The frame
    // afterwards lets the destruction finish before another map is built. Page, camera, controller
    // and flies must not be used again until MakeMap has replaced them.
    void DestroyMap() {
        world_->Destroy(page);
        world_->Destroy(flies->gameObject());
        Frames(1);
    }
    // Gives null for a name that is not on the map. The tests use the result unchecked, so the
    // name has to match one passed to MakeMap.
    LevelItem* Node(const std::string& name) {
        engine::Transform* t = controller->transMap->Find(name);
        return t ? t->gameObject()->GetComponent<LevelItem>() : nullptr;
    }
    // Searches from the grid's own object, which keeps Sprite_Bg out of the list; the names come
    // in the order S1, S2, S3. The item must have its child, which a node that failed to
    // initialise lacks.
    static std::vector<std::string> Stars(LevelItem* item) {
        std::vector<std::string> out;
        for (auto* s : item->child->GetComponentInChildren<engine::UIGrid>(true)
                           ->gameObject()
                           ->GetComponentsInChildren<engine::UISprite>(true))
            out.push_back(s->spriteName());
        return out;
    }
    // Call it before MakeMap; the nodes take their look from the records loaded at that time.
    static void Records(const std::string& json) { LevelRecordMgr::inst().LoadRecord(json); }

    engine::SceneObject* page = nullptr;
    MapCamera* camera = nullptr;
    MapCameraController* controller = nullptr;
    CollectResAnimMgr* flies = nullptr;
    std::vector<bool> contentVisible;
};

// The test's own view of the detail page: where the sight is, and what the camera told it.
class Detail : public ILevelDetailView {
public:
    // Keeps the bare pointer, so the sight object has to live as long as the view is registered as
    // current.
    explicit Detail(engine::Transform* s) : sight(s) {}
    void SetDisplayMode(bool isLeft) override { modes.push_back(isLeft); }
    engine::Transform* SunSight() const override { return sight; }
    engine::Transform* sight;
    std::vector<bool> modes;
};

TEST_F(LevelMap, CampaignNodesShowTheirRecord) {
    struct Case {
        const char* what;
        const char* records;
        bool shown;
        bool glow;
        engine::Color bg, label;
        std::vector<std::string> stars;
    };
    const auto won = LevelItem::Color_PassedBg, newest = LevelItem::Color_NewBg;
    const std::string on = "Icon_Aims_Mission1", off = "Icon_Aims_Mission2";
    // In the first case the sub-task value 5 is binary 101, two bits set, yet the stars expected
    // are on, on, off: they fill from the left by count and do not show which sub-task was done.
    const std::vector<Case> cases = {
        {"won with 2 of 3 sub-tasks",
         R"({"win": {"1": 1}, "normal": {"1": 5}})",
         true,
         false,
         won,
         LevelItem::Color_TextUnPassed,
         {on, on, off}},
        {"open, not won: the newest", R"({})", true, true, newest, engine::Color::White(), {off, off, off}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Records(c.records);
        MakeMap({{"Level_01", GameMode::Normal}, {"Level_02", GameMode::Normal}});
        LevelItem* one = Node("Level_01");
        // The number is taken from the object's name without its leading zero: Level_01 becomes
        // "1", the key used in the records.
        EXPECT_EQ(one->levID, "1");
        EXPECT_EQ(one->isShow, c.shown);
        EXPECT_EQ(one->transGlow->activeSelf(), c.glow);
        EXPECT_EQ(one->spriteBg->color(), c.bg);
        EXPECT_EQ(one->labelText->color(), c.label);
        EXPECT_EQ(one->labelText->text(), "M 1");
        EXPECT_EQ(Stars(one), c.stars);
        DestroyMap();
    }
    // Level 2 opens once level 1 is won; a closed node hides its visual part and takes no taps.
    Records("{}");
    MakeMap({{"Level_01", GameMode::Normal}, {"Level_02", GameMode::Normal}});
    LevelItem* two = Node("Level_02");
    EXPECT_FALSE(two->isShow);
    EXPECT_FALSE(two->child->activeSelf());
    EXPECT_FALSE(two->box->enabled());
    // With no wins level 1 is the newest, and the closed level 2, although built after it, must
    // not replace the stored position.
    EXPECT_EQ(LevelItem::Selected().NewLevelPos, Node("Level_01")->MapPosition());
    // Calls the handler directly, past the disabled collider, so it is the handler's own check for
    // a closed node that is tested.
    two->OnTapSelf();
    EXPECT_TRUE(ShownPopPages().empty());
}

// A bad name is reported by one Info line and nothing more is set up: no child object and an empty
// levID.
TEST_F(LevelMap, ANodeNameWithoutANumberLeavesTheNodeAlone) {
    MakeMap({{"Level_x", GameMode::Normal}});
    LevelItem* item = Node("Level_x");
    EXPECT_EQ(log_.CountContaining(engine::LogKind::Info, "关卡初始化失败"), 1);
    EXPECT_FALSE(item->child);
    EXPECT_EQ(item->levID, "");
}

// The Appear gate decides whether a node is shown and can be tapped. The Unlock gate then decides
// whether a tap opens the mode's page or the alert with the level needed.
TEST_F(LevelMap, SpecialNodesFollowTheirGatesAndTapsOpenTheirPages) {
    struct Case {
        const char* what;
        const char* node;
        GameMode mode;
        std::set<Gate> open;
        bool shown;
        std::string page;  // after a tap
        std::string content1;
        bool zooms;
    };
    const std::vector<Case> cases = {
        {"online locked but shown",
         "Node_21",
         GameMode::Online,
         {Gate::OnlineAppear},
         true,
         "AlertUnlockPage",
         "Need 2",
         false},
        {"online open",
         "Node_21",
         GameMode::Online,
         {Gate::OnlineAppear, Gate::OnlineUnlock},
         true,
         "OnlineFight_Page",
         "",
         false},
        {"online not yet shown", "Node_21", GameMode::Online, {}, false, "", "", false},
        {"endless open",
         "Node_23",
         GameMode::Zombie,
         {Gate::ZombieAppear, Gate::ZombieUnlock},
         true,
         "LevelInfoPage",
         "",
         true},
        {"endless locked",
         "Node_23",
         GameMode::Zombie,
         {Gate::ZombieAppear},
         true,
         "AlertUnlockPage",
         "Need 3",
         false},
        {"dare shown, locked: no countdown",
         "Node_22",
         GameMode::Dare,
         {Gate::DareAppear},
         true,
         "AlertUnlockPage",
         "Need 5",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to precede MakeMap, as the nodes are checked against the gates without a frame in
        // between.
        open = c.open;
        MakeMap({{"Level_01", GameMode::Normal}, {c.node, c.mode}});
        LevelItem* item = Node(c.node);
        EXPECT_EQ(item->isShow, c.shown);
        EXPECT_EQ(item->box->enabled(), c.shown);
        // Drops what was broadcast before the tap, so the check below counts the tap's own
        // messages.
        contentVisible.clear();
        item->OnTapSelf();
        EXPECT_EQ(ShownPopPages(),
                  c.page.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.page});
        if (!c.content1.empty()) {
            EXPECT_EQ(Shown(c.page)->Get<std::string>("content1"), c.content1);
            EXPECT_EQ(Shown(c.page)->Get<std::string>("content2"), "Now 0");
        }
        if (c.shown) {
            // Cuts off the five characters of "Node_", leaving "21" for Node_21. The locked rows
            // are included: a tap that ends in the alert still selects the node.
            EXPECT_EQ(LevelItem::Selected().SelectedLevID, std::string(c.node).substr(5));
        }
        // A single false means that the camera zoomed in and the main page's content was hidden.
        // Among these rows that happens just for the open endless node.
        EXPECT_EQ(contentVisible, c.zooms ? std::vector<bool>{false} : std::vector<bool>{});
        EXPECT_EQ(item->labelTimeLeft ? item->labelTimeLeft->text() : "", "");
        // Closes the page the tap opened and gives it 30 frames to go, otherwise it would still be
        // listed by ShownPopPages in the next case.
        pc().DismissAllPopPage();
        Frames(30);
        DestroyMap();
    }
}

TEST_F(LevelMap, TheDareNodeShowsInsideItsWindowUntilEveryStageIsBeaten) {
    open = {Gate::DareAppear, Gate::DareUnlock};
    struct Case {
        const char* what;
        double at;
        const char* records;
        bool shown;
        std::string stage, left;
    };
    // At 11:00 there are 3600 s left until 12:00, hence "Left 1h". With no dare record the stage
    // offered is 1; a best stage of 2 equals the last one in the table, so the node is hidden even
    // inside the window.
    const std::vector<Case> cases = {
        {"inside the window", 11 * 3600, "{}", true, "Stage 1", "Left 1h"},
        {"outside it", 13 * 3600, "{}", false, "", ""},
        {"best stage equals the largest", 11 * 3600, R"({"dare": {"stg": 2}})", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        At(c.at);
        Records(c.records);
        MakeMap({{"Dare_22", GameMode::Dare}});
        LevelItem* dare = Node("Dare_22");
        EXPECT_EQ(dare->isShow, c.shown);
        EXPECT_EQ(dare->gameMode, GameMode::Dare);
        EXPECT_EQ(dare->labelStage->gameObject()->activeSelf(), c.shown);
        if (c.shown) {
            EXPECT_EQ(dare->labelStage->text(), c.stage);
            EXPECT_EQ(dare->labelTimeLeft->text(), c.left);
        }
        DestroyMap();
    }
    // The window closes while the map is up: hidden within a second, and kept hidden.
    Records("{}");
    // Half a second before closing, so the node is still built as shown. Moving the clock to
    // 12:00:01 changes nothing by itself; the node finds out while the frames run.
    At(12 * 3600 - 0.5);
    MakeMap({{"Dare_22", GameMode::Dare}});
    LevelItem* dare = Node("Dare_22");
    ASSERT_TRUE(dare->isShow);
    At(12 * 3600 + 1);
    Frames(31);
    EXPECT_FALSE(dare->labelStage->gameObject()->activeSelf());
    EXPECT_FALSE(dare->box->enabled());
    Frames(31);
    EXPECT_FALSE(dare->isShow);
}

TEST_F(LevelMap, TheOnlineNodePlaysTheRewardFlyInsOnce) {
    open = {Gate::OnlineAppear};
    // The medal reward is 0 and must produce no fly-in, so the single object expected below
    // belongs to the intel reward of 5.
    SGData::Put("RewardMedal", 0, SGData::DataScope::Game);
    SGData::Put("RewardIntel", 5, SGData::DataScope::Game);
    MakeMap({{"Node_21", GameMode::Online}});
    // The fly-in starts with a delay: nothing is there after one frame, and it has appeared after
    // sixteen.
    Frames(1);
    EXPECT_EQ(flies->transform()->childCount(), 0);
    Frames(15);
    ASSERT_EQ(flies->transform()->childCount(), 1);
    auto* fly = flies->transform()->GetChild(0)->gameObject()->GetComponent<UICollectResAnim>();
    EXPECT_EQ(fly->Icon(), "Icon_Challenge");
    EXPECT_EQ(fly->Amount(), "5");
    // Getting the default -1 back shows that the stored reward was already taken out, so building
    // the map again would not play it twice.
    EXPECT_EQ(SGData::PopInt("RewardIntel", -1, SGData::DataScope::Game), -1);
    // Two fly-ins over one idle object: the first takes it, the second is new; both end idle.
    fly->OnPlayFinish();
    ASSERT_EQ(flies->idleAnim.size(), 1u);
    // Gold reuses the one idle object and leaves the list empty, so Medal needs a new one. That
    // makes two children, not three.
    flies->CollectAt(CollectResAnimMgr::ResType::Gold, 7, {});
    flies->CollectAt(CollectResAnimMgr::ResType::Medal, 2, {});
    EXPECT_TRUE(flies->idleAnim.empty());
    EXPECT_EQ(flies->transform()->childCount(), 2);
    for (engine::Transform* t : flies->transform()->children())
        t->gameObject()->GetComponent<UICollectResAnim>()->OnPlayFinish();
    EXPECT_EQ(flies->idleAnim.size(), 2u);
}

TEST_F(LevelMap, TheCameraCentresOnTheNewestLevelInsideTheMap) {
    struct Case {
        const char* what;
        const char* records;
        Vector3 at;
    };
    // Nodes at x = -1600 + 400 i, y = -800; the camera keeps within x -960..960, y -540..540.
    const std::string all = [] {
        std::string wins;
        for (int n = 1; n <= LevelRecordMgr::NormalMax; ++n)
            wins += (n > 1 ? ", \"" : "\"") + std::to_string(n) + "\": 1";
        return "{\"win\": {" + wins + "}}";
    }();
    // Level 1 at (-1600, -800) lies outside both limits and gives (-960, -540). Level 3 at (-800,
    // -800) is within the x range, so only y is clamped. With everything won there is no newest
    // level to centre on.
    const std::vector<Case> cases = {
        {"newest level 1: clamped both ways", "{}", {-960, -540, 0}},
        {"newest level 3", R"({"win": {"1": 1, "2": 1}})", {-800, -540, 0}},
        {"every level won: where the scene put it", all.c_str(), {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Records(c.records);
        MakeMap(
            {{"Level_1", GameMode::Normal}, {"Level_2", GameMode::Normal}, {"Level_3", GameMode::Normal}});
        EXPECT_EQ(controller->transform()->localPosition(), c.at);
        DestroyMap();
    }
}

TEST_F(LevelMap, MoveClampsEachAxisToTheMap) {
    MakeMap({});
    struct Case {
        Vector3 target, at;
    };
    // The first row also shows that z is passed through unclamped, and that clamping x leaves a
    // valid y as it was.
    const Case cases[] = {
        {{-5000, 100, 3}, {-960, 100, 3}},
        {{5000, -5000, 0}, {960, -540, 0}},
        {{10, 20, 0}, {10, 20, 0}},
    };
    for (const Case& c : cases) {
        controller->Move(c.target);
        EXPECT_EQ(controller->transform()->localPosition(), c.at);
    }
    // A map narrower than the view: below the lower bound gives it, anything else the upper one.
    controller->transMap->GetChild(0)->gameObject()->GetComponent<engine::UISprite>()->width(1000);
    controller->Move({-5000, 0, 0});
    EXPECT_EQ(controller->transform()->localPosition().x, 460);
    controller->Move({1000, 0, 0});
    EXPECT_EQ(controller->transform()->localPosition().x, -460);
}

TEST_F(LevelMap, ZoomingInPutsTheNodeUnderTheSightAndZoomingOutReturns) {
    Records(R"({"win": {"1": 1}})");
    MakeMap({{"Level_1", GameMode::Normal}, {"Level_2", GameMode::Normal}, {"Level_3", GameMode::Normal}});
    // Moves the camera away from where the newest level put it, so the position to return to is a
    // known one and differs from the starting position.
    controller->Move({0, 0, 0});
    const Vector3 before = controller->transform()->localPosition();
    engine::SceneObject* sight = world_->CreateObject("Sight");
    sight->transform()->position({100, 50, 0});
    Detail detail(sight->transform());
    // Current() hands out a reference to the shared pointer. Detail is a local object, so the
    // pointer is reset at the end of the test.
    ILevelDetailView::Current() = &detail;
    LevelItem* two = Node("Level_2");  // at (-1200, -800): left of the centre
    two->OnTapSelf();
    EXPECT_EQ(detail.modes, std::vector<bool>{true});
    Frames(10);
    // The sight's offset shrinks with the zoom: (100, 50) x 0.7 = (70, 35). From the node at
    // (-1200, -800) this gives x = -1200 - 70 - 76 = -1346 and y = -835. Both lie beyond the
    // limits of Move, so the zoom must not be clamped to them.
    const Vector3 goal = two->MapPosition() - Vector3{100 * 0.7f, 50 * 0.7f, 0} + Vector3{-76, 0, 0};
    EXPECT_NEAR(controller->transform()->localPosition().x, goal.x, 1e-3);
    EXPECT_NEAR(controller->transform()->localPosition().y, goal.y, 1e-3);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 0.7f);
    // The shown nodes go while zoomed in; the closed third stays hidden after the zoom out.
    EXPECT_FALSE(Node("Level_1")->gameObject()->activeSelf());
    // The closed node's object stays active because zooming in switches off just the nodes that
    // were shown. Zooming out therefore has to bring back those alone, and leave the closed node's
    // child hidden.
    EXPECT_TRUE(Node("Level_3")->gameObject()->activeSelf());
    controller->Scale(false);
    Frames(10);
    EXPECT_EQ(controller->transform()->localPosition(), before);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 1);
    EXPECT_TRUE(Node("Level_1")->gameObject()->activeSelf());
    EXPECT_FALSE(Node("Level_3")->isShow);
    EXPECT_FALSE(Node("Level_3")->child->activeSelf());
    // One message for each direction: false when zooming in, true when zooming out.
    EXPECT_EQ(contentVisible, (std::vector<bool>{false, true}));
    // The map shows the zoomed view: the rig's point at the centre, scaled by 1 / size.
    EXPECT_EQ(camera->transform()->localScale(), (Vector3{1, 1, 1}));
    ILevelDetailView::Current() = nullptr;
}

TEST_F(LevelMap, ZoomingWithoutADetailPageGoesOntoTheNodeAndSaysSo) {
    Records(R"({"win": {"1": 1}})");
    MakeMap({{"Level_1", GameMode::Normal}, {"Level_2", GameMode::Normal}});
    controller->Move({0, 0, 0});
    ILevelDetailView::Current() = nullptr;
    // Empties the error list, so the count after the tap covers the zoom alone.
    TakeErrors();
    Node("Level_2")->OnTapSelf();
    Frames(10);
    EXPECT_EQ(TakeErrors().size(), 1u);
    // Without a sight there is no offset to subtract, but the fixed shift of -76 still applies: x
    // = -1200 - 76 = -1276, and y stays at the node's -800.
    EXPECT_NEAR(controller->transform()->localPosition().x, Node("Level_2")->MapPosition().x - 76, 1e-3);
    EXPECT_NEAR(controller->transform()->localPosition().y, Node("Level_2")->MapPosition().y, 1e-3);
}

TEST_F(LevelMap, TheMapWidgetLayerFollowsTheMainPage) {
    engine::SceneObject* layer = world_->CreateObject("Layer");
    engine::SceneObject* holder = world_->CreateObject("Switch");
    {
        // Holds the component back until mapUIRoot is assigned; the check after the block expects
        // it to have hidden the layer already, before any message.
        engine::World::CreationScope scope;
        holder->AddComponent<MapUIRootSwitch>()->mapUIRoot = layer;
    }
    EXPECT_FALSE(layer->activeSelf());
    Messenger<bool>::Broadcast(MapEvents::EnterMapUIPage, true);
    EXPECT_TRUE(layer->activeSelf());
    Messenger<bool>::Broadcast(MapEvents::EnterMapUIPage, false);
    EXPECT_FALSE(layer->activeSelf());
    // The layer is a separate object and survives. It must stay hidden on the next broadcast,
    // which shows that the destroyed switch no longer listens.
    world_->Destroy(holder);
    Frames(1);
    Messenger<bool>::Broadcast(MapEvents::EnterMapUIPage, true);
    EXPECT_FALSE(layer->activeSelf());
}

}  // namespace
