/*
 * Turns UI messages sent by name into runs of handler lists. The message methods that run a list
 * first check that the component is active and enabled, then go through RunAs. During the run a
 * per-world slot points to the component, so a handler, which gets no arguments, can call
 * current() to learn whose list is running.
 */
#include "engine/gui/UIButton.h"

#include "engine/gui/GuiFields.h"
#include "engine/scene/PerWorld.h"

namespace engine {

SK_REGISTER(UIButton) {
    t.Field("onClick", &UIButton::onClick)
        .Field("isEnabled", &UIButton::isEnabled_)
        .Message("OnClick", &UIButton::OnClick)
        .Message("OnPress", &UIButton::OnPress);
}

SK_REGISTER(UIEventTrigger) {
    t.Field("onPress", &UIEventTrigger::onPress)
        .Field("onRelease", &UIEventTrigger::onRelease)
        .Field("onClick", &UIEventTrigger::onClick)
        .Field("onHoverOver", &UIEventTrigger::onHoverOver)
        .Field("onHoverOut", &UIEventTrigger::onHoverOut)
        .Field("onDragStart", &UIEventTrigger::onDragStart)
        .Field("onDrag", &UIEventTrigger::onDrag)
        .Field("onDragEnd", &UIEventTrigger::onDragEnd)
        .Field("onDrop", &UIEventTrigger::onDrop)
        .Field("onSubmit", &UIEventTrigger::onSubmit)
        .Message("OnPress", &UIEventTrigger::OnPress)
        .Message("OnClick", &UIEventTrigger::OnClick)
        .Message("OnHover", &UIEventTrigger::OnHover)
        .Message("OnDragStart", &UIEventTrigger::OnDragStart)
        .Message("OnDrag", &UIEventTrigger::OnDrag)
        .Message("OnDragEnd", &UIEventTrigger::OnDragEnd)
        .Message("OnDrop", &UIEventTrigger::OnDrop)
        .Message("OnSubmit", &UIEventTrigger::OnSubmit);
}

namespace {
// Separate slots, so a trigger's list run from inside a button's click leaves UIButton::current()
// unchanged.
struct Current {
    UIButton* button = nullptr;
    UIEventTrigger* trigger = nullptr;
};
PerWorld<Current> g_current;

// Runs a list with `slot` naming its owner, restored however the run ends.
template <typename T>
void RunAs(T*& slot, T* self, EventDelegateList& list) {
    // The former value is kept instead of assuming null, because runs can nest. If a handler of
    // button A clicks button B, current() is B during the inner run and A again after it.
    T* before = slot;
    slot = self;
    try {
        list.Execute();
    } catch (...) {
        // Without this, a throwing handler would leave current() pointing to a component that is
        // no longer running its list and may later be destroyed.
        slot = before;
        throw;
    }
    slot = before;
}
}  // namespace

UIButton* UIButton::current() {
    return g_current.has() ? g_current->button : nullptr;
}

void UIButton::OnClick() {
    if (!isEnabled_ || !isActiveAndEnabled()) return;
    RunAs(g_current->button, this, onClick);
}

UIEventTrigger* UIEventTrigger::current() {
    return g_current.has() ? g_current->trigger : nullptr;
}

void UIEventTrigger::Run(EventDelegateList& list) {
    if (!isActiveAndEnabled()) return;
    RunAs(g_current->trigger, this, list);
}

void UIEventTrigger::OnPress(bool down) {
    Run(down ? onPress : onRelease);
}
void UIEventTrigger::OnClick() {
    Run(onClick);
}
void UIEventTrigger::OnHover(bool over) {
    Run(over ? onHoverOver : onHoverOut);
}
void UIEventTrigger::OnDragStart() {
    Run(onDragStart);
}
// The delta is dropped, since EventDelegate::Execute passes no arguments on to handlers.
void UIEventTrigger::OnDrag(Vector2) {
    Run(onDrag);
}
void UIEventTrigger::OnDragEnd() {
    Run(onDragEnd);
}
void UIEventTrigger::OnDrop(SceneObject*) {
    Run(onDrop);
}
void UIEventTrigger::OnSubmit() {
    Run(onSubmit);
}

}  // namespace engine
