/*
 * Turns gesture messages that reach a component into broadcasts on static events, so a listener
 * needs no reference to a hub. Listeners subscribe through the static accessors; each handler
 * hands the matching slot and the record to Raise, which invokes the event if anyone is listening.
 * The hub holds no state of its own, so two hubs that receive the same gesture raise its event
 * twice.
 */
#pragma once
#include "engine/gui/Gestures.h"
#include "engine/scene/Component.h"
#include "engine/scene/PerWorld.h"
#include "game/core/events/Event.h"

// Forwards every notification of the gesture recogniser beside it, unchanged, to the listeners of
// nine events that live as long as the World (shared by every hub). Not patchable.
class GestureEventHub : public engine::Behaviour {
    SK_COMPONENT(GestureEventHub, engine::Behaviour)
public:
    using OnTapDelegate = Callback<engine::TapGesture*>;
    using OnSwipeDelegate = Callback<engine::SwipeGesture*>;
    using OnDragDelegate = Callback<engine::DragGesture*>;
    using OnLongPressDelegate = Callback<engine::LongPressGesture*>;
    using OnPinchDelegate = Callback<engine::PinchGesture*>;
    using OnTwistDelegate = Callback<engine::TwistGesture*>;

    // Returns the World's own event by reference, so a listener added here is one that OnTap later
    // raises. Don't keep the reference beyond the life of the World.
    static Event<engine::TapGesture*>& OnTapEvt() { return *onTap_; }
    static Event<engine::TapGesture*>& OnDoubleTapEvt() { return *onDoubleTap_; }
    static Event<engine::SwipeGesture*>& OnSwipeEvt() { return *onSwipe_; }
    static Event<engine::SwipeGesture*>& OnDoubleFingerSwipeEvt() { return *onDoubleFingerSwipe_; }
    static Event<engine::SwipeGesture*>& OnPresentSwipeEvt() { return *onPresentSwipe_; }
    static Event<engine::DragGesture*>& OnDragEvt() { return *onDrag_; }
    static Event<engine::LongPressGesture*>& OnLongPressEvt() { return *onLongPress_; }
    static Event<engine::PinchGesture*>& OnPinchEvt() { return *onPinch_; }
    static Event<engine::TwistGesture*>& OnTwistEvt() { return *onTwist_; }

    // The receivers the recogniser calls by name.
    void OnTap(engine::TapGesture* g) { Raise(onTap_, g); }
    void OnDoubleTap(engine::TapGesture* g) { Raise(onDoubleTap_, g); }
    void OnSwipe(engine::SwipeGesture* g) { Raise(onSwipe_, g); }
    void OnDoubleFingerSwipe(engine::SwipeGesture* g) { Raise(onDoubleFingerSwipe_, g); }
    void OnPresentSwipe(engine::SwipeGesture* g) { Raise(onPresentSwipe_, g); }
    void OnDrag(engine::DragGesture* g) { Raise(onDrag_, g); }
    void OnLongPress(engine::LongPressGesture* g) { Raise(onLongPress_, g); }
    void OnPinch(engine::PinchGesture* g) { Raise(onPinch_, g); }
    void OnTwist(engine::TwistGesture* g) { Raise(onTwist_, g); }

private:
    // R is deduced from both the slot and the record, so pairing a handler with an event of
    // another record type doesn't compile. Tap and double tap share a type, as do the three
    // swipes, so a mix-up among those would compile.
    template <typename R>
    static void Raise(engine::PerWorld<Event<R*>>& evt, R* record) {
        // Asks has() before reaching through the slot, so a gesture without an event or listeners
        // in this World ends here. The record pointer goes on untested.
        if (evt.has() && evt->Count() > 0) evt->Invoke(record);
    }

    static inline engine::PerWorld<Event<engine::TapGesture*>> onTap_, onDoubleTap_;
    static inline engine::PerWorld<Event<engine::SwipeGesture*>> onSwipe_, onDoubleFingerSwipe_,
        onPresentSwipe_;
    static inline engine::PerWorld<Event<engine::DragGesture*>> onDrag_;
    static inline engine::PerWorld<Event<engine::LongPressGesture*>> onLongPress_;
    static inline engine::PerWorld<Event<engine::PinchGesture*>> onPinch_;
    static inline engine::PerWorld<Event<engine::TwistGesture*>> onTwist_;
};
