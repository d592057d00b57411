/*
 * Binds nine gesture messages by name to the hub's handlers, each of which passes its record on to
 * one shared event. A handler added to the class needs a line here to be bound by name.
 */
#include "game/ui/widgets/GestureEventHub.h"

#include "engine/resources/Fields.h"

SK_REGISTER(GestureEventHub) {
    t.Message("OnTap", &GestureEventHub::OnTap)
        .Message("OnDoubleTap", &GestureEventHub::OnDoubleTap)
        .Message("OnSwipe", &GestureEventHub::OnSwipe)
        .Message("OnDoubleFingerSwipe", &GestureEventHub::OnDoubleFingerSwipe)
        .Message("OnPresentSwipe", &GestureEventHub::OnPresentSwipe)
        .Message("OnDrag", &GestureEventHub::OnDrag)
        .Message("OnLongPress", &GestureEventHub::OnLongPress)
        .Message("OnPinch", &GestureEventHub::OnPinch)
        .Message("OnTwist", &GestureEventHub::OnTwist);
}
