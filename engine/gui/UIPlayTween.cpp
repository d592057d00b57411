/*
 * Starts a group of tweeners together and reports when they have stopped. Play gathers the
 * matching tweeners, starts them and keeps them in running_; Update polls that list and runs
 * onFinished once no entry is still active and enabled.
 */
#include "engine/gui/UIPlayTween.h"

#include <cmath>

#include "engine/gui/GuiFields.h"
#include "engine/gui/UITweener.h"

namespace engine {

template <>
struct EnumNames<UIPlayDirection> {
    static constexpr std::pair<UIPlayDirection, const char*> values[] = {
        {UIPlayDirection::Forward, "Forward"},
        {UIPlayDirection::Reverse, "Reverse"},
        {UIPlayDirection::Toggle, "Toggle"}};
};

SK_REGISTER(UIPlayTween) {
    t.Field("tweenTarget", &UIPlayTween::tweenTarget)
        .Field("tweenGroup", &UIPlayTween::tweenGroup)
        .Field("includeChildren", &UIPlayTween::includeChildren)
        .Field("resetOnPlay", &UIPlayTween::resetOnPlay)
        .Field("playDirection", &UIPlayTween::playDirection)
        .Field("onFinished", &UIPlayTween::onFinished)
        .Message("Play", static_cast<void (UIPlayTween::*)()>(&UIPlayTween::Play));
}

std::vector<UITweener*> UIPlayTween::Tweeners() const {
    SceneObject* target = tweenTarget ? tweenTarget.get() : gameObject();
    std::vector<UITweener*> all =
        includeChildren ? target->GetComponentsInChildren<UITweener>() : target->GetComponents<UITweener>();
    std::erase_if(all, [this](UITweener* t) { return t->tweenGroup != tweenGroup; });
    return all;
}

void UIPlayTween::Play(bool forward) {
    // Playing again replaces the watch list, so an unfinished earlier run gives no report of its
    // own.
    running_.clear();
    for (UITweener* t : Tweeners()) {
        if (playDirection == UIPlayDirection::Toggle) {
            if (resetOnPlay) t->ResetToBeginning();
            t->Toggle();
        } else {
            // Two reversals cancel out: Play(false) with Reverse compares false == false, so the
            // tweeners run forwards.
            const bool fwd = forward == (playDirection == UIPlayDirection::Forward);
            if (resetOnPlay) {
                // Begin from the end it starts at in this direction.
                t->mAmountPerDelta = fwd ? std::abs(t->amountPerDelta()) : -std::abs(t->amountPerDelta());
                t->ResetToBeginning();
            }
            t->Play(fwd);
        }
        running_.push_back(t);
    }
    playing_ = true;
}

void UIPlayTween::Update() {
    if (!playing_) return;
    // An entry whose reference is null counts as stopped, as does a disabled one.
    for (const Ref<Component>& r : running_)
        if (Component* c = r.get(); c && c->isActiveAndEnabled()) return;
    // State is cleared before the handlers run, so one that calls Play again keeps its new run.
    playing_ = false;
    running_.clear();
    onFinished.Execute();
}

}  // namespace engine
