#pragma once
#include <string>
#include <vector>

#include "engine/base/Vector2.h"
#include "engine/gui/EventDelegate.h"
#include "engine/gui/UIWidget.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class UILabel;
class UISprite;

enum class UIFillFrom { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value 0..1 shown by a foreground widget: a Filled sprite gets it as its fill amount, any other
// widget is sized to that part of the background's width (or height). A thumb, when set, stands at
// the value's point. onChange runs when the value changes.
class UIProgressBar : public Behaviour {
    SK_COMPONENT(UIProgressBar, Behaviour)
public:
    Ref<UIWidget> foregroundWidget;
    Ref<UIWidget> backgroundWidget;
    Ref<Transform> thumb;
    UIFillFrom fillDirection = UIFillFrom::LeftToRight;
    EventDelegateList onChange;

    float value() const { return value_; }
    void value(float v);
    void ForceUpdate();
    void Start() override { ForceUpdate(); }

private:
    float value_ = 1;
};

// A progress bar the player sets by pressing or dragging on it: the value follows the pointer
// along the background widget.
class UISlider : public UIProgressBar {
    SK_COMPONENT(UISlider, UIProgressBar)
public:
    void OnPress(bool down);
    void OnDrag(Vector2 delta);
    // The value at a screen point.
    float ValueAt(Vector2 screen) const;
};

// Text typed while selected (the last press was on its object): `value` shows in `label`, at most
// characterLimit characters (0: no limit; UTF-16 units); Backspace takes the last character off;
// Return sends OnSubmit, which runs onSubmit.
class UIInput : public Behaviour {
    SK_COMPONENT(UIInput, Behaviour)
public:
    Ref<UILabel> label;
    int characterLimit = 0;
    EventDelegateList onSubmit, onChange;

    const std::string& value() const { return value_; }
    void value(std::string v);
    bool isSelected() const;
    void OnSubmit();
    void Update() override;
    void Start() override;

private:
    std::string value_;
};

// A frame animation of the sprite on its object: every sprite of its atlas whose name starts with
// namePrefix, in the atlas's order, at framesPerSecond of real time, looping or stopping on the last.
class UISpriteAnimation : public Behaviour {
    SK_COMPONENT(UISpriteAnimation, Behaviour)
public:
    std::string namePrefix;
    int framesPerSecond = 30;
    bool loop = true;
    bool snap = true;  // size the sprite to each frame's pixels

    bool isPlaying() const { return playing_; }
    int frames() const { return static_cast<int>(names_.size()); }
    int frameIndex() const { return index_; }
    void Play() { playing_ = true; }
    void Pause() { playing_ = false; }
    void ResetToBeginning();
    // Finds the frames again (after the prefix or the atlas changed).
    void RebuildSpriteList();
    void Start() override;
    void Update() override;

protected:
    // The frame state, open to players of frame ranges built on this one.
    void Show();  // the frame at index_ (resized with snap)
    std::vector<std::string> names_;
    float delta_ = 0;
    int index_ = 0;
    bool playing_ = true;
};

// Keeps its object at a point of a container widget (else the whole UI screen): `side` picks the
// point (a pivot), relativeOffset adds a part of the container's size and pixelOffset virtual units.
class UIAnchor : public Behaviour {
    SK_COMPONENT(UIAnchor, Behaviour)
public:
    Ref<UIWidget> container;
    UIPivot side = UIPivot::Center;
    Vector2 relativeOffset{};
    Vector2 pixelOffset{};
    void Update() override;
};

}  // namespace engine
