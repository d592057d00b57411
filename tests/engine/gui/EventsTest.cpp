/*
 * Plays pointer input through the UI and checks which object is hit, which messages it gets and in
 * what order, and how click handler lists behave. The UI tests build widgets that carry a collider
 * and a logging component, then either ask for the hit directly or run a gesture and compare the
 * log. Queued events take effect as frames run, so a log is read after the gesture has been
 * played. The handler list is tested by itself, without a world or a frame.
 */
#include <gtest/gtest.h>

#include "engine/gui/EventDelegate.h"
#include "engine/gui/UIButton.h"
#include "engine/gui/UIEvents.h"
#include "engine/gui/UIPanel.h"
#include "engine/input/Input.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/time/Time.h"
#include "tests/engine/gui/GuiTestSupport.h"

namespace gui_test {

// Writes down the UI events its object gets.
class EventProbe : public engine::Behaviour {
    SK_COMPONENT(EventProbe, engine::Behaviour)
public:
    std::vector<std::string> heard;
    // Runs inside the drag message, after the entry is logged, so that a test can act in the
    // middle of a gesture. Left empty, it is skipped.
    std::function<void()> onDrag;
    void OnPress(bool down) { heard.push_back(down ? "press" : "release"); }
    void OnClick() { heard.push_back("click"); }
    void OnDragStart() { heard.push_back("dragStart"); }
    // Logs the x part cut to a whole number and drops y: a move of (20, 5) reads as "drag 20".
    void OnDrag(engine::Vector2 d) {
        heard.push_back("drag " + std::to_string(static_cast<int>(d.x)));
        if (onDrag) onDrag();
    }
    void OnDragEnd() { heard.push_back("dragEnd"); }
    void OnDrop(engine::SceneObject* o) { heard.push_back("drop " + (o ? o->name() : "null")); }
};

SK_REGISTER(EventProbe) {
    // The names are plain text, so the compiler can't check them against the methods: a misspelt
    // one would still build.
    t.Message("OnPress", &EventProbe::OnPress)
        .Message("OnClick", &EventProbe::OnClick)
        .Message("OnDragStart", &EventProbe::OnDragStart)
        .Message("OnDrag", &EventProbe::OnDrag)
        .Message("OnDragEnd", &EventProbe::OnDragEnd)
        .Message("OnDrop", &EventProbe::OnDrop);
}

namespace {

using engine::InputEvent;
using engine::InputEventType;
using engine::UIEvents;
using engine::Vector2;
using engine::Vector3;

class EventsTest : public GuiTest {
protected:
    EventsTest() { root->manualHeight(720); }  // one virtual unit a pixel: screen = 640 + x, 360 + y

