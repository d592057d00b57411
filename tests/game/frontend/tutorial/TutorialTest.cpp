// The menus' tutorial: its click areas, the target under a touch, what gets through the catcher, the
// stage's life from its start to its record, the gold gate, the drag hint's return, the working state.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/gui/Gestures.h"
#include "engine/gui/UIEvents.h"
#include "engine/gui/UIPanel.h"
#include "engine/gui/UIRoot.h"
#include "engine/gui/UIWidget.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/time/Time.h"
#include "game/data/records/LevelRecords.h"
#include "game/data/records/UserProfile.h"
#include "game/frontend/startup/SceneChain.h"
#include "game/frontend/tutorial/ClickableLayer.h"
#include "game/frontend/tutorial/ToturialUIBehaviourCtrl.h"
#include "game/frontend/tutorial/TutorialMgr.h"
#include "tests/game/core/support/ContentFixture.h"

// Writes down the UI messages its object gets.
class TutorialProbe : public engine::Behaviour {
    SK_COMPONENT(TutorialProbe, engine::Behaviour)
public:
    // Kept in arrival order. Tests compare the whole list, so one missing, extra or misplaced
    // message fails them.
    std::vector<std::string> heard;
    // Optional reaction to a click, left empty by probes that only listen. A test uses it to make
    // a stage's condition come true from inside the click.
    std::function<void()> onClick;
    void OnPress(bool down) { heard.push_back(down ? "press" : "release"); }
    // The click is noted before the callback runs, so it is in the list even while the callback is
    // working.
    void OnClick() {
        heard.push_back("click");
        if (onClick) onClick();
    }
    void OnDragStart() { heard.push_back("dragStart"); }
    // Only the horizontal movement is kept, cut to a whole number, so a delta of {100, 0} is
    // written as "drag 100". Vertical movement leaves no trace.
    void OnDrag(engine::Vector2 d) { heard.push_back("drag " + std::to_string(static_cast<int>(d.x))); }
    void OnDragEnd() {
        // Read while the message is being handled, because the drop target is known only through
        // the UI's hovered object. It may be null, which is written as "nothing".
        engine::SceneObject* hovered = engine::UIEvents::hoveredObject();
        heard.push_back("dragEnd over " + (hovered ? hovered->name() : std::string("nothing")));
    }
};

// These strings tie a UI message to its method, so a new handler on the probe needs its own entry
// here.
SK_REGISTER(TutorialProbe) {
    t.Message("OnPress", &TutorialProbe::OnPress)
        .Message("OnClick", &TutorialProbe::OnClick)
        .Message("OnDragStart", &TutorialProbe::OnDragStart)
        .Message("OnDrag", &TutorialProbe::OnDrag)
        .Message("OnDragEnd", &TutorialProbe::OnDragEnd);
}

namespace {

using engine::InputEventType;
using engine::Vector2;
using engine::Vector3;
using Candidate = ToturialUIBehaviourCtrl::Candidate;

// A UI root of one virtual unit a pixel (screen = 640 + x, 360 + y) with the tutorial's catcher above
// a page: the main page's army button under "Area_ArmyMgr", a candidate icon under
// "Area_QueueDragable" and a queue slot beside it.
class Tutorial : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        engine::UIRoot* root = engine::UIRoot::Create();
        // With the screen centre at (640, 360), a height of 720 units gives one unit a pixel. The
        // screen points in the tests are worked out from that and would miss their targets at
        // another height.
        root->manualHeight(720);
        camera = root->transform()->Find("Camera");
        engine::SceneObject* page = world->CreateObject("Page", camera);
        page->AddComponent<engine::UIPanel>();
        army = Button("BtnArmy", page->transform(), {200, -100, 0}, 100, 40);
        icon = Button("IconE2", page->transform(), {-200, 100, 0}, 80, 80);
        slot = Button("Slot", page->transform(), {0, 100, 0}, 80, 80);

