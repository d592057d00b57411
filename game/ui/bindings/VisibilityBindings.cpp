#include "game/ui/bindings/VisibilityBindings.h"

#include "engine/gui/GuiFields.h"
#include "engine/scene/TypeRegistry.h"

namespace Weft {

void WidgetVisibilityControl::SetUp(engine::SceneObject* object) {
    _gameObject = object;
    UpdateParentVisibility();
    auto all = WidgetUtils::GetComponentsAs<IVisibilityBinding>(object);
    if (all.size() >= 2) _siblings = std::move(all);
}

void WidgetVisibilityControl::UpdateParentVisibility() {
    _parentVisibility = WidgetUtils::GetComponentInParentsExcludingAs<IVisibilityBinding>(_gameObject.get());
    parentComponent_ = dynamic_cast<engine::Component*>(_parentVisibility);
    _parentIsValid = true;
}

bool WidgetVisibilityControl::SiblingsVisible() {
    for (IVisibilityBinding* b : _siblings)
        if (!b->ComponentVisible()) return false;
    return true;
}

bool WidgetVisibilityControl::Visible() {
    if (!_parentIsValid) UpdateParentVisibility();
    if (!_selfVisible || !SiblingsVisible()) return false;
    // A destroyed binding above counts as none.
    return !_parentVisibility || !parentComponent_ || _parentVisibility->Visible();
}

void VisibilityBindingBase::Commit(bool value) {
    _nvc._selfVisible = value;
    WidgetUtils::SetVisible(gameObject(), Visible());
}

void WidgetVisibilityBinding::ApplyNewValue(bool value) {
    Commit(value);
    OnVisibleChange.Invoke(value);
}

void WidgetVisibilityBindingAnimation::ApplyNewValue(bool value) {
    if (value != _nvc._selfVisible && playTween) {
        // Hiding plays the group forward, showing in reverse; the subtree changes at its end.
        newValue = value;
        playTween->playDirection =
            value ? engine::UIPlayDirection::Reverse : engine::UIPlayDirection::Forward;
        playTween->Play(true);
        return;
    }
    Commit(value);
}

SK_REGISTER(VisibilityBindingBase) {}
SK_REGISTER(WidgetVisibilityBinding) {}
SK_REGISTER(WidgetVisibilityBindingAnimation) {
    t.Field("playTween", &WidgetVisibilityBindingAnimation::playTween)
        .Field("newValue", &WidgetVisibilityBindingAnimation::newValue)
        .Message("AnimationEnd", &WidgetVisibilityBindingAnimation::AnimationEnd);
}

}  // namespace Weft