    // Puts rectangle, collider and probe on one object and returns the probe, whose log the test
    // reads; the widget is reached from it with GetComponent. With a null parent the object hangs
    // under the UI camera. The place is the rectangle's centre: 100 wide at x = 80 covers 30 to
    // 130.
    EventProbe* Target(const std::string& name, engine::Transform* parent, Vector3 at, int w = 100,
                       int h = 100) {
        auto* widget = AddWidget<engine::UIRectangle>(name, parent, at, w, h);
        widget->gameObject()->AddComponent<engine::UICollider>();
        return widget->gameObject()->AddComponent<EventProbe>();
    }
    // The path must hold at least one point, since front() and back() of an empty vector are
    // undefined. One point makes a tap; with more, the last one gets both a move and the release,
    // so letting go adds no motion. Each event takes a frame.
    void Gesture(std::vector<Vector2> path) {
        PointerAt(InputEventType::PointerDown, path.front());
        for (size_t i = 1; i < path.size(); ++i) PointerAt(InputEventType::PointerMove, path[i]);
        PointerAt(InputEventType::PointerUp, path.back());
    }
};

TEST_F(EventsTest, TheTopmostColliderTakesTheHitAndBlocksWhatIsBelow) {
    auto* low = Add("low")->AddComponent<engine::UIPanel>();
    auto* high = Add("high")->AddComponent<engine::UIPanel>();
    low->depth(1);
    high->depth(2);
    // Deeper than the 3 and 9 set below, yet in the panel of depth 1, so it must still lose to the
    // widgets of the panel of depth 2.
    Target("lowDeep", low->transform(), {0, 0, 0})->GetComponent<engine::UIWidget>()->depth(50);
    auto* shallow = Target("highShallow", high->transform(), {0, 0, 0});
    auto* top = Target("highDeep", high->transform(), {80, 0, 0});
    // highDeep covers x from 30 to 130 and highShallow from -50 to 50, so both lie under the
    // screen point 680, which is x = 40. There the widget depth decides.
    top->GetComponent<engine::UIWidget>()->depth(3);
    // A bare collider (no handlers) on top of everything at the far left.
    auto* blocker = AddWidget<engine::UIRectangle>("blocker", high->transform(), {-40, 0, 0}, 20, 20);
    blocker->depth(9);
    blocker->gameObject()->AddComponent<engine::UICollider>();
    struct Case {
        Vector2 at;
        const char* want;
    };
    const Case cases[] = {
        {{640, 360}, "highShallow"},  // panel depth beats the deeper widget of the lower panel
        {{680, 360}, "highDeep"},     // within a panel the deeper widget
        {{600, 360}, "blocker"},      // a collider without handlers still takes the hit
        {{640, 460}, nullptr},        // nothing there
    };
    for (const Case& c : cases) {
        engine::SceneObject* hit = UIEvents::Raycast(c.at);
        EXPECT_EQ(hit ? hit->name() : std::string("none"), c.want ? c.want : "none")
            << c.at.x << "," << c.at.y;
    }
    // The widget below the blocker hears nothing of a tap on it.
    Gesture({{600, 360}});
    // The tap at x = -40 lies inside this widget too, which reaches from -50 to 50, so an empty
    // log shows that the blocker kept the tap.
    EXPECT_TRUE(shallow->heard.empty());
    // Turning the panel's object off takes its widgets out of the hit test with it, and what lay
    // below at the same point comes up.
    high->gameObject()->SetActive(false);
    EXPECT_EQ(UIEvents::Raycast({640, 360})->name(), "lowDeep");
}

TEST_F(EventsTest, NothingOutsideAClippingPanelsRegionIsHit) {
    auto* panel = Add("clip")->AddComponent<engine::UIPanel>();
    panel->clipping(engine::UIClipping::SoftClip);
    panel->clipRegion({0, 0, 100, 100});
    // The widget reaches 150 to either side and the region 50, so x = 40 is inside both.
    Target("inside", panel->transform(), {0, 0, 0}, 300, 20);
    EXPECT_EQ(UIEvents::Raycast({640 + 40, 360})->name(), "inside");
    EXPECT_EQ(UIEvents::Raycast({640 + 120, 360}), nullptr);  // on the widget, beyond the region
}

TEST_F(EventsTest, MirroredAndScaledWidgetsHitWhereTheyStand) {
    auto* parent = Add("parent", nullptr, {100, 0, 0});
    auto* probe = Target("t", parent->transform(), {50, 0, 0}, 40, 40);
    (void)probe;
    // Both changes count: with the turn alone the child would stand at 100 - 50 = 50 and cover 30
    // to 70, so the point at -35 would miss. Turned and doubled it covers -40 to 40.
    parent->transform()->localEulerAngles({0, 180, 0});
    parent->transform()->localScale({2, 2, 1});
    // The child stands at 100 - 2·50 = 0 and spans 80 pixels.
    EXPECT_NE(UIEvents::Raycast({640 - 35, 360}), nullptr);
    EXPECT_EQ(UIEvents::Raycast({640 + 100, 360}), nullptr);
}

TEST_F(EventsTest, ClickOnlyWithoutADragAndOverThePressedObject) {
    struct Case {
        const char* name;
        std::vector<Vector2> path;
        std::vector<std::string> want;
    };
    // A first move of (5, 2) starts no drag, one of 10 does, and the move that starts it is
    // reported in full. The deltas are steps between moves: 640 to 650 to 670 gives 10 and 20.
    // Both drags end over the pressed object and still bring no click.
    const Case cases[] = {
        {"tap", {{640, 360}}, {"press", "release", "click"}},
        {"small wobble", {{640, 360}, {645, 362}, {640, 360}}, {"press", "release", "click"}},
        {"drag",
         {{640, 360}, {650, 360}, {670, 360}},
         {"press", "dragStart", "drag 10", "drag 20", "release", "dragEnd"}},
        {"drag back onto the object",
         {{640, 360}, {660, 360}, {640, 360}},
         {"press", "dragStart", "drag 20", "drag -20", "release", "dragEnd"}},
    };
    for (const Case& c : cases) {
        auto* p = Target(c.name, nullptr, {});
        Gesture(c.path);
        EXPECT_EQ(p->heard, c.want) << c.name;
        // The next target stands at the same place, so this one has to go or the two would compete
        // for the hit.
        p->gameObject()->SetActive(false);
    }
    // Released over another object without moving far: neither click nor drop.
    auto* a = Target("a", nullptr, {0, 0, 0}, 10, 10);
    auto* b = Target("b", nullptr, {7, 0, 0}, 4, 10);
    // a covers -5 to 5 and b 5 to 9, so the release at x = 7 is over b, while 7 pixels are still
    // too few to start a drag.
    Gesture({{640, 360}, {647, 360}});
    EXPECT_EQ(a->heard, (std::vector<std::string>{"press", "release"}));
    EXPECT_TRUE(b->heard.empty());
}

TEST_F(EventsTest, DropGoesToTheHoveredObjectWhichCodeMaySet) {
    auto* item = Target("item", nullptr, {0, 0, 0}, 20, 20);
    auto* slotA = Target("slotA", nullptr, {100, 0, 0}, 40, 40);
    auto* slotB = Target("slotB", nullptr, {-200, 0, 0}, 40, 40);
    // The first move starts the drag over empty ground at x = 60, the second comes to x = 100
    // inside slotA, which covers 80 to 120.
    Gesture({{640, 360}, {700, 360}, {740, 360}});
    EXPECT_EQ(slotA->heard, (std::vector<std::string>{"drop item"}));
    // A drag handler names the target itself: the drop goes there, not under the pointer.
    item->onDrag = [&] { UIEvents::hoveredObject(slotB->gameObject()); };
    // The handler also runs for the last move, so its choice still stands at the release, though
    // the pointer never comes near slotB at x = -200.
    Gesture({{640, 360}, {700, 360}, {740, 360}});
    EXPECT_EQ(slotB->heard, (std::vector<std::string>{"drop item"}));
    EXPECT_EQ(slotA->heard.size(), 1u);
}

TEST_F(EventsTest, ButtonsRunTheirClickListByName) {
    auto* p = Target("button", nullptr, {});
    auto* button = p->gameObject()->AddComponent<engine::UIButton>();
    int clicks = 0;
    button->onClick.Add({&clicks, "count", [&] {
                             // The current button is set while the list runs and is null again
                             // afterwards, as the last check shows.
                             EXPECT_EQ(engine::UIButton::current(), button);
                             ++clicks;
                         }});
    Gesture({{640, 360}});
    EXPECT_EQ(clicks, 1);
    button->isEnabled(false);
    Gesture({{640, 360}});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(engine::UIButton::current(), nullptr);
}

TEST(EventDelegateList, IdentityDuplicatesRemovalAndSnapshot) {
    std::string log;
    int ownerA = 0, ownerB = 0;
    // Makes a handler whose function adds its mark to the log. Equality goes by owner and method
    // name, not by the function, so handlers with different marks can be equal: '2' is a duplicate
    // of '1', and 'x' counts as present because of 'b'.
    auto h = [&](const void* owner, const char* method, char mark) {
        return engine::EventDelegate(owner, method, [&log, mark] { log += mark; });
    };
    engine::EventDelegateList list;
    list.Add(h(&ownerA, "F", '1'));
    list.Add(h(&ownerA, "F", '2'));  // a duplicate is kept
    list.Add(h(&ownerB, "F", 'b'));
    list.AddUnique(h(&ownerB, "F", 'x'));  // present already: not added
    list.AddUnique(h(&ownerA, "G", 'g'));
    list.Execute();
    EXPECT_EQ(log, "12bg");
    // Removal takes the most recent equal handler.
    EXPECT_TRUE(list.Remove(h(&ownerA, "F", '?')));
    log.clear();
    list.Execute();
    EXPECT_EQ(log, "1bg");
    EXPECT_FALSE(list.Remove(h(&ownerB, "Missing", '?')));
    // A run goes over the list as it was: a handler removing a later one and adding another does not
    // change this run.
    engine::EventDelegateList snap;
    // The second run starts from first and third. It adds another third, as Add keeps duplicates,
    // but that one waits for a later run, so the log reads "ft" and not "ftt".
    snap.Add({&ownerA, "first", [&] {
                  log += 'f';
                  // The function may be null here, as removal compares owner and name alone.
                  snap.Remove({&ownerB, "second", nullptr});
                  snap.Add({&ownerA, "third", [&] { log += 't'; }});
              }});
    snap.Add({&ownerB, "second", [&] { log += 's'; }});
    log.clear();
    snap.Execute();
    EXPECT_EQ(log, "fs");
    log.clear();
    snap.Execute();
    EXPECT_EQ(log, "ft");
}

}  // namespace
}  // namespace gui_test
