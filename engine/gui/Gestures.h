#pragma once
#include <map>

#include "engine/base/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace engine {

struct InputEvent;

enum class GesturePhase { None = 0, Started = 1, Updated = 2, Ended = 3 };

// Gesture records; positions are screen pixels from the lower left, y up.
struct TapGesture {
    Vector2 position;
    int fingers = 1;
};
struct DragGesture {
    GesturePhase phase = GesturePhase::None;
    Vector2 position, startPosition, deltaMove;
    int fingerId = 0;
};
struct SwipeGesture {
    Vector2 startPosition, endPosition, move;
    float velocity = 0;  // pixels a second
    int fingers = 1;
};
struct LongPressGesture {
    Vector2 position;
};
struct PinchGesture {
    GesturePhase phase = GesturePhase::None;
    float gap = 0, delta = 0;  // distance between the two fingers, its change since the last update
};
struct TwistGesture {
    GesturePhase phase = GesturePhase::None;
    float deltaRotation = 0, totalRotation = 0;  // degrees, counter-clockwise positive
};

// Turns raw pointer events (touches and the left mouse button, whatever the UI hit) into gestures
// and sends them by name to every component of its object, with a pointer to the record:
// OnTap(TapGesture*), OnDoubleTap(TapGesture*), OnDrag(DragGesture*), OnSwipe(SwipeGesture*),
// OnDoubleFingerSwipe(SwipeGesture*), OnPresentSwipe(SwipeGesture*), OnLongPress(LongPressGesture*),
// OnPinch(PinchGesture*), OnTwist(TwistGesture*).
// Our thresholds (pixels of the 1280 × 720 screen, seconds of real time):
// - a tap is a finger up that moved less than kTapMove and was held less than kLongPress;
//   a second tap within kDoubleTapTime and kDoubleTapMove of the first is also a double tap;
// - a drag starts once one finger has moved kDragMove from where it went down (Started, with the
//   whole move so far as delta), goes on with every move (Updated, the move since the last) and ends
//   when the finger goes up or a second finger comes (Ended, no move);
// - a swipe is a finger up that moved at least kSwipeMove within kSwipeTime (two fingers: the double
//   finger swipe); while a finger's move so far would make a swipe, each move is a present swipe;
// - a long press is a finger held kLongPress without moving kTapMove (once per press);
// - with two fingers down, a change of their gap of kPinchMove starts a pinch and a turn of
//   kTwistAngle degrees a twist; both end when a finger goes up.
class GestureRecognizer : public Behaviour {
    SK_COMPONENT(GestureRecognizer, Behaviour)
public:
    static constexpr float kTapMove = 15;
    static constexpr float kLongPress = 0.8f;
    static constexpr float kDoubleTapTime = 0.3f;
    static constexpr float kDoubleTapMove = 30;
    static constexpr float kDragMove = 10;
    static constexpr float kSwipeMove = 50;
    static constexpr float kSwipeTime = 0.4f;
    static constexpr float kPinchMove = 5;
    static constexpr float kTwistAngle = 5;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // What the input consumer calls (tests may feed events directly).
    void Feed(const InputEvent& e);

private:
    struct Finger {
        Vector2 start, last;
        float downTime = 0;
        bool moved = false, longPressed = false;
    };
    template <typename T>
    void Deliver(const char* name, T* record) {
        if (gameObject()->activeInHierarchy()) gameObject()->SendMessage(name, record);
    }
    void EndDrag(Vector2 at);
    void TwoFingers(bool ending);

    int consumer_ = 0;
    std::map<int, Finger> fingers_;
    int maxFingers_ = 0;  // most fingers down at once during the current touch
    DragGesture drag_;
    int dragFinger_ = -100;
    bool dragging_ = false;
    float lastTapTime_ = -10;
    Vector2 lastTapPos_{};
    PinchGesture pinch_;
    TwistGesture twist_;
    float startGap_ = 0, startAngle_ = 0, lastGap_ = 0, lastAngle_ = 0;
};

}  // namespace engine
