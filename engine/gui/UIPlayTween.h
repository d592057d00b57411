#pragma once
#include <vector>

#include "engine/gui/EventDelegate.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class UITweener;

enum class UIPlayDirection { Forward, Reverse, Toggle };

// Plays every tweener of one group on a target (its own object when empty; with includeChildren its
// active children's too) forwards, backwards or toggled, and runs onFinished once when all of them
// have stopped (checked each frame, so a group that ends at once reports in the next update).
class UIPlayTween : public Behaviour {
    SK_COMPONENT(UIPlayTween, Behaviour)
public:
    Ref<SceneObject> tweenTarget;
    int tweenGroup = 0;
    bool includeChildren = false;
    bool resetOnPlay = false;
    UIPlayDirection playDirection = UIPlayDirection::Forward;
    EventDelegateList onFinished;

    // Forward = the component's direction; false = against it.
    void Play(bool forward);
    void Play() { Play(true); }
    bool isPlaying() const { return playing_; }
    // The tweeners it plays, as it finds them now.
    std::vector<UITweener*> Tweeners() const;
    void Update() override;

private:
    std::vector<Ref<Component>> running_;
    bool playing_ = false;
};

}  // namespace engine
