#pragma once
// Whether a subtree of widgets shows: its own visibility binding's value, the other visibility
// bindings on the same object, and the nearest visibility binding above it.
#include <vector>

#include "engine/gui/UIPlayTween.h"
#include "game/core/events/Event.h"
#include "game/ui/binding/Visibility.h"
#include "game/ui/bindings/BaseBinding.h"

namespace Weft {

// The visibility state of one binding's object; owned by the binding.
class WidgetVisibilityControl {
public:
    // Remembers the object, finds the binding above and, when there are two or more, the object's
    // visibility bindings.
    void SetUp(engine::SceneObject* object);

    bool Visible();
    bool ObjectVisible() { return _selfVisible && SiblingsVisible(); }
    bool ComponentVisible() const { return _selfVisible; }
    void InvalidateParent() { _parentIsValid = false; }
    void UpdateParentVisibility();
    bool SiblingsVisible();

    bool _parentIsValid = false;
    IVisibilityBinding* _parentVisibility = nullptr;
    bool _selfVisible = false;
    std::vector<IVisibilityBinding*> _siblings;  // empty: fewer than two on the object
    engine::Ref<engine::SceneObject> _gameObject;

private:
    engine::Ref<engine::Component> parentComponent_;  // what _parentVisibility is, to see it go
};

// What both visibility bindings share: their control, set up when the binding is created, which
// answers for them.
class VisibilityBindingBase : public BooleanBinding, public IVisibilityBinding {
    SK_COMPONENT(VisibilityBindingBase, BooleanBinding)
public:
    void Awake() override { _nvc.SetUp(gameObject()); }
    bool Visible() override { return _nvc.Visible(); }
    bool ObjectVisible() override { return _nvc.ObjectVisible(); }
    bool ComponentVisible() override { return _nvc.ComponentVisible(); }
    void InvalidateParent() override { _nvc.InvalidateParent(); }

    WidgetVisibilityControl _nvc;

protected:
    VisibilityBindingBase() = default;
    // The own value, and the subtree shown as far as everything allows.
    void Commit(bool value);
};

class WidgetVisibilityBinding : public VisibilityBindingBase {
    SK_COMPONENT(WidgetVisibilityBinding, VisibilityBindingBase)
public:
    void ApplyNewValue(bool value) override;

    Event<bool> OnVisibleChange;  // the new own value, after every apply
};

// As the visibility binding, with a tween group played forward to hide and in reverse to show; the
// change is made when the group ends (AnimationEnd, wired to its end in the template). Without a
// group it changes at once.
class WidgetVisibilityBindingAnimation : public VisibilityBindingBase {
    SK_COMPONENT(WidgetVisibilityBindingAnimation, VisibilityBindingBase)
public:
    void ApplyNewValue(bool value) override;
    void AnimationEnd() { Commit(newValue); }

    engine::Ref<engine::UIPlayTween> playTween;
    bool newValue = true;
};

}  // namespace Weft
