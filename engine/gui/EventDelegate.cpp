#include "engine/gui/EventDelegate.h"

#include "engine/gui/GuiFields.h"

namespace engine {

bool EventDelegate::Equals(const EventDelegate& o) const {
    // Code handlers have an owner and no target, template ones the other way round.
    return method_ == o.method_ && owner_ == o.owner_ && target_.get() == o.target_.get();
}

void EventDelegate::Execute() const {
    if (call_) {
        call_();
    } else if (SceneObject* t = target_.get(); t && !method_.empty()) {
        t->SendMessage(method_);
    }
}

void EventDelegateList::AddUnique(EventDelegate d) {
    if (!Contains(d)) list_.push_back(std::move(d));
}

void EventDelegateList::Set(EventDelegate d) {
    list_.clear();
    list_.push_back(std::move(d));
}

bool EventDelegateList::Remove(const EventDelegate& d) {
    for (size_t i = list_.size(); i-- > 0;)
        if (list_[i].Equals(d)) {
            list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    return false;
}

bool EventDelegateList::Contains(const EventDelegate& d) const {
    for (const EventDelegate& e : list_)
        if (e.Equals(d)) return true;
    return false;
}

void EventDelegateList::Execute() {
    const std::vector<EventDelegate> snapshot = list_;
    // One-shot handlers leave the list before they run, so a handler that adds itself again stays.
    for (const EventDelegate& d : snapshot)
        if (d.oneShot()) Remove(d);
    for (const EventDelegate& d : snapshot) d.Execute();
}

}  // namespace engine
