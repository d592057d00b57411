#pragma once
#include "engine/base/Vector2.h"
#include "engine/gui/EventDelegate.h"
#include "engine/scene/Component.h"

namespace engine {

class SceneObject;

// A clickable: OnClick runs its onClick list while it is enabled and `isEnabled`. `current` is the
// button whose list runs (null outside).
class UIButton : public Behaviour {
    SK_COMPONENT(UIButton, Behaviour)
public:
    EventDelegateList onClick;
    bool isEnabled() const { return isEnabled_; }
    void isEnabled(bool on) { isEnabled_ = on; }
    bool pressed() const { return pressed_; }
    static UIButton* current();

    void OnClick();
    void OnPress(bool down) { pressed_ = down; }

private:
    bool isEnabled_ = true;
    bool pressed_ = false;
};

// Lists of handlers for each UI event of its object.
class UIEventTrigger : public Behaviour {
    SK_COMPONENT(UIEventTrigger, Behaviour)
public:
    EventDelegateList onPress, onRelease, onClick, onHoverOver, onHoverOut, onDragStart, onDrag, onDragEnd,
        onDrop, onSubmit;
    static UIEventTrigger* current();

    void OnPress(bool down);
    void OnClick();
    void OnHover(bool over);
    void OnDragStart();
    void OnDrag(Vector2 delta);
    void OnDragEnd();
    void OnDrop(SceneObject* dragged);
    void OnSubmit();

private:
    void Run(EventDelegateList& list);
};

}  // namespace engine
