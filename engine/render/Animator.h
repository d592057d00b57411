#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/ComponentList.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class SpriteRenderer;

// A method called by name on the components of the animator's object as the frame is passed,
// with at most one argument: {"frame": 3, "function": "OnEventTigger", "string": "Finish"}
// ("int" and "float" also take one).
struct AnimationEvent {
    enum class Arg { None, String, Int, Float };
    int frame = 0;
    std::string function;
    Arg arg = Arg::None;
    std::string text;
    int intValue = 0;
    float floatValue = 0;
};

// A frame animation over sprites of one sheet:
// {"name": "Run", "atlas": "Atlas/Soldier", "frames": ["run_0", "run_1"], "frameRate": 8, "loop": true,
//  "events": [...]}. It lasts frames / frameRate seconds; frame i shows from i / frameRate on.
struct AnimationState {
    std::string name;
    std::string atlas;
    std::vector<std::string> frames;
    float frameRate = 12;
    bool loop = true;
    std::vector<AnimationEvent> events;

    double length() const;
};

// Plays named frame animations on a sprite renderer (its own "renderer" field, else the one on its
// object). It advances in the Animation phase by game time × speed: a paused game holds it, and
// speed 0 holds the pose. Becoming enabled on an active object starts the default state (the
// named one, else the first) from its beginning.
//
// Events fire once each as their frame's time is passed, in frame order, also when one delta passes
// several frames or loops; an event at frame 0 fires on the first advance of the state. After an
// event deactivates the object, disables or destroys the animator, or plays another state, the rest
// of that advance's events are dropped.
class Animator : public Component {
    SK_COMPONENT(Animator, Component)
public:
    Animator();
    ~Animator() override;

    // Enters the state from its beginning, unless it is the current one and not stopped (then it
    // goes on, a finished once-state included). An unknown name is logged once and changes nothing.
    void Play(std::string_view state);
    // Enters the state at a point of its length (0 = start), also when it is current.
    void Play(std::string_view state, float normalizedTime);
    // Holds the current frame; the next Play starts a state afresh.
    void Stop();
    // The state is current, not stopped, and looping or not yet at its end.
    bool IsPlaying(std::string_view state) const;
    bool IsPlaying() const;
    bool HasState(std::string_view state) const;
    // Empty when no state is current.
    const std::string& currentState() const;
    // Time in the current state over its length: 0.5 halfway, 2.25 a quarter into the third loop.
    float normalizedTime() const;

    float speed() const { return speed_; }
    void speed(float s) { speed_ = s; }

    const std::vector<AnimationState>& states() const { return states_; }
    // When enabled on an active object, starts the default state of the new set.
    void states(std::vector<AnimationState> s);

    // Moves the current state on by `seconds` (before speed): frames and events.
    void Advance(double seconds);

    void OnEnable() override;
    void OnDisable() override;

private:
    template <typename>
    friend class detail::ComponentList;
    size_t listSlot_ = detail::kNotListed;

    int Find(std::string_view state) const;
    void Enter(int index, double time);
    void EnterDefault();
    void ShowFrame();
    SpriteRenderer* Target() const;
    const std::vector<std::shared_ptr<const Sprite>>& Frames(int index);

    std::vector<AnimationState> states_;
    std::string defaultState_;
    float speed_ = 1;
    Ref<SpriteRenderer> renderer_;

    int current_ = -1;
    double time_ = 0;
    bool playing_ = false;
    bool fresh_ = false;   // no advance yet since the state was entered
    unsigned serial_ = 0;  // bumped on every state entry
    std::vector<std::vector<std::shared_ptr<const Sprite>>> frames_;
    std::vector<bool> resolved_;
};

}  // namespace engine
