/*
 * Exercises smaller widgets by sending pointer events or running frames, then reads transforms,
 * tween fields and atlas names. Drag gestures go from the recognizer through a static hub to
 * listeners that write into the test's log. The button test covers press, release, drag and
 * disabling, while the default curve and tween arguments are checked on their own. The tween tests
 * look at which component gets used and when its start values are taken.
 */
#include <gtest/gtest.h>

#include "engine/gui/Gestures.h"
#include "engine/gui/UIEvents.h"
#include "engine/gui/UIGrid.h"
#include "engine/gui/UISprite.h"
#include "engine/input/Input.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"
#include "game/ui/widgets/GestureEventHub.h"
#include "game/ui/widgets/UIButtonScaleEx.h"
#include "game/ui/widgets/UIMultiSprite.h"
#include "game/ui/widgets/UITweenerEx.h"
#include "tests/engine/gui/GuiTestSupport.h"

// A listener of drag gestures that writes down what it got.
class DragListener : public engine::Behaviour {
    SK_COMPONENT(DragListener, engine::Behaviour)
public:
    std::string tag;
    std::vector<std::string>* log = nullptr;
    // Writes the tag and the phase as a number, so "hud1" is phase 1 as seen by the listener
    // tagged hud.
    void OnDragGesture(engine::DragGesture* g) {
        log->push_back(tag + std::to_string(static_cast<int>(g->phase)));
    }
};
SK_REGISTER(DragListener) {}

namespace {

using engine::InputEventType;
using engine::Vector2;
using engine::Vector3;

class WidgetsTest : public gui_test::GuiTest {
protected:
    WidgetsTest() { root->manualHeight(720); }
    DragListener* Listener(const std::string& tag, std::vector<std::string>& log) {
        auto* l = world->CreateObject(tag)->AddComponent<DragListener>();
        l->tag = tag;
        l->log = &log;
        return l;
    }
};

TEST_F(WidgetsTest, TheHubForwardsEveryDragPhaseToItsListenersInOrder) {
    auto* o = world->CreateObject("Gestures");
    o->AddComponent<engine::GestureRecognizer>();
    o->AddComponent<GestureEventHub>();
    // Nobody listens: the drag goes nowhere, without harm.
    PointerAt(InputEventType::PointerDown, {100, 100});
    PointerAt(InputEventType::PointerMove, {150, 100});
    PointerAt(InputEventType::PointerUp, {150, 100});

    std::vector<std::string> log;
    DragListener* hud = Listener("hud", log);
    DragListener* cam = Listener("cam", log);
    // A handler is an object with one of its methods; the hub calls handlers in the order they
    // were added.
    GestureEventHub::OnDragEvt().Add({hud, &DragListener::OnDragGesture});
    GestureEventHub::OnDragEvt().Add({cam, &DragListener::OnDragGesture});
    // Removing one that is not there changes nothing.
    DragListener* stranger = Listener("x", log);
    GestureEventHub::OnDragEvt().Remove({stranger, &DragListener::OnDragGesture});
    EXPECT_EQ(GestureEventHub::OnDragEvt().Count(), 2);
    Frames(20);
    PointerAt(InputEventType::PointerDown, {100, 100});
    PointerAt(InputEventType::PointerMove, {150, 100});
    PointerAt(InputEventType::PointerMove, {160, 100});
    PointerAt(InputEventType::PointerUp, {160, 100});
    // After the press, the first move begins the drag (1), the second continues it (2) and the
    // release ends it (3). Both listeners get a phase before the next one is sent.
    EXPECT_EQ(log, (std::vector<std::string>{"hud1", "cam1", "hud2", "cam2", "hud3", "cam3"}));
    // A pair built anew removes the stored one, so handlers are compared by object and method.
    GestureEventHub::OnDragEvt().Remove({hud, &DragListener::OnDragGesture});
    EXPECT_EQ(GestureEventHub::OnDragEvt().Count(), 1);
}

TEST_F(WidgetsTest, AButtonShrinksWhilePressedAndSpringsBackPastItsRestSize) {
    auto* w = AddWidget<engine::UIRectangle>("button", nullptr, {}, 100, 100);
    w->gameObject()->AddComponent<engine::UICollider>();
    // A rest scale other than 1 shows that the pressed size is relative to it: 0.9 * 2 = 1.8.
    w->transform()->localScale({2, 2, 2});
    auto* b = w->gameObject()->AddComponent<UIButtonScaleEx>();
    Frames(1);
    PointerAt(InputEventType::PointerDown, {640, 360});
    Frames(4);  // 0.1 s
    EXPECT_NEAR(w->transform()->localScale().x, 1.8f, 1e-3f);
    PointerAt(InputEventType::PointerUp, {640, 360});
    // Released over the button: towards rest × the shared hover (1), overshooting on the way.
    float most = 0;
    // The overshoot is over before the tween settles, so the largest scale is gathered frame by
    // frame.
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        most = std::max(most, w->transform()->localScale().x);
    }
    EXPECT_GT(most, 2.05f);
    EXPECT_NEAR(w->transform()->localScale().x, 2.0f, 1e-3f);
    // A drag off the button puts it back at once.
    PointerAt(InputEventType::PointerDown, {640, 360});
    Frames(4);
    PointerAt(InputEventType::PointerMove, {640, 300});
    // No frame runs between the move and this check, so the scale has to be set in the event
    // itself and not by the tween.
    EXPECT_FLOAT_EQ(w->transform()->localScale().x, 2.0f);
    PointerAt(InputEventType::PointerUp, {640, 300});
    // Disabled after use: the target is put at rest and its tweener stopped.
    PointerAt(InputEventType::PointerDown, {640, 360});
    Frames(1);
    b->enabled(false);
    EXPECT_FLOAT_EQ(w->transform()->localScale().x, 2.0f);
    EXPECT_FALSE(w->gameObject()->GetComponent<TweenScaleEx>()->enabled());
}

