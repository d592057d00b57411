/*
 * Feeds pointer events to the gesture recogniser and checks which gestures come out, in which
 * order and with which numbers. The recogniser and a logging component sit on one object, and the
 * log holds one word for each gesture message heard, with the phase number added for drags,
 * pinches and twists. Time matters as well as place: the frames run between events help to tell a
 * swipe, a tap and a long press apart.
 */
#include <gtest/gtest.h>

#include "engine/gui/Gestures.h"
#include "engine/input/Input.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/time/Time.h"
#include "tests/engine/gui/GuiTestSupport.h"

namespace gui_test {

// Writes down the gestures it hears.
class GestureProbe : public engine::Behaviour {
    SK_COMPONENT(GestureProbe, engine::Behaviour)
public:
    std::vector<std::string> heard;
    // Copies, not pointers, so each entry keeps the numbers of its own phase after the drag has
    // gone on.
    std::vector<engine::DragGesture> drags;
    void OnTap(engine::TapGesture*) { heard.push_back("tap"); }
    void OnDoubleTap(engine::TapGesture*) { heard.push_back("doubleTap"); }
    void OnDrag(engine::DragGesture* g) {
        // The phase goes in as its number: 1 is Started, 2 Updated and 3 Ended.
        heard.push_back("drag" + std::to_string(static_cast<int>(g->phase)));
        drags.push_back(*g);
    }
    void OnSwipe(engine::SwipeGesture*) { heard.push_back("swipe"); }
    void OnDoubleFingerSwipe(engine::SwipeGesture*) { heard.push_back("swipe2"); }
    void OnPresentSwipe(engine::SwipeGesture*) { heard.push_back("present"); }
    void OnLongPress(engine::LongPressGesture*) { heard.push_back("long"); }
    void OnPinch(engine::PinchGesture* g) {
        heard.push_back("pinch" + std::to_string(static_cast<int>(g->phase)));
    }
    void OnTwist(engine::TwistGesture* g) {
        heard.push_back("twist" + std::to_string(static_cast<int>(g->phase)));
    }
};
SK_REGISTER(GestureProbe) {
    t.Message("OnTap", &GestureProbe::OnTap)
        .Message("OnDoubleTap", &GestureProbe::OnDoubleTap)
        .Message("OnDrag", &GestureProbe::OnDrag)
        .Message("OnSwipe", &GestureProbe::OnSwipe)
        .Message("OnDoubleFingerSwipe", &GestureProbe::OnDoubleFingerSwipe)
        .Message("OnPresentSwipe", &GestureProbe::OnPresentSwipe)
        .Message("OnLongPress", &GestureProbe::OnLongPress)
        .Message("OnPinch", &GestureProbe::OnPinch)
        .Message("OnTwist", &GestureProbe::OnTwist);
}

namespace {

using engine::InputEventType;
using engine::Vector2;

class GestureTest : public GuiTest {
protected:
    // No widget or collider is made: the probe hears the gestures as a neighbour on the
    // recogniser's object, not as something under the pointer.
    GestureTest() {
        auto* o = world->CreateObject("Gestures");
        o->AddComponent<engine::GestureRecognizer>();
        probe = o->AddComponent<GestureProbe>();
    }
    GestureProbe* probe = nullptr;
};

// The 5 pixels that start no drag are not lost: the first gesture reports (15, 0), the whole way
// from the press at 100 to 115. The next reports the step from (115, 100) to (125, 110), and the
// end reports zero, since the release comes where the last move stopped.
TEST_F(GestureTest, ASyntheticDragGoesThroughItsPhases) {
    PointerAt(InputEventType::PointerDown, {100, 100});
    PointerAt(InputEventType::PointerMove, {105, 100});  // below the drag threshold
    PointerAt(InputEventType::PointerMove, {115, 100});
    PointerAt(InputEventType::PointerMove, {125, 110});
    Frames(10);  // slow: no swipe
    PointerAt(InputEventType::PointerUp, {125, 110});
    // The loop below reads three entries by index, so a wrong count has to stop the test here.
    ASSERT_EQ(probe->drags.size(), 3u);
    struct Want {
        engine::GesturePhase phase;
        Vector2 position, delta;
    };
    const Want want[] = {{engine::GesturePhase::Started, {115, 100}, {15, 0}},
                         {engine::GesturePhase::Updated, {125, 110}, {10, 10}},
                         {engine::GesturePhase::Ended, {125, 110}, {0, 0}}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(probe->drags[i].phase, want[i].phase) << i;
        EXPECT_EQ(probe->drags[i].position, want[i].position) << i;
        EXPECT_EQ(probe->drags[i].deltaMove, want[i].delta) << i;
        EXPECT_EQ(probe->drags[i].startPosition, Vector2(100, 100)) << i;
    }
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"drag1", "drag2", "drag3"}));
}

TEST_F(GestureTest, TapsSwipesLongPressesAndTwoFingers) {
    struct Case {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"tap then double tap",
         [&] {
             // A double tap does not replace its taps: both are logged before it. Two pixels of
             // slip between press and release still count as a tap.
             PointerAt(InputEventType::PointerDown, {10, 10});
             PointerAt(InputEventType::PointerUp, {12, 10});
             PointerAt(InputEventType::PointerDown, {14, 10});
             PointerAt(InputEventType::PointerUp, {14, 10});
         },
         {"tap", "tap", "doubleTap"}},
        {"quick swipe",
         [&] {
             PointerAt(InputEventType::PointerDown, {10, 10});
             // A single move of 70 pixels, let go in the next frame: the drag has a start and an
             // end but no update between them. OnPresentSwipe is heard before the drag ends,
             // OnSwipe after.
             PointerAt(InputEventType::PointerMove, {80, 10});
             PointerAt(InputEventType::PointerUp, {80, 10});
         },
         {"drag1", "present", "drag3", "swipe"}},
        {"long press",
         [&] {
             PointerAt(InputEventType::PointerDown, {10, 10});
             // Holding still is enough, and the release that follows must not add a tap, so "long"
             // stands alone in the log.
             Frames(30);
             PointerAt(InputEventType::PointerUp, {10, 10});
         },
         {"long"}},
        {"pinch and twist",
         [&] {
             PointerAt(InputEventType::PointerDown, {100, 100}, 0);
             PointerAt(InputEventType::PointerDown, {200, 100}, 1);
             PointerAt(InputEventType::PointerMove, {300, 100}, 1);  // wider, no turn
             // The line between the fingers turns from level to about 27 degrees, atan(100 / 200),
             // and grows from 200 to about 224, so this one move updates the pinch and starts the
             // twist.
             PointerAt(InputEventType::PointerMove, {300, 200}, 1);  // turned too
             Frames(15);
             PointerAt(InputEventType::PointerUp, {300, 200}, 1);
             PointerAt(InputEventType::PointerUp, {100, 100}, 0);
         },
         {"pinch1", "pinch2", "twist1", "pinch3", "twist3"}},
    };
    for (const Case& c : cases) {
        // One probe serves all the cases, so the entries of the case before have to go.
        probe->heard.clear();
        c.act();
        Frames(15);  // apart from the next case's taps
        EXPECT_EQ(probe->heard, c.want) << c.name;
    }
}

}  // namespace
}  // namespace gui_test
