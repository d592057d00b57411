#pragma once
#include <functional>
#include <vector>

#include "game/core/singletons/ComponentSingleton.h"

// One-shot callbacks at an absolute game time, optionally keyed by a flag so that scheduling the
// same flag again replaces the pending entry. Game time practically stands still while the game is
// paused, and so do these callbacks. Lives in the current scene.
class TimerEvent : public ComponentSingleton<TimerEvent> {
    SK_COMPONENT(TimerEvent, ComponentSingleton<TimerEvent>)
public:
    // The flag is compared by identity only; the callback gets it back.
    using Flag = const void*;
    using Action = std::function<void(Flag)>;

    struct TEvent {
        Flag flag = nullptr;
        Action callback;
        float time = 0;
    };

    // Runs once the game time has passed `time` (strictly). With a flag, every pending entry of the
    // same flag takes the new time and callback instead of a new entry being added.
    void Add(float time, Action callback, Flag flag = nullptr);
    void Release() override {}

    const std::vector<TEvent>& eventList() const { return eventList_; }

    void Update() override;

private:
    std::vector<TEvent> eventList_;
};