// The curve climbs from 0 to about 2 at 0.6972 and settles on 1. Applied to a step from 1.8 to
// 2.0, the factor 2.0011 gives about 2.2, which is how a release can pass the rest size.
TEST_F(WidgetsTest, SharedButtonCurveKeys) {
    const engine::AnimationCurve c = UIButtonScaleEx::DefaultCurve();
    EXPECT_NEAR(c.Evaluate(0.6972f), 2.0011f, 1e-4f);
    EXPECT_NEAR(c.Evaluate(1), 1, 1e-6f);
    EXPECT_NEAR(c.Evaluate(0), 0, 1e-6f);
    auto* b = Add("b")->AddComponent<UIButtonScaleEx>();
    b->SetToUniformTweenArgs();
    EXPECT_FLOAT_EQ(b->pressed.x, 0.9f);
    EXPECT_FLOAT_EQ(b->duration, 0.1f);
}

TEST_F(WidgetsTest, ScaleTweensBeginInGroupZeroAndLayTheirTableOutAgain) {
    auto* grid = Add("grid")->AddComponent<engine::UIGrid>();
    auto* item = Add("item", grid->transform());
    // Begin works in group 0, so this tween of group 1 is not reused and a second component
    // appears on the item.
    item->AddComponent<TweenScaleEx>()->tweenGroup = 1;
    TweenScaleEx* t = TweenScaleEx::Begin(item, 0.5f, {2, 2, 2});
    EXPECT_EQ(item->GetComponents<TweenScaleEx>().size(), 2u);
    EXPECT_EQ(t->tweenGroup, 0);
    t->updateTable = true;
    Frames(2);
    // The flag stays set while a grid is found above the item, so the layout is asked for again as
    // the tween runs.
    EXPECT_TRUE(t->updateTable);
    EXPECT_TRUE(grid->repositionPending());
    // Out of place meanwhile: the grid's next update puts it back in its cell.
    item->transform()->localPosition({50, 50, 0});
    Frames(1);
    EXPECT_EQ(item->transform()->localPosition(), Vector3(0, 0, 0));
    // No table above: the flag is cleared on the first search.
    auto* lone = Add("lone");
    TweenScaleEx* u = TweenScaleEx::Begin(lone, 0.5f, {2, 2, 2});
    u->updateTable = true;
    Frames(1);
    EXPECT_FALSE(u->updateTable);
}

TEST_F(WidgetsTest, PositionTweensMoveByADistanceFromWhereLayoutPutThem) {
    auto* o = Add("o", nullptr, {10, 20, 0});
    auto* tp = o->AddComponent<engine::TweenPosition>();
    // Kept off so that the tween does not move the object before the extension has filled in from
    // and to.
    tp->enabled(false);
    auto* ext = o->AddComponent<TweenPositionExtend>();
    ext->distance = {100, 0, 0};
    o->transform()->localPosition({30, 20, 0});  // layout moves it before the first frame ends
    Frames(1);
    // The start is taken during the first frame, not when the component is added: 30 instead of
    // 10, and the end is 30 + 100 = 130.
    EXPECT_EQ(tp->from, Vector3(30, 20, 0));
    EXPECT_EQ(tp->to, Vector3(130, 20, 0));
}

TEST_F(WidgetsTest, AMultiSpriteTakesTheFirstAtlasThatHasTheName) {
    // The three atlases share a texture. "x" is missing from A, 8 wide in B and 4 wide in C, so a
    // width of 8 proves that the order of the list decides.
    render_test::WriteText(
        dir / "resources/Atlas/A.json",
        R"({"texture": "Atlas/Strip", "sprites": [{"name": "a", "rect": [0, 0, 16, 16]}]})");
    render_test::WriteText(dir / "resources/Atlas/B.json",
                           R"({"texture": "Atlas/Strip", "sprites": [{"name": "x", "rect": [0, 0, 8, 8]}]})");
    render_test::WriteText(dir / "resources/Atlas/C.json",
                           R"({"texture": "Atlas/Strip", "sprites": [{"name": "x", "rect": [0, 0, 4, 4]}]})");
    auto* s = AddWidget<engine::UISprite>("s");
    s->atlas("Atlas/A");
    auto* m = s->gameObject()->AddComponent<UIMultiSprite>();
    m->atlases = {"Atlas/A", "Atlas/B", "Atlas/C"};
    m->SetSprite("x");
    EXPECT_EQ(s->atlas(), "Atlas/B");
    m->MakePixelPerfect();
    EXPECT_EQ(m->width(), 8);
    m->SetSprite("nowhere");  // keeps its atlas
    EXPECT_EQ(s->atlas(), "Atlas/B");
    EXPECT_EQ(s->spriteName(), "nowhere");
}

}  // namespace
