/*
 * Recognises gestures from pointer events while the component is enabled. The input consumer set
 * up in OnEnable passes events to Feed, which keeps one Finger record for each held pointer. Moves
 * of a lone finger are tested for drags and swipes, moves with more fingers down go to TwoFingers,
 * and a release decides between tap and swipe. Update adds the long press, since a finger held
 * still may send no event. Feed and Update read the same real-time clock, so downTime can be
 * compared in both.
 */
#include "engine/gui/Gestures.h"

#include <cmath>
#include <numbers>

#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/time/Time.h"

namespace engine {

SK_REGISTER(GestureRecognizer) {}

namespace {

// Direction from a to b in degrees, -180 to 180, counter-clockwise from the x axis: (0, 0) to (0,
// 5) gives 90.
float Angle(Vector2 a, Vector2 b) {
    return std::atan2(b.y - a.y, b.x - a.x) * 180.0f / std::numbers::pi_v<float>;
}

// The turn from one angle to another, the short way round.
float Turn(float from, float to) {
    // fmod leaves a value between -360 and 360, so one correction is enough. From 170 to -170 it
    // gives -340, which becomes a turn of 20.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

}  // namespace

void GestureRecognizer::OnEnable() {
    // Before the UI's hit test (order 100), and never keeping an event from it.
    consumer_ = Input::AddConsumer(50, [this](const InputEvent& e) {
        Feed(e);
        return false;
    });
}

// Held fingers and a running drag are dropped without an Ended message. A finger that stays down
// has no record afterwards, so Feed ignores its moves and release until it is pressed again.
void GestureRecognizer::OnDisable() {
    Input::RemoveConsumer(consumer_);
    consumer_ = 0;
    fingers_.clear();
    dragging_ = false;
    maxFingers_ = 0;
}

void GestureRecognizer::EndDrag(Vector2 at) {
    if (!dragging_) return;
    dragging_ = false;
    drag_.phase = GesturePhase::Ended;
    drag_.position = at;
    drag_.deltaMove = {};
    Deliver("OnDrag", &drag_);
}

void GestureRecognizer::TwoFingers(bool ending) {
    if (fingers_.size() < 2) return;
    auto it = fingers_.begin();
    // The map is ordered by pointer id, so the same two fingers come in the same order on each
    // call. If they swapped, the angle would jump by 180 degrees.
    const Vector2 a = it->second.last, b = std::next(it)->second.last;
    const float gap = Vector2::Distance(a, b), angle = Angle(a, b);
    if (ending) {
        // Only a gesture that has started gets an Ended record. Setting both phases back to None
        // lets the next pair of fingers start afresh.
        if (pinch_.phase != GesturePhase::None) {
            pinch_ = {GesturePhase::Ended, gap, 0};
            Deliver("OnPinch", &pinch_);
        }
        if (twist_.phase != GesturePhase::None) {
            twist_.phase = GesturePhase::Ended;
            twist_.deltaRotation = 0;
            Deliver("OnTwist", &twist_);
        }
        pinch_.phase = twist_.phase = GesturePhase::None;
        return;
    }
    if (pinch_.phase == GesturePhase::None && std::fabs(gap - startGap_) >= kPinchMove) {
        // The first delta covers the whole change since the second finger came down. With a start
        // gap of 100, a gap of 106 sends Started with delta 6, and then 110 sends Updated with
        // delta 4.
        pinch_ = {GesturePhase::Started, gap, gap - startGap_};
        lastGap_ = gap;
        Deliver("OnPinch", &pinch_);
    } else if (pinch_.phase != GesturePhase::None && gap != lastGap_) {
        pinch_ = {GesturePhase::Updated, gap, gap - lastGap_};
        lastGap_ = gap;
        Deliver("OnPinch", &pinch_);
    }
    const float total = Turn(startAngle_, angle);
    if (twist_.phase == GesturePhase::None && std::fabs(total) >= kTwistAngle) {
        twist_ = {GesturePhase::Started, total, total};
        lastAngle_ = angle;
        Deliver("OnTwist", &twist_);
    } else if (twist_.phase != GesturePhase::None && angle != lastAngle_) {
        twist_ = {GesturePhase::Updated, Turn(lastAngle_, angle), total};
        lastAngle_ = angle;
        Deliver("OnTwist", &twist_);
    }
}

void GestureRecognizer::Feed(const InputEvent& e) {
    // Touches and the left mouse button; other mouse buttons make no gestures.
    if (e.pointerId < 0 && e.pointerId != kMouseLeft) return;
    const float now = Time::realtimeSinceStartup();
    switch (e.type) {
        case InputEventType::PointerDown: {
            // The count is reset only when the first finger of a new touch lands. Lifting one of
            // two fingers therefore does not let the remaining one make a tap or start a drag, as
            // both need maxFingers_ to be 1.
            if (fingers_.empty()) maxFingers_ = 0;
            fingers_[e.pointerId] = Finger{e.position, e.position, now};
            maxFingers_ = std::max<int>(maxFingers_, static_cast<int>(fingers_.size()));
            if (fingers_.size() == 2) {
                // The lookup cannot fail, because dragging_ is cleared whenever the dragging
                // finger leaves the map.
                if (dragging_) EndDrag(fingers_.at(dragFinger_).last);
                auto it = fingers_.begin();
                startGap_ = Vector2::Distance(it->second.last, std::next(it)->second.last);
                startAngle_ = Angle(it->second.last, std::next(it)->second.last);
            }
            break;
        }
        case InputEventType::PointerMove: {
            auto it = fingers_.find(e.pointerId);
            if (it == fingers_.end()) break;
            Finger& f = it->second;
            const Vector2 delta = e.position - f.last;
            f.last = e.position;
            // The flag stays set until the finger goes up, so returning to the start point does
            // not make a tap or long press possible again.
            if (Vector2::Distance(e.position, f.start) >= kTapMove) f.moved = true;
            if (fingers_.size() >= 2) {
                TwoFingers(false);
                break;
            }
            if (!dragging_ && maxFingers_ == 1 && Vector2::Distance(e.position, f.start) >= kDragMove) {
                dragging_ = true;
                dragFinger_ = e.pointerId;
                // Sending the whole move here makes the deltas add up to the full distance: steps
                // of 4, 4 and 4 pixels start the drag on the third with a delta of 12.
                drag_ = {GesturePhase::Started, e.position, f.start, e.position - f.start, e.pointerId};
                Deliver("OnDrag", &drag_);
            } else if (dragging_ && dragFinger_ == e.pointerId) {
                drag_.phase = GesturePhase::Updated;
                drag_.position = e.position;
                drag_.deltaMove = delta;
                Deliver("OnDrag", &drag_);
            }
            const Vector2 move = e.position - f.start;
            if (move.Magnitude() >= kSwipeMove && now - f.downTime <= kSwipeTime) {
                SwipeGesture s{f.start, e.position, move,
                               move.Magnitude() / std::max(now - f.downTime, 1e-3f), 1};
                Deliver("OnPresentSwipe", &s);
            }
            break;
        }
        case InputEventType::PointerUp:
        case InputEventType::PointerCancel: {
            auto it = fingers_.find(e.pointerId);
            if (it == fingers_.end()) break;
            // A copy, because erasing the map entry below invalidates the iterator while the start
            // point and flags are still needed.
            const Finger f = it->second;
            // This must come before the erase, since TwoFingers returns at once when fewer than
            // two records are left.
            if (fingers_.size() == 2) TwoFingers(true);
            fingers_.erase(it);
            if (dragging_ && dragFinger_ == e.pointerId) EndDrag(e.position);
            // A cancelled pointer ends its drag, pinch or twist as usual but never counts as a tap
            // or swipe.
            if (e.type == InputEventType::PointerCancel) break;
            const Vector2 move = e.position - f.start;
            const float held = now - f.downTime;
            if (move.Magnitude() >= kSwipeMove && held <= kSwipeTime) {
                SwipeGesture s{f.start, e.position, move, move.Magnitude() / std::max(held, 1e-3f),
                               maxFingers_};
                Deliver(maxFingers_ >= 2 ? "OnDoubleFingerSwipe" : "OnSwipe", &s);
            } else if (!f.moved && !f.longPressed && held < kLongPress && maxFingers_ == 1) {
                TapGesture tap{e.position, 1};
                Deliver("OnTap", &tap);
                if (now - lastTapTime_ <= kDoubleTapTime &&
                    Vector2::Distance(e.position, lastTapPos_) <= kDoubleTapMove) {
                    Deliver("OnDoubleTap", &tap);
                    // Clearing the time keeps a third quick tap from pairing with the second: taps
                    // at 20.0, 20.2 and 20.4 s give one double tap, at 20.2.
                    lastTapTime_ = -10;
                } else {
                    lastTapTime_ = now;
                    lastTapPos_ = e.position;
                }
            }
            break;
        }
        default:
            break;
    }
}

void GestureRecognizer::Update() {
    const float now = Time::realtimeSinceStartup();
    for (auto& [id, f] : fingers_)
        if (!f.moved && !f.longPressed && fingers_.size() == 1 && now - f.downTime >= kLongPress) {
            // Marks the press as used, so later frames do not repeat the message and the release
            // in Feed is not taken for a tap.
            f.longPressed = true;
            LongPressGesture g{f.last};
            Deliver("OnLongPress", &g);
        }
}

}  // namespace engine