        engine::SceneObject* o = world->CreateObject("ToturialUI", camera);
        o->AddComponent<engine::UIPanel>()->depth(5000);
        // Sized far beyond the screen and put on a panel of depth 5000, so that while it is
        // enabled it lies over the page at every point a test touches.
        o->AddComponent<engine::UICollider>()->size({10000, 10000});
        engine::SceneObject* layers = world->CreateObject("clRoot", o->transform());
        // The area shares the button's centre but is larger, 120 by 60 around 100 by 40, so every
        // point of the button lies inside it.
        Area(Layer(layers, "TAL_MainPage"), "Area_ArmyMgr", {200, -100, 0}, 120, 60);
        // Spans x from -250 to -150, while the slot begins at -40. A drag from the icon to the
        // slot therefore has to leave the area.
        Area(Layer(layers, "TAL_QueuePage"), "Area_QueueDragable", {-200, 100, 0}, 100, 100);
        ctrl = o->AddComponent<ToturialUIBehaviourCtrl>();
        // The layer root and the camera are handed over before the first frame runs with the
        // controller in place. The layer table is not built here: a test that needs it calls Init
        // or lets a stage's set-up do so.
        ctrl->clRoot = layers->transform();
        ctrl->uiViewCamera = camera->gameObject()->GetComponent<engine::UICamera>();
        Frame(2);
    }
    static engine::Transform* Layer(engine::SceneObject* layers, const std::string& name) {
        return engine::World::Current().CreateObject(name, layers->transform())->transform();
    }
    static engine::UIWidget* Area(engine::Transform* layer, const std::string& name, Vector3 at, int w,
                                  int h) {
        auto* widget =
            engine::World::Current().CreateObject(name, layer)->AddComponent<engine::UIRectangle>();
        widget->transform()->localPosition(at);
        widget->SetDimensions(w, h);
        return widget;
    }
    // A button is an area with a depth, a collider to be hit and a probe that records what reaches
    // it.
    TutorialProbe* Button(const std::string& name, engine::Transform* parent, Vector3 at, int w, int h) {
        engine::UIWidget* widget = Area(parent, name, at, w, h);
        widget->depth(3);
        widget->gameObject()->AddComponent<engine::UICollider>();
        return widget->gameObject()->AddComponent<TutorialProbe>();
    }
    void Pointer(InputEventType type, Vector2 screen) {
        // The event is stamped for the coming frame, and that one frame is then run, so its
        // effects can be checked as soon as this returns.
        engine::Input::Queue(engine::Time::frameCount() + 1, engine::InputEvent::Pointer(type, -1, screen));
        Frame();
    }
    // Press and release fall in two successive frames. Different points make a press that is let
    // go elsewhere.
    void Tap(Vector2 down, Vector2 up) {
        Pointer(InputEventType::PointerDown, down);
        Pointer(InputEventType::PointerUp, up);
    }
    // Hands the gesture straight to the controller, without the input queue or a frame. The start
    // position is set to the current point in each phase, so only the Started call tells where the
    // drag began.
    void Drag(engine::GesturePhase phase, Vector2 at, Vector2 delta = {}) {
        engine::DragGesture g;
        g.phase = phase;
        g.position = at;
        g.startPosition = at;
        g.deltaMove = delta;
        ctrl->OnDragEvt(&g);
    }
    // Returns a count, not a yes or no, so that a stage recorded twice shows up as 2.
    static int Recorded(ToturialStage stage) {
        int n = 0;
        for (const std::string& s : TSRecordMgr::inst().ToturialStageData())
            n += s == "st_" + std::to_string(static_cast<int>(stage));
        return n;
    }
    // A controller without its collider counts as not catching.
    bool Catching() const { return ctrl->boxc2d && ctrl->boxc2d->enabled(); }

    engine::Transform* camera = nullptr;
    ToturialUIBehaviourCtrl* ctrl = nullptr;
    TutorialProbe *army = nullptr, *icon = nullptr, *slot = nullptr;
    // The button sits at (200, -100) from the centre: 640 + 200 = 840 and 360 - 100 = 260.
    const Vector2 armyAt{840, 260};  // the army button's centre on screen
};

