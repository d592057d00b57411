/*
 * Keeps one list of pending callbacks, which Add fills or rewrites and Update drains against the
 * game time, in list order rather than by due time.
 */
#include "game/core/time/TimerEvent.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/time/Time.h"

SK_REGISTER(TimerEvent) {}

void TimerEvent::Add(float time, Action callback, Flag flag) {
    if (flag) {
        bool matched = false;
        for (auto& e : eventList_) {
            if (e.flag != flag) continue;
            e.time = time;
            e.callback = callback;
            matched = true;
        }
        if (matched) return;
    }
    eventList_.push_back({flag, std::move(callback), time});
}

void TimerEvent::Update() {
    const float now = engine::Time::time();
    // The length is read afresh each step: entries added by a callback are seen in this walk.
    for (size_t i = 0; i < eventList_.size();) {
        if (eventList_[i].time < now) {
            // Moved out and erased before the call, because the callback may call Add, which can
            // reallocate the list.
            TEvent due = std::move(eventList_[i]);
            eventList_.erase(eventList_.begin() + static_cast<std::ptrdiff_t>(i));
            if (due.callback) due.callback(due.flag);
        } else {
            ++i;
        }
    }
}