TEST(ClickAreaTest, EdgesCountAsInsideAndZIsIgnored) {
    const ClickArea area({-10, -5, 0}, {10, 5, 0});
    struct Row {
        Vector3 p;
        bool inside;
    };
    // The points at 10.01 and -5.01 lie just past an edge, so a tolerance of 0.01 or more would
    // fail. A z of 99 against corners at 0 must make no difference.
    const Row rows[] = {
        {{0, 0, 0}, true},       {{-10, -5, 0}, true},    {{10, 5, 0}, true},
        {{10, 0, 0}, true},      {{0, 5, 0}, true},       {{0, 0, 99}, true},
        {{10.01f, 0, 0}, false}, {{0, -5.01f, 0}, false}, {{-11, 6, 0}, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(area.isContain(r.p), r.inside) << r.p.x << ", " << r.p.y << ", " << r.p.z;
    EXPECT_FLOAT_EQ(area.GetCenterPos().x, 0);
    // Corners given the other way round still measure their size.
    const ClickArea turned({10, 5, 0}, {-10, -5, 0});
    // The plain difference of these corners is -10 - 10 = -20, so the size has to be taken without
    // its sign.
    EXPECT_FLOAT_EQ(turned.GetAreaSize().x, 20);
    EXPECT_FLOAT_EQ(turned.GetAreaSize().y, 10);
    // Lying inside and being clickable are separate: the area contained the points above while its
    // flag was off.
    EXPECT_FALSE(area.IsClick()) << "disabled until a stage enables it";
}

TEST(EventTargetTest, WidgetsFirstDeepestFirstAndNeverTheCatcherOrAnInactiveCollider) {
    // Made-up addresses with no object behind them. PickTarget may compare and return them but
    // must not read through them.
    engine::Transform* a = reinterpret_cast<engine::Transform*>(0x10);
    engine::Transform* b = reinterpret_cast<engine::Transform*>(0x20);
    engine::Transform* c = reinterpret_cast<engine::Transform*>(0x30);
    struct Row {
        const char* name;
        std::vector<Candidate> candidates;
        engine::Transform* picked;
    };
    // The values are the transform, whether it has a widget, panel depth, widget depth and tree
    // order, then the optional flags for catcher, active object and enabled collider. The criteria
    // apply in that order: panel 10 with depth 1 beats panel 0 with depth 9, yet panel 50 without
    // a widget loses to a widget on panel 0.
    const Row rows[] = {
        {"nothing under the point", {}, nullptr},
        {"the deeper widget", {{a, true, 0, 2, 0}, {b, true, 0, 5, 1}}, b},
        {"a higher panel beats a deeper widget", {{a, true, 10, 1, 0}, {b, true, 0, 9, 1}}, a},
        {"a collider without a widget comes last", {{a, false, 50, 0, 1}, {b, true, 0, 0, 0}}, b},
        {"of two without a widget the later in tree order", {{a, false, 0, 0, 0}, {c, false, 0, 0, 1}}, c},
        {"of two without a widget the higher panel", {{a, false, 3, 0, 0}, {c, false, 0, 0, 1}}, a},
        {"of equal depths the later in tree order", {{a, true, 0, 3, 0}, {b, true, 0, 3, 1}}, b},
        {"the catcher itself is skipped", {{a, true, 5000, 0, 2, true}, {b, true, 0, 3, 1}}, b},
        {"an inactive object is skipped", {{a, true, 0, 9, 0, false, false}, {c, true, 0, 1, 1}}, c},
        {"a disabled collider is skipped", {{a, true, 0, 9, 0, false, true, false}, {c, false, 0, 0, 1}}, c},
        {"only the catcher", {{a, true, 5000, 0, 0, true}}, nullptr},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ToturialUIBehaviourCtrl::PickTarget(r.candidates), r.picked) << r.name;
}

TEST_F(Tutorial, TheLayerTableIsBuiltOnceFromActiveWidgetsAndIgnoresUnknownNames) {
    engine::Transform* main = ctrl->clRoot->Find("TAL_MainPage");
    // Must come before Init, because the table is a snapshot of the widgets active at that moment.
    Area(main, "Hidden", {0, 0, 0}, 10, 10)->gameObject()->SetActive(false);
    ClickableLayer::Init(ctrl->clRoot.get());
    ASSERT_TRUE(ClickableLayer::IsInited());
    EXPECT_EQ(ClickableLayer::allLayer().size(), 2u);
    EXPECT_EQ(ClickableLayer::allLayer().at("TAL_MainPage").clickAreaDic.size(), 1u)
        << "inactive widgets make no area";
    const Vector3 centre = ClickableLayer::GetAreaPos("TAL_MainPage", "Area_ArmyMgr");
    EXPECT_FLOAT_EQ(centre.x, 200);
    EXPECT_FLOAT_EQ(centre.y, -100);
    EXPECT_FLOAT_EQ(ClickableLayer::GetAreaSize("TAL_MainPage", "Area_ArmyMgr").x, 120);
    EXPECT_FALSE(ClickableLayer::IsTapable("TAL_MainPage", centre)) << "disabled at first";
    ClickableLayer::SetClick("TAL_MainPage", "Area_ArmyMgr", true);
    EXPECT_TRUE(ClickableLayer::IsTapable("TAL_MainPage", centre));
    EXPECT_FALSE(ClickableLayer::IsTapable("TAL_MainPage", {0, 0, 0}));

    struct Unknown {
        const char *layer, *area;
    };
    // One pair misses on the layer, the other on the area inside a known layer, so both steps of
    // the lookup are tried.
    for (const Unknown& u :
         {Unknown{"TAL_Nowhere", "Area_ArmyMgr"}, Unknown{"TAL_MainPage", "Area_Nowhere"}}) {
        ClickableLayer::SetClick(u.layer, u.area, true);  // ignored
        EXPECT_FLOAT_EQ(ClickableLayer::GetAreaPos(u.layer, u.area).x, 0) << u.layer << "/" << u.area;
        EXPECT_FLOAT_EQ(ClickableLayer::GetAreaSize(u.layer, u.area).x, 0) << u.layer << "/" << u.area;
        EXPECT_EQ(ClickableLayer::Find(u.layer, u.area), nullptr);
    }
    EXPECT_FALSE(ClickableLayer::IsTapable("TAL_Nowhere", centre));

    // A second build changes nothing: the flags stay as they were.
    main->Find("Area_ArmyMgr")->localPosition({-500, 0, 0});
    // The widget now stands at -500, yet the area must still report 200. Rebuilding would also
    // have lost the flag set above.
    ClickableLayer::Init(ctrl->clRoot.get());
    EXPECT_FLOAT_EQ(ClickableLayer::GetAreaPos("TAL_MainPage", "Area_ArmyMgr").x, 200);
    EXPECT_TRUE(ClickableLayer::IsTapable("TAL_MainPage", centre));
    EXPECT_TRUE(ClickableLayer::GenerateCALList(nullptr).empty());
}

TEST_F(Tutorial, ATapStageLetsOnlyTheEnabledAreaThroughAndIsRecordedOnceWhenItsTestHolds) {
    bool opened = false;
    // Closes the loop: the click sets the variable that the stage's own condition reads, so the
    // stage can end only if the click got through.
    army->onClick = [&opened] { opened = true; };
    ToturialUIBehaviourCtrl::BeginToturial(ToturialStage::TS_Main_01, [&opened] { return opened; });
    EXPECT_EQ(ToturialUIBehaviourCtrl::curStage(), ToturialStage::TS_Main_01);
    EXPECT_TRUE(Catching());
    EXPECT_TRUE(TutorialMgr::Inst().IsWork());

    Tap(armyAt, armyAt);  // before the set-up the area is still off
    EXPECT_TRUE(army->heard.empty());
    // At 30 frames a second this is a little over half a second, which together with the two
    // frames of the tap covers the wait before the set-up.
    Frame(16);
    EXPECT_EQ(ctrl->hintAction(), "tap");
    ASSERT_TRUE(ClickableLayer::Find("TAL_MainPage", "Area_ArmyMgr")->IsClick());

    Tap({100, 100}, {100, 100});  // elsewhere: swallowed
    EXPECT_TRUE(army->heard.empty());
    // The press passes because it lands in the area. The release does not, so the button hears
    // neither it nor a click, and the stage goes on.
    Tap(armyAt, {100, 100});  // pressed inside, released outside
    EXPECT_EQ(army->heard, (std::vector<std::string>{"press"}));
    EXPECT_FALSE(opened);
    EXPECT_EQ(Recorded(ToturialStage::TS_Main_01), 0);

    // Drops the press left over from the last tap, so the next comparison sees one tap only.
    army->heard.clear();
    // Presses 45 right and 15 up of the centre, within the button's half size of 50 by 20, and
    // releases at the centre. Moving inside the area still makes a click.
    Tap(armyAt + Vector2{45, 15}, armyAt);
    EXPECT_EQ(army->heard, (std::vector<std::string>{"press", "release", "click"}));
    // Gives the controller frames in which to test the condition again, now that it holds.
    Frame(3);
    EXPECT_EQ(Recorded(ToturialStage::TS_Main_01), 1);
    EXPECT_FALSE(Catching());
    EXPECT_FALSE(TutorialMgr::Inst().IsWork());
    EXPECT_EQ(ctrl->hintAction(), "");
    EXPECT_TRUE(ClickableLayer::Find("TAL_MainPage", "Area_ArmyMgr")->IsClick())
        << "left on for a later stage";
}

TEST_F(Tutorial, AStageWhoseTestHoldsAtOnceIsRecordedAsItBeginsAndNeverSetUp) {
    ToturialUIBehaviourCtrl::BeginToturial(ToturialStage::TS_Main_01, [] { return true; });
    // No frame has run since the call, so the record must have been written inside BeginToturial.
    EXPECT_EQ(Recorded(ToturialStage::TS_Main_01), 1) << "in the same frame";
    EXPECT_FALSE(Catching());
    // Well past the time at which a running stage is set up, so a set-up that was merely late
    // would show.
    Frame(30);
    EXPECT_FALSE(ClickableLayer::IsInited()) << "the set-up never ran";
    EXPECT_EQ(ctrl->hintAction(), "");
    EXPECT_EQ(Recorded(ToturialStage::TS_Main_01), 1);
}

TEST_F(Tutorial, TheUpgradeStageNeedsTwoHundredGold) {
    struct Row {
        int gold;
        bool begins;
    };
    for (const Row& r : {Row{150, false}, Row{199, false}, Row{200, true}}) {
        // Puts a known value in place, so that a refused start is seen as the stage staying at
        // TS_End.
        ToturialUIBehaviourCtrl::curStage(ToturialStage::TS_End);
        UserProfile::inst().Gold(r.gold);
        // The condition never holds, which leaves the gold as the only thing that decides whether
        // the stage begins.
        ToturialUIBehaviourCtrl::BeginToturial(ToturialStage::TS_Upgrade_02, [] { return false; });
        EXPECT_EQ(ToturialUIBehaviourCtrl::curStage() == ToturialStage::TS_Upgrade_02, r.begins) << r.gold;
        EXPECT_EQ(Catching(), r.begins) << r.gold;
        // Nothing else would end a stage whose condition stays false, so it is switched off by
        // hand before the next start.
        ctrl->ActiveCurToturial(false);
    }
    // Other stages have no gold gate.
    UserProfile::inst().Gold(0);
    ToturialUIBehaviourCtrl::BeginToturial(ToturialStage::TS_ToQueuePage_03, [] { return false; });
    EXPECT_EQ(ToturialUIBehaviourCtrl::curStage(), ToturialStage::TS_ToQueuePage_03);
}

TEST_F(Tutorial, TheDragStagePassesOnlyDragsFromItsAreaAndShowsItsHintAgainAfterADrop) {
    bool queued = false;
    ToturialUIBehaviourCtrl::BeginToturial(ToturialStage::TS_QueuePage_04, [&queued] { return queued; });
    Frame(30);  // the set-up, then the hint's own 0.3 s
    ASSERT_TRUE(ClickableLayer::Find("TAL_QueuePage", "Area_QueueDragable")->IsClick());
    EXPECT_EQ(ctrl->hintAction(), "drag");

    // From the virtual positions: the icon at 640 - 200 and 360 + 100, the slot at 640 + 0 and 360
    // + 100.
    const Vector2 iconAt{440, 460}, slotAt{640, 460};
    // Where the drag starts decides for all of it: the later phases are dropped as well, and the
    // hint is not disturbed.
    Drag(engine::GesturePhase::Started, slotAt);  // outside the area
    Drag(engine::GesturePhase::Updated, slotAt, {5, 0});
    Drag(engine::GesturePhase::Ended, slotAt);
    EXPECT_TRUE(icon->heard.empty());
    EXPECT_TRUE(slot->heard.empty());
    EXPECT_EQ(ctrl->hintAction(), "drag");

    Drag(engine::GesturePhase::Started, iconAt);
    // x = 540 is already outside the area, which covers 390 to 490 on screen. The icon still gets
    // the movement, because the drag began inside.
    Drag(engine::GesturePhase::Updated, iconAt + Vector2{100, 0}, {100, 0});
    EXPECT_EQ(ctrl->hintAction(), "") << "hidden while the finger moves";
    Drag(engine::GesturePhase::Updated, slotAt, {100, 0});
    Drag(engine::GesturePhase::Ended, slotAt);
    // The whole drag goes to the icon it started on. The slot appears only as the hovered object
    // at the drop, so that must be up to date before the end message is sent.
    EXPECT_EQ(icon->heard,
              (std::vector<std::string>{"dragStart", "drag 100", "drag 100", "dragEnd over Slot"}));
    EXPECT_FALSE(ctrl->isDraging);
    Frame(12);  // 0.4 s: not back yet
    EXPECT_EQ(ctrl->hintAction(), "");
    Frame(9);  // about 0.6 s after the drop
    EXPECT_EQ(ctrl->hintAction(), "drag");

    // The drop alone did not finish the stage. Only its condition does, so the hint had time to
    // return first.
    queued = true;
    Frame(2);
    EXPECT_EQ(Recorded(ToturialStage::TS_QueuePage_04), 1);
    EXPECT_FALSE(Catching());
}

TEST_F(Tutorial, TheMenusAreToldToWaitInTheMainMenuUntilTheFirstStageIsRecorded) {
    struct Row {
        const char* name;
        const char* scene;
        bool stage1, working, isWork;
    };
    // The expected value is true when a stage is running, or when the scene is Level2 and st_1 is
    // not recorded. The sign-in rows show that a missing record alone is not enough.
    const Row rows[] = {
        {"main menu, new player", "Level2", false, false, true},
        {"main menu, stage 1 done", "Level2", true, false, false},
        {"main menu, a later stage running", "Level2", true, true, true},
        {"sign-in scene, new player", "Level1", false, false, false},
        {"sign-in scene, a stage running", "Level1", false, true, true},
    };
    for (const Row& r : rows) {
        // Scene, records and working state are all set anew for each row, so no row leans on the
        // one before it.
        LevelManager::SetCurrentLevel(r.scene);
        TSRecordMgr::inst().LoadTSData(r.stage1 ? R"({"Toturial": ["st_0", "st_1"]})"
                                                : R"({"Toturial": ["st_0"]})");
        TutorialMgr::Inst().SetWorkState(r.working);
        EXPECT_EQ(TutorialMgr::Inst().IsWork(), r.isWork) << r.name;
    }
}

}  // namespace
